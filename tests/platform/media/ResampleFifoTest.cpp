#include "platform/media/ffmpeg/ResampleFifo.h"

#include "platform/media/ffmpeg/OutputClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace qorvel::media;

// `ms` of a 440 Hz tone in planar float, as decoders deliver.
FramePtr tone(int sampleRate, int channels, double ms)
{
    FramePtr frame = makeFrame();
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = sampleRate;
    frame->nb_samples = int(std::lround(sampleRate * ms / 1000.0));
    av_channel_layout_default(&frame->ch_layout, channels);
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int c = 0; c < channels; ++c) {
        auto* samples = reinterpret_cast<float*>(frame->extended_data[c]);
        for (int i = 0; i < frame->nb_samples; ++i)
            samples[i] = float(0.5 * std::sin(2 * M_PI * 440.0 * i / sampleRate));
    }
    return frame;
}

// A stream whose format changes keeps every sample: what the first resampler held back comes
// out before the second begins, so the sound does not fall behind the pictures at the change.
TEST(ResampleFifoTest, KeepsWhatTheResamplerHeldWhenTheInputFormatChanges)
{
    ResampleFifo fifo;
    ASSERT_EQ(fifo.reset(48000, 2), S_OK);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(fifo.add(tone(44100, 2, 100.0).get()), S_OK);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(fifo.add(tone(22050, 1, 100.0).get()), S_OK);
    ASSERT_EQ(fifo.flush(), S_OK);
    EXPECT_NEAR(double(fifo.size()), 48000.0, 2.0);
}

// Samples to drop are cut from what comes out next, silence goes in as it is, and a read takes
// samples in the order they came.
TEST(ResampleFifoTest, DropsAndPadsInOutputSamples)
{
    ResampleFifo fifo;
    ASSERT_EQ(fifo.reset(48000, 2), S_OK);
    ASSERT_EQ(fifo.addSilence(480), S_OK);
    fifo.drop(4800);
    ASSERT_EQ(fifo.add(tone(48000, 2, 200.0).get()), S_OK);
    ASSERT_EQ(fifo.flush(), S_OK);
    EXPECT_NEAR(double(fifo.size()), 480.0 + 9600.0 - 4800.0, 2.0);
    std::vector<int16_t> silence(480 * 2, 1);
    fifo.read(silence.data(), 480);
    EXPECT_EQ(silence, std::vector<int16_t>(480 * 2, 0));
    EXPECT_EQ(fifo.discard(1000000), fifo.appended() - 480);
    EXPECT_EQ(fifo.size(), 0);
}

// A frame that departs from the count waits, unread, until the sound after it tells whether the
// departure persists; then the gap goes in before it. Emptying the queue forgets what waits.
TEST(ResampleFifoTest, HoldsADepartingFrameUntilTheSoundAfterItDecides)
{
    const double frameMs = 100.0, gapMs = 500.0;
    const int64_t frameSamples = 4800;
    const int deciding = int(std::ceil(OutputClock::kLookaheadMs / frameMs));
    ResampleFifo fifo;
    ASSERT_EQ(fifo.reset(48000, 2), S_OK);
    fifo.startAt(0.0);
    ASSERT_EQ(fifo.place(tone(48000, 2, frameMs).get(), 0.0), S_OK);
    EXPECT_EQ(fifo.size(), frameSamples);
    for (int i = 1; i < deciding; ++i) {
        ASSERT_EQ(fifo.place(tone(48000, 2, frameMs).get(), gapMs + i * frameMs), S_OK);
        EXPECT_EQ(fifo.size(), frameSamples) << "held back, frame " << i;
    }
    ASSERT_EQ(fifo.place(tone(48000, 2, frameMs).get(), gapMs + deciding * frameMs), S_OK);
    EXPECT_EQ(fifo.size(), (1 + deciding) * frameSamples + 24000);
    EXPECT_DOUBLE_EQ(fifo.nextTime(), gapMs + (1 + deciding) * frameMs);

    ASSERT_EQ(fifo.place(tone(48000, 2, frameMs).get(), 5000.0), S_OK);
    fifo.clear();
    ASSERT_EQ(fifo.flush(), S_OK);
    EXPECT_EQ(fifo.size(), 0);
}

// Times that never settle (wild either way, frame after frame) hold no more sound than the
// lookahead, nor more frames than its bound when they are tiny, and move nothing.
TEST(ResampleFifoTest, HoldsBoundedSoundWhileTimesNeverSettle)
{
    for (const double frameMs : {20.0, 0.5}) {
        SCOPED_TRACE(frameMs);
        ResampleFifo fifo;
        ASSERT_EQ(fifo.reset(48000, 1), S_OK);
        fifo.startAt(0.0);
        const double bound = std::min(OutputClock::kLookaheadMs, OutputClock::kMaxHeldFrames * frameMs);
        const int frames = int(3 * bound / frameMs);
        for (int i = 0; i < frames; ++i) {
            const double wild = (i % 2 ? 1.0 : -1.0) * 3600000.0 * (i + 1);
            ASSERT_EQ(fifo.place(tone(48000, 1, frameMs).get(), i == 0 ? 0.0 : wild), S_OK);
            const double heldMs = (i + 1) * frameMs - fifo.nextTime();
            ASSERT_LE(heldMs, bound + 1e-6) << "frame " << i;
        }
        ASSERT_EQ(fifo.flush(), S_OK);
        EXPECT_NEAR(double(fifo.size()), frames * frameMs * 48.0, 2.0);
    }
}

}  // namespace
