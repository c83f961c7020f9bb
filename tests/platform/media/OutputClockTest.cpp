#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/ffmpeg/ResampleFifo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace output_clock_test {

using namespace qorvel::media;

constexpr int kRate = 48000;
constexpr int kFrameSamples = 1024;  // an AAC frame: 21.3 ms at 48 kHz
constexpr double kFrameMs = 1000.0 * kFrameSamples / kRate;

// One frame of a constant level in packed 16-bit mono, as a decoder might deliver it.
FramePtr level(int16_t value)
{
    FramePtr frame = makeFrame();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = kRate;
    frame->nb_samples = kFrameSamples;
    av_channel_layout_default(&frame->ch_layout, 1);
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    std::fill_n(samples, kFrameSamples, value);
    return frame;
}

std::vector<int16_t> readAll(ResampleFifo& fifo)
{
    EXPECT_EQ(fifo.flush(), S_OK);
    std::vector<int16_t> out(size_t(fifo.size()));
    fifo.read(out.data(), int64_t(out.size()));
    return out;
}

// A frame at 1000 ms, then `departing` frames stamped `shiftMs` off the count after it, then
// `back` frames where the count says: the samples that come out, where the first departing
// frame's first sample lands (-1: none of it is left) and how many samples are silence.
struct Placed {
    int64_t samples;
    int64_t departedAt;
    int64_t silent;
};

Placed placeAfter(double shiftMs, int departing, int back)
{
    ResampleFifo fifo;
    EXPECT_EQ(fifo.reset(kRate, 1), S_OK);
    fifo.startAt(1000.0);
    EXPECT_EQ(fifo.place(level(1000).get(), 1000.0), S_OK);
    double at = 1000.0 + kFrameMs;
    for (int i = 0; i < departing; ++i, at += kFrameMs) EXPECT_EQ(fifo.place(level(2000).get(), at + shiftMs), S_OK);
    for (int i = 0; i < back; ++i, at += kFrameMs) EXPECT_EQ(fifo.place(level(3000).get(), at), S_OK);
    const std::vector<int16_t> out = readAll(fifo);
    Placed placed{int64_t(out.size()), -1, 0};
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == 2000 && placed.departedAt < 0) placed.departedAt = int64_t(i);
        if (out[i] == 0) ++placed.silent;
    }
    return placed;
}

int64_t samplesOf(double ms) { return int64_t(std::llround(ms * kRate / 1000.0)); }

// Frames enough to fill the lookahead: a departure they all keep is decided on.
const int kDecidingFrames = int(std::ceil(OutputClock::kLookaheadMs / kFrameMs)) + 1;

// A departure from the count that the sound after it keeps moves the sound: a gap becomes
// silence however long, an overlap loses the samples of the new frames that repeat what is
// there, a frame wholly covered is dropped. Within the lip-sync tolerance, samples follow each
// other as they were decoded.
TEST(OutputClock, PlacesAudioFramesByTheirTime)
{
    const int64_t frame = kFrameSamples;
    const int64_t all = (1 + kDecidingFrames) * frame;
    struct Case {
        double shiftMs;
        int64_t departedAt;
        int64_t samples;
        int64_t silent;
        const char* what;
    };
    const double tolerance = OutputClock::kLipSyncMs;
    const Case cases[] = {
        {0.0, frame, all, 0, "continuous"},
        {tolerance - 1.0, frame, all, 0, "late within the tolerance"},
        {-(tolerance - 1.0), frame, all, 0, "early within the tolerance"},
        {tolerance + 1.0, frame + samplesOf(tolerance + 1.0), all + samplesOf(tolerance + 1.0),
         samplesOf(tolerance + 1.0), "a short gap"},
        {1000.0, frame + samplesOf(1000.0), all + samplesOf(1000.0), samplesOf(1000.0), "a second of silence"},
        {-(tolerance + 1.0), frame, all - samplesOf(tolerance + 1.0), 0, "an overlap"},
        {-3 * kFrameMs, frame, all - 3 * frame, 0, "wholly covered"},
        {OutputClock::kMaxGapMs + 100.0, frame + samplesOf(OutputClock::kMaxGapMs + 100.0),
         all + samplesOf(OutputClock::kMaxGapMs + 100.0), samplesOf(OutputClock::kMaxGapMs + 100.0),
         "a gap of any length"},
        {std::nan(""), frame, all, 0, "no time"},
    };
    for (const Case& c : cases) {
        const Placed placed = placeAfter(c.shiftMs, kDecidingFrames, 0);
        EXPECT_EQ(placed.departedAt, c.departedAt) << c.what;
        EXPECT_EQ(placed.samples, c.samples) << c.what;
        EXPECT_EQ(placed.silent, c.silent) << c.what;
    }
    // At the end, sound that keeps a departure to the last frame, and outlasts it, decides.
    EXPECT_EQ(placeAfter(60.0, 10, 0).silent, samplesOf(60.0)) << "a gap the last frames keep";
}

