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

// Two frames, the second stamped `shiftMs` away from where the first one ends: the samples
// that come out, and where the second frame's first sample lands.
struct Placed {
    int64_t samples;
    int64_t secondAt;
};

Placed placeTwo(double shiftMs)
{
    ResampleFifo fifo;
    EXPECT_EQ(fifo.reset(kRate, 1), S_OK);
    fifo.startAt(1000.0);
    EXPECT_EQ(fifo.place(level(1000).get(), 1000.0), S_OK);
    EXPECT_EQ(fifo.place(level(2000).get(), 1000.0 + kFrameMs + shiftMs), S_OK);
    EXPECT_EQ(fifo.flush(), S_OK);
    std::vector<int16_t> out(size_t(fifo.size()));
    fifo.read(out.data(), int64_t(out.size()));
    Placed placed{int64_t(out.size()), -1};
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] == 2000) {
            placed.secondAt = int64_t(i);
            break;
        }
    return placed;
}

// Sound goes where its time says once the time is further off than jitter: a gap becomes
// silence, an overlap loses the samples of the new frame that repeat what is there, a frame
// wholly covered is dropped. Within jitter, and past a jump that is a new clock, samples follow
// each other as they were decoded.
TEST(OutputClock, PlacesAudioFramesByTheirTime)
{
    auto samplesOf = [](double ms) { return int64_t(std::llround(ms * kRate / 1000.0)); };
    const int64_t frame = kFrameSamples;
    struct Case {
        double shiftMs;
        int64_t secondAt;  // -1: nothing of the second frame is left
        int64_t samples;
        const char* what;
    };
    const double jitter = OutputClock::kJitterMs;
    const Case cases[] = {
        {0.0, frame, 2 * frame, "continuous"},
        {jitter - 1.0, frame, 2 * frame, "jitter late"},
        {-(jitter - 1.0), frame, 2 * frame, "jitter early"},
        {jitter + 1.0, frame + samplesOf(jitter + 1.0), 2 * frame + samplesOf(jitter + 1.0), "a short gap"},
        {1000.0, frame + samplesOf(1000.0), 2 * frame + samplesOf(1000.0), "a second of silence"},
        {-(jitter + 1.0), frame, 2 * frame - samplesOf(jitter + 1.0), "an overlap"},
        {-kFrameMs, -1, frame, "wholly covered"},
        {OutputClock::kMaxGapMs + 1.0, frame, 2 * frame, "a new clock"},
        {std::nan(""), frame, 2 * frame, "no time"},
    };
    for (const Case& c : cases) {
        const Placed placed = placeTwo(c.shiftMs);
        EXPECT_EQ(placed.secondAt, c.secondAt) << c.what;
        EXPECT_EQ(placed.samples, c.samples) << c.what;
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
