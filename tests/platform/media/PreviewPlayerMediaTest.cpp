#include "platform/media/PreviewAudioOutput.h"
#include "platform/media/PreviewPlayer.h"
#include "tests/support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;
using qorvel::media::PreviewAudioOutput;
using qorvel::media::PreviewPlayer;

namespace {

constexpr auto kLimit = 5000ms;

std::string clip2s()
{
    testsupport::ClipSpec spec;
    spec.seconds = 2.0;
    spec.extraArgs = {"-g", "12"};
    return testsupport::makeClip(spec).string();
}

// A clip with two audio tracks of clearly different pitch, so a test can hear which one plays.
std::string twoToneClip()
{
    auto target = testsupport::testMediaDir() / "preview-two-tones.mkv";
    testsupport::makeOnce(target, {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=3",
                                   "-f", "lavfi", "-i", "sine=frequency=200:duration=3:sample_rate=48000",
                                   "-f", "lavfi", "-i", "sine=frequency=3000:duration=3:sample_rate=48000",
                                   "-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v", "mpeg4", "-c:a", "aac"});
    return target.string();
}

// Plays like a device: time runs from Start while not paused, samples are kept for inspection.
class FakeAudio : public PreviewAudioOutput {
public:
    bool Start(int rate, int channels) override
    {
        std::lock_guard lock(mutex);
        rate_ = rate;
        channels_ = channels;
        samples.clear();
        played_ = 0.0;
        paused_ = false;
        since_ = std::chrono::steady_clock::now();
        ++starts;
        return true;
    }
    void Stop() override { SetPaused(true); }
    void SetPaused(bool paused) override
    {
        std::lock_guard lock(mutex);
        played_ = playedLocked();
        paused_ = paused;
        since_ = std::chrono::steady_clock::now();
    }
    void Write(const int16_t* data, size_t count) override
    {
        std::lock_guard lock(mutex);
        samples.insert(samples.end(), data, data + count);
    }
    double PlayedMs() const override
    {
        std::lock_guard lock(mutex);
        return playedLocked();
    }
    double QueuedMs() const override
    {
        std::lock_guard lock(mutex);
        double written = 1000.0 * double(samples.size()) / std::max(1, rate_ * channels_);
        return std::max(0.0, written - playedLocked());
    }
    // Sign changes per second of the first channel.
    double crossingsPerSecond()
    {
        std::lock_guard lock(mutex);
        size_t frames = samples.size() / size_t(std::max(1, channels_));
        int crossings = 0;
        for (size_t i = 1; i < frames; ++i)
            if ((samples[i * size_t(channels_)] >= 0) != (samples[(i - 1) * size_t(channels_)] >= 0)) ++crossings;
        return frames ? crossings * double(rate_) / double(frames) : 0.0;
    }

    mutable std::mutex mutex;
    std::vector<int16_t> samples;
    int starts = 0;

private:
    double playedLocked() const
    {
        if (paused_) return played_;
        return played_ + std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since_).count();
    }
    int rate_ = 0;
    int channels_ = 0;
    double played_ = 0.0;
    bool paused_ = true;
    std::chrono::steady_clock::time_point since_;
};

struct Shown {
    std::mutex mutex;
    int count = 0;
    double lastMs = -1.0;
    int width = 0;
    int height = 0;
    void take(const PreviewPlayer::Picture& p)
    {
        std::lock_guard lock(mutex);
        ++count;
        lastMs = p.ms;
        width = p.width;
        height = p.height;
    }
};

TEST(PreviewPlayer, OpensPausedWithThePictureAtThePanelsSize)
{
    PreviewPlayer player;
    Shown shown;
    player.SetPictureSink([&](const PreviewPlayer::Picture& p) { shown.take(p); });
    ASSERT_TRUE(player.Wait(player.Open(clip2s(), 0, 0, 256, 192), kLimit));
    EXPECT_EQ(player.GetState(), PreviewPlayer::Paused);
    EXPECT_EQ(player.VideoWidth(), 320);
    EXPECT_EQ(player.VideoHeight(), 240);
    EXPECT_NEAR(player.Duration(), 2000.0, 50.0);
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.width, 256);
    EXPECT_EQ(shown.height, 192);

    ASSERT_TRUE(player.Wait(player.Resize(100, 50), kLimit));
    EXPECT_EQ(shown.width, 100);
    EXPECT_EQ(shown.height, 50);

    ASSERT_TRUE(player.Wait(player.Close(), kLimit));
    EXPECT_EQ(player.GetState(), PreviewPlayer::Idle);
}

TEST(PreviewPlayer, ASourceThatDoesNotOpenLeavesThePlayerIdle)
{
    PreviewPlayer player;
    ASSERT_TRUE(player.Wait(player.Open("/nonexistent/clip.mp4", 0, 0, 64, 48), kLimit));
    EXPECT_EQ(player.GetState(), PreviewPlayer::Idle);
    EXPECT_TRUE(FAILED(player.OpenResult()));
    // Commands on an idle player are harmless.
    EXPECT_TRUE(player.Wait(player.Play(), kLimit));
    EXPECT_TRUE(player.Wait(player.Seek(500), kLimit));
    EXPECT_EQ(player.GetState(), PreviewPlayer::Idle);
}

