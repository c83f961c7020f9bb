#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/ffmpeg/ResampleFifo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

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
    EXPECT_EQ(fifo.flush(), S_OK);
    std::vector<int16_t> out(size_t(fifo.size()));
    fifo.read(out.data(), int64_t(out.size()));
    Placed placed{int64_t(out.size()), -1, 0};
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == 2000 && placed.departedAt < 0) placed.departedAt = int64_t(i);
        if (out[i] == 0) ++placed.silent;
    }
    return placed;
}

int64_t samplesOf(double ms) { return int64_t(std::llround(ms * kRate / 1000.0)); }

// A departure from the count that the frames after it keep moves the sound: a gap becomes
// silence however long, an overlap loses the samples of the new frames that repeat what is
// there, a frame wholly covered is dropped. Within jitter, samples follow each other as they
// were decoded.
TEST(OutputClock, PlacesAudioFramesByTheirTime)
{
    const int64_t frame = kFrameSamples;
    const int confirmed = OutputClock::kConfirmingFrames;
    const int64_t all = (1 + confirmed) * frame;
    struct Case {
        double shiftMs;
        int64_t departedAt;
        int64_t samples;
        int64_t silent;
        const char* what;
    };
    const double jitter = OutputClock::kJitterMs;
    const Case cases[] = {
        {0.0, frame, all, 0, "continuous"},
        {jitter - 1.0, frame, all, 0, "jitter late"},
        {-(jitter - 1.0), frame, all, 0, "jitter early"},
        {jitter + 1.0, frame + samplesOf(jitter + 1.0), all + samplesOf(jitter + 1.0), samplesOf(jitter + 1.0),
         "a short gap"},
        {1000.0, frame + samplesOf(1000.0), all + samplesOf(1000.0), samplesOf(1000.0), "a second of silence"},
        {-(jitter + 1.0), frame, all - samplesOf(jitter + 1.0), 0, "an overlap"},
        {-kFrameMs, frame, all - frame, 0, "wholly covered"},
        {OutputClock::kMaxGapMs + 100.0, frame + samplesOf(OutputClock::kMaxGapMs + 100.0),
         all + samplesOf(OutputClock::kMaxGapMs + 100.0), samplesOf(OutputClock::kMaxGapMs + 100.0),
         "a gap of any length"},
        {std::nan(""), frame, all, 0, "no time"},
    };
    for (const Case& c : cases) {
        const Placed placed = placeAfter(c.shiftMs, confirmed, 0);
        EXPECT_EQ(placed.departedAt, c.departedAt) << c.what;
        EXPECT_EQ(placed.samples, c.samples) << c.what;
        EXPECT_EQ(placed.silent, c.silent) << c.what;
    }
}

// Frames stamped off alone, which the frames after them do not confirm, are jitter of any
// size: one frame late, frames stamped in pairs by their arrival, a wild time far either way,
// a departure the stream ends before confirming. The samples follow each other whole.
TEST(OutputClock, FollowsTheSamplesPastALoneDeparture)
{
    const int64_t frame = kFrameSamples;
    const int lone = OutputClock::kConfirmingFrames - 1;
    struct Case {
        double shiftMs;
        int departing;
        int back;
        const char* what;
    };
    const Case cases[] = {
        {20.0, 1, 3, "one frame 20 ms late"},
        {-kFrameMs, 1, 3, "stamped with the frame before"},
        {20.0, lone, 3, "frames late fewer than confirm it"},
        {20.0, lone, 0, "the stream ends before confirming"},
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

}  // namespace