// Frames stamped off that come back in step before the lookahead is over are no departure,
// whatever its size: one frame late, frames stamped with those before, a run of frames
// shifted, a damaged header an hour ahead for the frames it covers, a wild time far either
// way, a departure at the end longer than the sound after it. The samples follow each other
// whole.
TEST(OutputClock, FollowsTheSamplesPastADepartureThatComesBack)
{
    const int64_t frame = kFrameSamples;
    const int run = kDecidingFrames - 2;
    struct Case {
        double shiftMs;
        int departing;
        int back;
        const char* what;
    };
    const Case cases[] = {
        {60.0, 1, 3, "one frame 60 ms late"},
        {-3 * kFrameMs, 1, 3, "stamped with a frame three before"},
        {60.0, run, 3, "a run of frames 60 ms late, shorter than the lookahead"},
        {-60.0, run, 3, "a run of frames 60 ms early, shorter than the lookahead"},
        {3600000.0, 8, 3, "eight frames under one header an hour ahead"},
        {3600000.0, 8, 0, "the last eight frames under one header an hour ahead"},
        {OutputClock::kMaxGapMs + 100.0, 1, 3, "a wild time ahead"},
        {-5000.0, 1, 3, "a wild time behind"},
    };
    for (const Case& c : cases) {
        const Placed placed = placeAfter(c.shiftMs, c.departing, c.back);
        EXPECT_EQ(placed.departedAt, frame) << c.what;
        EXPECT_EQ(placed.samples, (1 + c.departing + c.back) * frame) << c.what;
        EXPECT_EQ(placed.silent, 0) << c.what;
    }
}