TEST(PreviewPlayer, PausedSeekShowsTheFrameAtThatTime)
{
    PreviewPlayer player;
    Shown shown;
    player.SetPictureSink([&](const PreviewPlayer::Picture& p) { shown.take(p); });
    ASSERT_TRUE(player.Wait(player.Open(clip2s(), 0, 0, 64, 48), kLimit));
    for (double target : {1000.0, 80.0, 1960.0, 0.0}) {
        ASSERT_TRUE(player.Wait(player.Seek(target), kLimit));
        EXPECT_NEAR(shown.lastMs, target, 40.0) << target;
        EXPECT_NEAR(player.Position(), target, 40.0) << target;
        EXPECT_EQ(player.GetState(), PreviewPlayer::Paused);
    }
}

TEST(PreviewPlayer, SeeksWaitingBehindABusyPlayerCollapseIntoTheNewest)
{
    PreviewPlayer player;
    std::mutex gate;
    std::unique_lock hold(gate);
    Shown shown;
    player.SetPictureSink([&](const PreviewPlayer::Picture& p) {
        std::lock_guard wait(gate);  // the first picture waits until the seeks are queued
        shown.take(p);
    });
    uint64_t open = player.Open(clip2s(), 0, 0, 64, 48);
    uint64_t first = player.Seek(100);
    uint64_t last = first;
    for (int i = 2; i <= 15; ++i) last = player.Seek(100.0 * i);
    hold.unlock();
    EXPECT_GT(first, open);
    EXPECT_EQ(last, first);
    ASSERT_TRUE(player.Wait(last, kLimit));
    EXPECT_EQ(shown.count, 2);  // the opening picture and the newest position only
    EXPECT_NEAR(shown.lastMs, 1500.0, 40.0);
}

TEST(PreviewPlayer, PlayingToTheEndRaisesOnePlayStop)
{
    PreviewPlayer player;
    std::mutex m;
    std::condition_variable cv;
    int stops = 0;
    player.SetPlayStopSink([&] {
        std::lock_guard lock(m);
        ++stops;
        cv.notify_all();
    });
    ASSERT_TRUE(player.Wait(player.Open(clip2s(), 0, 0, 64, 48), kLimit));
    player.Play();
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, 6s, [&] { return stops > 0; }));
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(player.GetState(), PreviewPlayer::Paused);
    EXPECT_GE(player.Position(), 1900.0);
    EXPECT_EQ(player.GetStats().dropped, 0);
    EXPECT_GE(player.GetStats().shown, 45);
}

TEST(PreviewPlayer, PauseHoldsThePositionAndPlayGoesOn)
{
    PreviewPlayer player;
    ASSERT_TRUE(player.Wait(player.Open(clip2s(), 0, 0, 64, 48), kLimit));
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    EXPECT_EQ(player.GetState(), PreviewPlayer::Playing);
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
    EXPECT_EQ(player.GetState(), PreviewPlayer::Paused);
    double at = player.Position();
    EXPECT_GT(at, 150.0);
    EXPECT_LT(at, 1000.0);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(player.Position(), at);
}

TEST(PreviewPlayer, TheAudioDeviceLeadsAndSwitchingTheStreamChangesTheSound)
{
    auto audio = std::make_shared<FakeAudio>();
    PreviewPlayer player(audio);
    ASSERT_TRUE(player.Wait(player.Open(twoToneClip(), 0, 0, 64, 48), kLimit));
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    EXPECT_TRUE(player.AudioClockLeads());
    std::this_thread::sleep_for(500ms);
    double low = audio->crossingsPerSecond();
    ASSERT_TRUE(player.Wait(player.SetAudioStream(1), kLimit));
    std::this_thread::sleep_for(500ms);
    double high = audio->crossingsPerSecond();
    player.Wait(player.Pause(), kLimit);
    // A sine of f Hz changes sign 2f times a second.
    EXPECT_NEAR(low, 400.0, 60.0);
    EXPECT_NEAR(high, 6000.0, 600.0);
    EXPECT_GE(audio->starts, 2);
}

TEST(PreviewPlayer, WithoutASoundDeviceTheSteadyClockPaces)
{
    PreviewPlayer player;  // no output, as on a machine without sound
    ASSERT_TRUE(player.Wait(player.Open(twoToneClip(), 0, 0, 64, 48), kLimit));
    auto start = std::chrono::steady_clock::now();
    player.Play();
    std::this_thread::sleep_for(600ms);
    double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(player.AudioClockLeads());
    EXPECT_NEAR(player.Position(), elapsed, 120.0);
}

}  // namespace

namespace {

// A device that takes the sound and never plays it.
class StuckAudio : public PreviewAudioOutput {
public:
    bool Start(int, int) override { return true; }
    void Stop() override {}
    void SetPaused(bool) override {}
    void Write(const int16_t*, size_t) override {}
    double PlayedMs() const override { return 0.0; }
    double QueuedMs() const override { return 500.0; }
};

TEST(PreviewPlayer, ASoundDeviceThatPlaysNothingDoesNotFreezeThePicture)
{
    PreviewPlayer player(std::make_shared<StuckAudio>());
    ASSERT_TRUE(player.Wait(player.Open(clip2s(), 0, 0, 64, 48), kLimit));
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    std::this_thread::sleep_for(1800ms);
    EXPECT_FALSE(player.AudioClockLeads());
    EXPECT_GT(player.Position(), 400.0);
}

}  // namespace