// Times as sources stamp them, frame by frame. Where the sound follows its count, no sample is
// added or lost; elsewhere every frame plays within lip sync of its time, and the sound is
// moved no more than the times depart from the count in all.
TEST(OutputClock, KeepsTheSoundWithinLipSyncOfItsTimes)
{
    constexpr int kFrames = 60000 / 21;  // a minute: a drift of 1 ms a second passes lip sync
    constexpr double kWithinMs = 45.0;
    auto missing = [](int perTwoSeconds) {
        return [perTwoSeconds](int i) {
            const int period = int(2000.0 / kFrameMs);
            return (i + (i / period) * perTwoSeconds) * kFrameMs;
        };
    };
    struct Case {
        const char* what;
        std::function<double(int)> time;  // the frame's time from the start, ms
        bool followsCount;
    };
    const Case cases[] = {
        {"runs of frames 19 ms ahead around block switches",
         [](int i) { return i * kFrameMs + (i % 60 >= 10 && i % 60 < 40 ? 19.0 : 0.0); }, true},
        {"one header an hour ahead", [](int i) { return i * kFrameMs + (i >= 2000 && i < 2008 ? 3600000.0 : 0.0); },
         true},
        {"a burst of wild times",
         [](int i) { return i * kFrameMs + (i >= 3000 && i < 3005 ? (i % 2 ? 1.0 : -1.0) * 1e7 * i : 0.0); }, true},
        {"one frame missing every 2 s", missing(1), false},
        {"two frames missing every 2 s", missing(2), false},
        {"three frames missing every 2 s", missing(3), false},
        {"a clock 1 ms a second fast", [](int i) { return i * kFrameMs * 1.001; }, false},
        {"a clock 1 ms a second slow", [](int i) { return i * kFrameMs * 0.999; }, false},
    };
    for (const Case& c : cases) {
        ResampleFifo fifo;
        ASSERT_EQ(fifo.reset(kRate, 1), S_OK);
        fifo.startAt(c.time(0));
        // Each frame's level names it, so that where it lands shows.
        for (int i = 0; i < kFrames; ++i) ASSERT_EQ(fifo.place(level(int16_t(i + 1)).get(), c.time(i)), S_OK);
        const std::vector<int16_t> out = readAll(fifo);
        std::vector<int64_t> first(kFrames, -1), count(kFrames, 0);
        int64_t silent = 0;
        for (size_t at = 0; at < out.size(); ++at) {
            if (out[at] == 0) {
                ++silent;
                continue;
            }
            const int frame = out[at] - 1;
            if (first[frame] < 0) first[frame] = int64_t(at);
            ++count[frame];
        }
        if (c.followsCount) {
            EXPECT_EQ(silent, 0) << c.what;
            EXPECT_EQ(int64_t(out.size()), int64_t(kFrames) * kFrameSamples) << c.what;
        }
        double worst = 0.0;
        int worstFrame = 0;
        for (int i = 0; i < kFrames; ++i) {
            if (count[i] != kFrameSamples) continue;  // partly cut: where it starts is not seen
            const double landed = c.time(0) + double(first[i]) * 1000.0 / kRate;
            const double error = c.followsCount ? landed - i * kFrameMs : landed - c.time(i);
            if (std::abs(error) > std::abs(worst)) worst = error, worstFrame = i;
        }
        EXPECT_LE(std::abs(worst), c.followsCount ? 1e-6 : kWithinMs) << c.what << ": frame " << worstFrame;
        // Moved by no more than the times depart in all: a gap once, not back and forth.
        const double departs = std::abs(c.time(kFrames - 1) - (kFrames - 1) * kFrameMs);
        const double moved =
            double(silent + (int64_t(kFrames) * kFrameSamples + silent - int64_t(out.size()))) * 1000.0 / kRate;
        EXPECT_LE(moved, departs + 1.0) << c.what;
    }
}

// A picture shows until the next one, however far; without a later one, out of order, or past
// a new clock it lasts its nominal frame. The last one is held while the sound goes on, but not
// for an encoder's padding of less than a frame.
TEST(OutputClock, PicturesLastUntilTheNextOne)
{
    struct Case {
        double ms, nextMs, expected;
    };
    const Case cases[] = {
        {1000.0, 1040.0, 40.0},
        {1000.0, 2960.0, 1960.0},
        {1000.0, 1000.0 + OutputClock::kMaxGapMs - 1.0, OutputClock::kMaxGapMs - 1.0},
        {1000.0, 1000.0 + OutputClock::kMaxGapMs, 40.0},
        {1000.0, 960.0, 40.0},
        {1000.0, std::nan(""), 40.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(OutputClock::pictureDuration(c.ms, c.nextMs, 40.0), c.expected) << c.nextMs;

    EXPECT_DOUBLE_EQ(OutputClock::picturesEnd(8080.0, 10000.0, 40.0), 10000.0);
    EXPECT_DOUBLE_EQ(OutputClock::picturesEnd(10000.0, 10023.0, 40.0), 10000.0);
    EXPECT_DOUBLE_EQ(OutputClock::picturesEnd(10000.0, 9000.0, 40.0), 10000.0);
    EXPECT_DOUBLE_EQ(OutputClock::picturesEnd(10000.0, std::nan(""), 40.0), 10000.0);
}

// An output frame shows the picture on screen at its middle; a picture ending just there keeps
// it, whichever side of the middle the rounding of its time left it, at any point of a long
// source and for frames of no whole number of milliseconds.
TEST(OutputClock, APictureEndingAtAFramesMiddleKeepsThatFrame)
{
    constexpr double kTick = 1e-9;  // far below any time base, far above a double's rounding here
    const double ntsc = 1000.0 * 1001 / 30000;
    struct Case {
        double untilMs, frameMs;
        int64_t expected;
    };
    const Case cases[] = {
        {20.0, 40.0, 1},
        {20.0 - kTick, 40.0, 1},
        {20.0 + kTick, 40.0, 1},
        {19.99, 40.0, 0},
        {59.99, 40.0, 1},
        {60.0 - kTick, 40.0, 2},
        {12540.0 - 2e-12, 40.0, 314},
        {12540.0 + 2e-12, 40.0, 314},
        {36000020.0 - 1e-8, 40.0, 900001},
        {36000020.0 + 1e-8, 40.0, 900001},
        // A 59.94 picture's end, a 29.97 frame's middle: ticks of 1/60000 s.
        {1001.0 / 60.0 * 107891, ntsc, 53946},
        {1001.0 / 60.0 * 107893, ntsc, 53947},
        {0.0, 40.0, 0},
        {-20.0, 40.0, 0},
        {std::nan(""), 40.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputClock::framesShown(c.untilMs, c.frameMs), c.expected) << c.untilMs << " / " << c.frameMs;
}

// A range's first picture takes the first frame though it ends before that frame's middle; the
// picture after it, which that middle would have shown, then moves to end with the second frame
// (to start it, where it lasts less), and every later one moves as far, where the source's
// pictures last an output frame (a millisecond short of one included) or longer. Where they are
// shorter, or the next one keeps the second frame anyway, or the first picture keeps the first
// frame by its middle, or ends within the first millisecond, nothing moves.
TEST(OutputClock, PicturesAfterAFirstOneEndingBeforeTheFirstMiddleMoveToTheNextFrame)
{
    const double ntsc = 1000.0 * 1001 / 30000;
    struct Case {
        const char* name;
        double openingMs, nextMs, nextEndMs, frameMs;
        double expected;
    };
    const Case cases[] = {
        {"25 fps, 10 ms of the first", 10.0, 10.0, 50.0, 40.0, 30.0},
        {"25 fps, 19 ms of the first", 19.0, 19.0, 59.0, 40.0, 21.0},
        {"29.97 fps, 1.9 ms of the first", 1.9, 1.9, 1.9 + ntsc, ntsc, ntsc - 1.9},
        {"29.97 fps in milliseconds, a 33 ms picture next", 8.0, 8.0, 41.0, ntsc, ntsc - 8.0},
        {"24 fps to 25", 5.0, 5.0, 5.0 + 1000.0 / 24, 40.0, 75.0 - 1000.0 / 24},
        {"25 fps to 29.97", 10.0, 10.0, 50.0, ntsc, 2 * ntsc - 50.0},
        {"12.5 fps to 25: the next one keeps the second frame", 10.0, 10.0, 90.0, 40.0, 0.0},
        {"25 fps to 50: the next one keeps the second frame", 6.0, 6.0, 46.0, 20.0, 0.0},
        {"25 fps, the first ending at the first middle", 20.0, 20.0, 60.0, 40.0, 0.0},
        {"25 fps, the first ending after it", 30.0, 30.0, 70.0, 40.0, 0.0},
        {"25 fps, the first within the first millisecond", 0.5, 0.5, 40.5, 40.0, 0.0},
        {"29.97 to 25", 8.4, 8.4, 8.4 + ntsc, 40.0, 0.0},
        {"50 fps to 25", 10.0, 10.0, 30.0, 40.0, 0.0},
        {"25 fps, the next one after the first middle", 5.0, 40.0, 80.0, 40.0, 0.0},
        {"no next picture's time", 10.0, std::nan(""), std::nan(""), 40.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(OutputClock::openingLag(c.openingMs, c.nextMs, c.nextEndMs, c.frameMs), c.expected, 1e-9) << c.name;
}

}  // namespace output_clock_test
