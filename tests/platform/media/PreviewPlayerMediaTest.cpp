#include "platform/media/preview/PreviewAudioOutput.h"
#include "platform/media/preview/PreviewPlayer.h"
#include "tests/platform/media/GatedVideoSource.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Programmes.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using qorvel::media::PreviewAudioOutput;
using qorvel::media::PreviewPlayer;

namespace preview_player_media_test {

// The player answers within this unless it hangs.
constexpr auto kLimit = testsupport::kHangLimit;
constexpr double kFrameMs = 40.0;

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
    testsupport::makeOnce(target, {"-f",   "lavfi", "-i",   "testsrc2=size=160x120:rate=25:duration=3",
                                   "-f",   "lavfi", "-i",   "sine=frequency=200:duration=3:sample_rate=48000",
                                   "-f",   "lavfi", "-i",   "sine=frequency=3000:duration=3:sample_rate=48000",
                                   "-map", "0:v",   "-map", "1:a",
                                   "-map", "2:a",   "-c:v", "mpeg4",
                                   "-c:a", "aac"});
    return target.string();
}

// A white clip of width x height, coded without loss so its white stays exact.
std::string whiteClip(int width, int height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    auto target = testsupport::testMediaDir() / ("preview-white-" + size + ".mkv");
    testsupport::makeOnce(target, {"-f", "lavfi", "-i", "color=white:size=" + size + ":rate=25:duration=1", "-c:v",
                                   "libx264", "-qp", "0", "-pix_fmt", "yuv420p"});
    return target.string();
}

// The player's time, which only the test moves on.
class SteppedTime {
public:
    PreviewPlayer::TimeSource source()
    {
        return [this] { return std::chrono::steady_clock::time_point(std::chrono::microseconds(us_.load())); };
    }
    void advance(double ms) { us_ += int64_t(ms * 1000.0); }

private:
    std::atomic<int64_t> us_{1000000};
};

// Plays like a device whose sound the test plays out with play(); samples are kept for
// inspection.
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
        ++starts;
        return true;
    }
    void Stop() override { SetPaused(true); }
    void SetPaused(bool paused) override
    {
        std::lock_guard lock(mutex);
        paused_ = paused;
    }
    // Plays up to `ms` more of what was written, unless paused.
    void play(double ms)
    {
        std::lock_guard lock(mutex);
        if (!paused_) played_ = std::min(played_ + ms, writtenLocked());
    }
    double writtenMs() const
    {
        std::lock_guard lock(mutex);
        return writtenLocked();
    }
    void Write(const int16_t* data, size_t count) override
    {
        std::lock_guard lock(mutex);
        samples.insert(samples.end(), data, data + count);
    }
    double PlayedMs() const override
    {
        std::lock_guard lock(mutex);
        return played_;
    }
    double QueuedMs() const override
    {
        std::lock_guard lock(mutex);
        return std::max(0.0, writtenLocked() - played_);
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
    double writtenLocked() const { return 1000.0 * double(samples.size()) / std::max(1, rate_ * channels_); }
    int rate_ = 0;
    int channels_ = 0;
    double played_ = 0.0;
    bool paused_ = true;
};

// Moves the time on frame by frame up to `ms` later, each step once the player has shown the
// picture due: no picture is ever late, however slowly the player's thread gets its turn. The
// clock stays half a frame past a picture's time, so rounding in a time stamp cannot make a
// picture due a step later.
void playFor(PreviewPlayer& player, SteppedTime& time, double ms)
{
    const double from = player.Position();
    time.advance(kFrameMs / 2);
    for (double t = kFrameMs; t <= ms + 0.5; t += kFrameMs) {
        time.advance(kFrameMs);
        ASSERT_TRUE(testsupport::waitFor([&] { return player.Position() > from + t - kFrameMs / 2; })) << t;
        EXPECT_LE(player.Position(), from + t + kFrameMs / 2) << "the picture never runs ahead of the clock";
    }
}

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

TEST(PreviewPlayer, BarsBesideThePictureAreBlackToItsEdge)
{
    struct Case {
        int clipWidth, clipHeight, width, height;
    };
    const Case cases[] = {
        {720, 528, 480, 272},  // 1.36:1 in a wide panel: 371 wide
        {370, 272, 480, 272},  // shown at its own size
        {370, 272, 373, 272},  // at its own size, in a panel a few pixels wider
        {480, 640, 401, 223},  // a portrait clip in an odd panel: 167 wide
        {720, 528, 333, 181},  // 247 wide
        {640, 360, 300, 301},  // bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipWidth << "x" << c.clipHeight << " in " << c.width << "x" << c.height);
        PreviewPlayer player;
        std::mutex mutex;
        std::vector<uint8_t> pixels;
        int stride = 0;
        player.SetPictureSink([&](const PreviewPlayer::Picture& p) {
            std::lock_guard lock(mutex);
            pixels.assign(p.pixels, p.pixels + size_t(p.stride) * size_t(p.height));
            stride = p.stride;
        });
        ASSERT_TRUE(player.Wait(player.Open(whiteClip(c.clipWidth, c.clipHeight), 0, -1, c.width, c.height), kLimit));
        std::lock_guard lock(mutex);
        ASSERT_EQ(pixels.size(), size_t(stride) * size_t(c.height));
        const auto box = testsupport::findBoxedPicture(
            c.width, c.height,
            [&](int x, int y) {
                const uint8_t* bgr = &pixels[size_t(y) * size_t(stride) + size_t(x) * 4];
                return (bgr[0] + bgr[1] + bgr[2]) / 3;
            },
            8, 245);
        EXPECT_EQ(box.strayOutside, 0) << "first at " << box.firstFault;
        EXPECT_EQ(box.dimInside, 0) << "first at " << box.firstFault;
        // The picture keeps its proportions to the nearest pixel.
        const double aspect = double(c.clipWidth) / c.clipHeight;
        EXPECT_NEAR(box.right - box.left + 1, std::min(double(c.width), c.height * aspect), 1.0);
        EXPECT_NEAR(box.bottom - box.top + 1, std::min(double(c.height), c.width / aspect), 1.0);
    }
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

// Every picture shows its own time and number, as a user's clip: H.264 with B-frames in MP4,
// with its sound.
std::string numberedClip()
{
    auto target = testsupport::testMediaDir() / "preview-numbered-3s.mp4";
    testsupport::makeOnce(target, {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:d=3", "-f", "lavfi", "-i",
                                   "sine=f=440:r=48000:d=3", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    return target.string();
}

// The picture shown after each seek, as grey samples at the size ffmpeg decodes the source to.
struct ShownGrey {
    std::mutex mutex;
    std::vector<uint8_t> samples;
    void take(const PreviewPlayer::Picture& p)
    {
        std::lock_guard lock(mutex);
        samples.resize(size_t(p.width) * size_t(p.height));
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* bgr = p.pixels + size_t(y) * size_t(p.stride) + size_t(x) * 4;
                // The source's luma back in its video range, as ffmpeg's grey keeps it.
                const double full = 0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2];
                samples[size_t(y) * size_t(p.width) + size_t(x)] = uint8_t(std::lround(16.0 + full * 219.0 / 255.0));
            }
    }
};

// The source's picture that the shown one is most like.
size_t likestPicture(const testsupport::DecodedPictures& source, const std::vector<uint8_t>& shown)
{
    size_t best = 0;
    double bestPsnr = -1.0;
    for (size_t i = 0; i < source.pictures.size(); ++i)
        if (const double value = testsupport::psnr(source.pictures[i], shown); value > bestPsnr) {
            bestPsnr = value;
            best = i;
        }
    return best;
}

// What a paused seek shows is the picture on screen at that moment, the last to start by then,
// wherever in its span the time falls: a range that starts there starts with that picture.
TEST(PreviewPlayer, APausedSeekShowsThePictureOnScreenAtThatTime)
{
    const std::string file = numberedClip();
    const auto source = testsupport::decodePictures(file, 160, 90);
    ASSERT_EQ(source.times.size(), 75u);
    PreviewPlayer player;
    ShownGrey shown;
    player.SetPictureSink([&](const PreviewPlayer::Picture& p) { shown.take(p); });
    ASSERT_TRUE(player.Wait(player.Open(file, 0, 0, 160, 90), kLimit));
    const double duration = player.Duration();
    ASSERT_NEAR(duration, 3000.0, 50.0);
    const auto startMs = [&](size_t picture) { return source.times[picture] * 1000.0; };
    const auto endMs = [&](size_t picture) {
        return picture + 1 < source.times.size() ? source.times[picture + 1] * 1000.0 : duration;
    };
    struct Case {
        const char* where;
        size_t picture;
        double ms;
    };
    std::vector<Case> cases = {{"the very start", 0, 0.0}, {"the very end", 74, duration}};
    for (size_t picture : {size_t(1), size_t(37), size_t(50), size_t(74)}) {
        cases.push_back({"its first millisecond", picture, startMs(picture)});
        cases.push_back({"its middle", picture, (startMs(picture) + endMs(picture)) / 2});
        cases.push_back({"its last millisecond", picture, endMs(picture) - 1.0});
    }
    // Backwards too, so no case is shown by reading on from the one before.
    for (size_t round = 0; round < 2; ++round)
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[round == 0 ? i : cases.size() - 1 - i];
            SCOPED_TRACE(testing::Message() << "picture " << c.picture << ", " << c.where << ": " << c.ms << " ms");
            ASSERT_TRUE(player.Wait(player.Seek(c.ms), kLimit));
            std::lock_guard lock(shown.mutex);
            EXPECT_EQ(likestPicture(source, shown.samples), c.picture);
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

// A decoder slowed on purpose, and seeks asked faster than it answers: whatever order they come
// in, the picture left on screen is the newest seek's, and once a newer seek is asked no picture
// of an older place shows, the place the clock no longer says. A passing seek (the hand
// dragging) shows its picture all the same, so the picture follows the hand.
TEST(PreviewPlayer, SeeksAskedFasterThanASlowDecoderAnswersEndOnTheNewest)
{
    const std::string file = numberedClip();
    const auto source = testsupport::decodePictures(file, 160, 90);
    ASSERT_EQ(source.times.size(), 75u);
    const auto onScreenAt = [&](double ms) {
        size_t shown = 0;
        while (shown + 1 < source.times.size() && source.times[shown + 1] * 1000.0 <= ms) ++shown;
        return shown;
    };
    struct Case {
        const char* name;
        bool passing;
        std::vector<double> asked;
    };
    const Case cases[] = {
        {"forwards", false, {400.0, 1200.0, 2000.0, 2620.0}},
        {"backwards", false, {2620.0, 1810.0, 930.0, 130.0}},
        {"to and fro", false, {2000.0, 210.0, 2450.0, 1010.0}},
        {"dragged, passing", true, {410.0, 820.0, 1230.0, 1650.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<testsupport::DecoderGate>();
        PreviewPlayer player;
        player.SetSourceWrapper([gate](std::unique_ptr<qorvel::media::VideoSource> inner) {
            return std::make_unique<testsupport::GatedVideoSource>(std::move(inner), gate);
        });
        std::mutex mutex;
        std::vector<size_t> shown;
        ShownGrey grey;
        player.SetPictureSink([&](const PreviewPlayer::Picture& p) {
            grey.take(p);
            std::lock_guard lock(mutex);
            std::lock_guard samples(grey.mutex);
            shown.push_back(likestPicture(source, grey.samples));
        });
        ASSERT_TRUE(player.Wait(player.Open(file, 0, 0, 160, 90), kLimit));
        // The first seek keeps the decoder busy while the others are asked.
        gate->shut();
        const int arrived = gate->arrivals();
        uint64_t last = player.Seek(c.asked.front(), c.passing);
        ASSERT_TRUE(gate->waitForArrivals(arrived + 1, kLimit));
        for (size_t i = 1; i < c.asked.size(); ++i) last = player.Seek(c.asked[i], c.passing);
        gate->open();
        ASSERT_TRUE(player.Wait(last, kLimit));

        std::vector<size_t> expected = {0};
        if (c.passing) expected.push_back(onScreenAt(c.asked.front()));
        expected.push_back(onScreenAt(c.asked.back()));
        std::lock_guard lock(mutex);
        EXPECT_EQ(shown, expected) << "the pictures shown since the opening";
        EXPECT_NEAR(player.Position(), c.asked.back(), 0.5);
    }
}

TEST(PreviewPlayer, PlayingToTheEndRaisesOnePlayStop)
{
    SteppedTime time;
    PreviewPlayer player(nullptr, time.source());
    std::atomic<int> stops{0};
    player.SetPlayStopSink([&] { ++stops; });
    ASSERT_TRUE(player.Wait(player.Open(clip2s(), 0, 0, 64, 48), kLimit));
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    // Frame by frame, half a frame past each picture: the last one (1960 ms) ends the play.
    time.advance(kFrameMs / 2);
    for (double t = kFrameMs; stops == 0; t += kFrameMs) {
        ASSERT_LT(t, 4000.0) << "no end of play";
        time.advance(kFrameMs);
        ASSERT_TRUE(testsupport::waitFor([&] { return stops > 0 || player.Position() > t - kFrameMs / 2; })) << t;
    }
    // Time goes on, and the player goes round its loop once more: no second stop.
    time.advance(400.0);
    ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(player.GetState(), PreviewPlayer::Paused);
    EXPECT_GE(player.Position(), 1900.0);
    EXPECT_EQ(player.GetStats().dropped, 0);
    EXPECT_GE(player.GetStats().shown, 45);
}

TEST(PreviewPlayer, PauseHoldsThePositionAndPlayGoesOn)
{
    SteppedTime time;
    PreviewPlayer player(nullptr, time.source());
    ASSERT_TRUE(player.Wait(player.Open(clip2s(), 0, 0, 64, 48), kLimit));
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    EXPECT_EQ(player.GetState(), PreviewPlayer::Playing);
    playFor(player, time, 400.0);
    ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
    EXPECT_EQ(player.GetState(), PreviewPlayer::Paused);
    const double at = player.Position();
    EXPECT_NEAR(at, 400.0, kFrameMs);
    // Paused, the time going on moves nothing, also once the player has been round its loop.
    time.advance(200.0);
    ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
    EXPECT_EQ(player.Position(), at);
    // Playing again goes on from there.
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    playFor(player, time, 200.0);
    EXPECT_NEAR(player.Position(), at + 200.0, kFrameMs);
}

// Paused while it drops pictures to catch up with its clock, the player stands on the picture on
// show, not on the last one it dropped, and playing on shows that picture again and the next.
TEST(PreviewPlayer, PausedWhileCatchingUpItStandsOnThePictureOnShowAndPlaysOnFromIt)
{
    testsupport::ClipSpec spec;
    spec.seconds = 2.0;
    spec.audioCodec = "";  // without sound, the pictures read last are played on from
    spec.extraArgs = {"-g", "12"};
    SteppedTime time;
    PreviewPlayer player(nullptr, time.source());
    auto gate = std::make_shared<testsupport::DecoderGate>();
    player.SetSourceWrapper([gate](std::unique_ptr<qorvel::media::VideoSource> inner) {
        return std::make_unique<testsupport::GatedVideoSource>(std::move(inner), gate);
    });
    std::mutex mutex;
    std::vector<double> shown;
    player.SetPictureSink([&](const PreviewPlayer::Picture& p) {
        std::lock_guard lock(mutex);
        shown.push_back(p.ms);
    });
    const auto shownCount = [&] {
        std::lock_guard lock(mutex);
        return shown.size();
    };
    ASSERT_TRUE(player.Wait(player.Open(testsupport::makeClip(spec).string(), 0, 0, 64, 48), kLimit));
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    ASSERT_EQ(shownCount(), 1u);  // the first picture, at 0

    // A second passes at once: the picture read ahead is dropped, and the pause comes while the
    // player reads the next, which it drops too.
    ASSERT_TRUE(gate->waitForArrivals(2, kLimit));
    gate->shut();
    time.advance(1000.0);
    ASSERT_TRUE(gate->waitForArrivals(3, kLimit));
    const uint64_t pause = player.Pause();
    gate->open();
    ASSERT_TRUE(player.Wait(pause, kLimit));
    ASSERT_GE(player.GetStats().dropped, 2);
    ASSERT_EQ(shownCount(), 1u);
    EXPECT_EQ(player.Position(), 0.0) << "the position is a dropped picture's, not the one on show";

    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    time.advance(kFrameMs * 1.5);
    ASSERT_TRUE(testsupport::waitFor([&] { return shownCount() >= 2 && player.Position() >= kFrameMs; }));
    ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
    std::lock_guard lock(mutex);
    EXPECT_EQ(shown, (std::vector<double>{0.0, 0.0, kFrameMs})) << "playing on starts elsewhere";
}

// Over the sound that comes before the first decodable picture, the player holds that picture
// while the time goes on with the clock, the sound device's or, without one, the steady one;
// paused there, it stands where it was paused, and it plays on from there.
TEST(PreviewPlayer, OverASoundOnlyLeadTheTimeGoesOnAndPauseStaysWhereItWasPaused)
{
    struct Case {
        const char* name;
        std::string file;
        bool device;
    };
    const std::string ts = testsupport::soundLedRecording().string();
    const std::string mkv = testsupport::soundLedMatroska().string();
    // Each lead lasts 4 s or more.
    const Case cases[] = {{"a transport stream, the sound device's clock", ts, true},
                          {"a transport stream, the steady clock", ts, false},
                          {"a live recorder's Matroska, the sound device's clock", mkv, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& file = c.file;
        const bool device = c.device;
        auto audio = std::make_shared<FakeAudio>();
        SteppedTime time;  // with the device, it stands still: only the sound played moves the play on
        PreviewPlayer player(device ? audio : nullptr, time.source());
        Shown shown;
        player.SetPictureSink([&](const PreviewPlayer::Picture& p) { shown.take(p); });
        ASSERT_TRUE(player.Wait(player.Open(file, 0, 0, 64, 48), kLimit));
        ASSERT_EQ(player.Position(), 0.0);
        // The clock on by `ms`, a tenth of a second at a time, each once the player fed the sound.
        const auto play = [&](double ms) {
            for (double done = 0.0; done < ms; done += 100.0) {
                if (!device) {
                    time.advance(100.0);
                    continue;
                }
                ASSERT_TRUE(testsupport::waitFor([&] { return audio->writtenMs() >= audio->PlayedMs() + 100.0; }));
                audio->play(100.0);
            }
        };
        // The time the position reaches once the player has seen the clock there.
        const auto reaches = [&](double ms) {
            return testsupport::waitFor([&] { return player.Position() >= ms - 1.0; }, 10s);
        };

        // Plays from the position, once the picture there has shown (the clock not yet moved on, so
        // it is not dropped as late): the first decodable picture, stamped with the time it shows from.
        const auto playFromHere = [&](int shownBefore) {
            const double from = player.Position();
            ASSERT_TRUE(player.Wait(player.Play(), kLimit));
            EXPECT_EQ(player.AudioClockLeads(), device);
            ASSERT_TRUE(testsupport::waitFor([&] {
                std::lock_guard lock(shown.mutex);
                return shown.count > shownBefore;
            }));
            std::lock_guard lock(shown.mutex);
            EXPECT_EQ(shown.lastMs, from) << "playing on starts elsewhere";
        };

        playFromHere(1);
        play(2000.0);
        EXPECT_TRUE(reaches(2000.0)) << "the time stands still over the lead at " << player.Position();
        ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
        EXPECT_NEAR(player.Position(), 2000.0, 1.0) << "paused elsewhere";
        {
            std::lock_guard lock(shown.mutex);
            EXPECT_EQ(shown.count, 2) << "the first decodable picture alone shows, at the play's start";
        }

        // Paused, the time going on moves nothing; playing on goes on from the paused time, past
        // the lead's end to the pictures after it.
        time.advance(500.0);
        ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
        EXPECT_NEAR(player.Position(), 2000.0, 1.0);
        playFromHere(2);
        play(1000.0);
        EXPECT_TRUE(reaches(3000.0)) << "playing on starts elsewhere: " << player.Position();
        EXPECT_LE(player.Position(), 3000.0 + 1.0);
        play(4000.0);
        EXPECT_TRUE(reaches(7000.0 - kFrameMs));
        ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
        std::lock_guard lock(shown.mutex);
        EXPECT_GT(shown.lastMs, 3500.0) << "no picture after the lead";
        EXPECT_EQ(player.Position(), shown.lastMs) << "paused on pictures, the time is the picture's";
    }
}

TEST(PreviewPlayer, TheAudioDeviceLeadsAndSwitchingTheStreamChangesTheSound)
{
    auto audio = std::make_shared<FakeAudio>();
    SteppedTime time;  // stands still: only the device's sound moves the play on
    PreviewPlayer player(audio, time.source());
    ASSERT_TRUE(player.Wait(player.Open(twoToneClip(), 0, 0, 64, 48), kLimit));
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    EXPECT_TRUE(player.AudioClockLeads());
    // The player keeps 400 ms of sound ahead of what the device played.
    ASSERT_TRUE(testsupport::waitFor([&] { return audio->writtenMs() >= 400.0; }));
    audio->play(400.0);
    ASSERT_TRUE(testsupport::waitFor([&] { return audio->writtenMs() >= 800.0; }));
    EXPECT_TRUE(player.AudioClockLeads());
    double low = audio->crossingsPerSecond();
    ASSERT_TRUE(player.Wait(player.SetAudioStream(1), kLimit));
    ASSERT_TRUE(testsupport::waitFor([&] { return audio->writtenMs() >= 400.0; }));
    audio->play(400.0);
    ASSERT_TRUE(testsupport::waitFor([&] { return audio->writtenMs() >= 800.0; }));
    double high = audio->crossingsPerSecond();
    player.Wait(player.Pause(), kLimit);
    // A sine of f Hz changes sign 2f times a second.
    EXPECT_NEAR(low, 400.0, 60.0);
    EXPECT_NEAR(high, 6000.0, 600.0);
    EXPECT_GE(audio->starts, 2);
}

TEST(PreviewPlayer, WithoutASoundDeviceTheSteadyClockPaces)
{
    SteppedTime time;
    PreviewPlayer player(nullptr, time.source());  // no output, as on a machine without sound
    ASSERT_TRUE(player.Wait(player.Open(twoToneClip(), 0, 0, 64, 48), kLimit));
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    EXPECT_FALSE(player.AudioClockLeads());
    // Each picture comes when the clock reaches it, and none before.
    playFor(player, time, 600.0);
    EXPECT_NEAR(player.Position(), 600.0, kFrameMs);
    EXPECT_EQ(player.GetStats().dropped, 0);
}

}  // namespace preview_player_media_test

namespace preview_player_media_test {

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
    SteppedTime time;
    PreviewPlayer player(std::make_shared<StuckAudio>(), time.source());
    ASSERT_TRUE(player.Wait(player.Open(clip2s(), 0, 0, 64, 48), kLimit));
    ASSERT_TRUE(player.Wait(player.Play(), kLimit));
    EXPECT_TRUE(player.AudioClockLeads());
    EXPECT_EQ(player.Position(), 0.0) << "the silent device holds the picture at first";
    // Time goes on in small steps while the player looks: after a second without sound the
    // steady clock takes over and the picture moves.
    ASSERT_TRUE(testsupport::waitFor([&] {
        time.advance(10.0);
        return !player.AudioClockLeads();
    }));
    ASSERT_TRUE(testsupport::waitFor([&] {
        time.advance(10.0);
        return player.Position() > 400.0;
    }));
}

}  // namespace preview_player_media_test

namespace preview_player_media_test {

// A Matroska file cut by stream copy with its pre-roll kept before time 0: numbered pictures in
// one group from the source's start to past the cut's middle, so that the pictures the cut shows
// first are decoded from the pre-roll's key frame and the next key frame comes seconds later.
struct PreRollShape {
    const char* name;
    std::string videoCodec;
    std::string audioCodec;
};

struct PreRollCut {
    std::string whole;
    std::string cut;
};

constexpr double kPreRollCutAt = 1.28;  // picture 32 of the whole
constexpr int kPreRollFirst = 32;

PreRollCut preRollCut(const PreRollShape& shape)
{
    testsupport::ClipSpec spec;
    spec.seconds = 6.0;
    spec.videoCodec = shape.videoCodec;
    spec.audioCodec = shape.audioCodec;
    spec.sampleRate = 48000;
    spec.container = "mkv";
    spec.extraArgs = {"-g", "100", "-bf", "2"};
    const auto whole = testsupport::makeClip(spec);
    return {whole.string(), testsupport::preRollCut(whole, kPreRollCutAt, 3.6).string()};
}

// Played from its opening and paused, a pre-roll cut shows the pictures its conversion gives:
// the one at the cut first, then each at its time on the cut's clock, and paused, the one on
// screen then; played on, it goes on from there.
TEST(PreviewPlayer, APreRollCutPlaysAndPausesOnThePicturesAfterTheCut)
{
    const PreRollShape shapes[] = {{"H.264 with AAC", "libx264", "aac"},
                                   {"MPEG-4 Part 2 with AAC", "mpeg4", "aac"},
                                   {"MPEG-2 with PCM", "mpeg2video", "pcm_s16le"}};
    for (const PreRollShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const PreRollCut files = preRollCut(shape);
        const auto whole = testsupport::decodePictures(files.whole, 80, 60);
        ASSERT_EQ(whole.times.size(), 150u);
        SteppedTime time;
        PreviewPlayer player(nullptr, time.source());
        std::mutex mutex;
        // The whole's number of each picture shown, and the cut's time it was stamped with.
        std::vector<std::pair<size_t, double>> shown;
        player.SetPictureSink([&](const PreviewPlayer::Picture& p) {
            ShownGrey grey;
            grey.take(p);
            const size_t number = likestPicture(whole, grey.samples);
            std::lock_guard lock(mutex);
            shown.emplace_back(number, p.ms);
        });
        const auto lastShown = [&] {
            std::lock_guard lock(mutex);
            return shown.empty() ? size_t(-1) : shown.back().first;
        };
        const auto expectEachAtItsTime = [&](size_t from) {
            std::lock_guard lock(mutex);
            for (size_t i = from; i < shown.size(); ++i)
                EXPECT_EQ(shown[i].first, size_t(std::lround(shown[i].second / kFrameMs)) + kPreRollFirst)
                    << "the picture shown at " << shown[i].second << " ms";
        };
        ASSERT_TRUE(player.Wait(player.Open(files.cut, 0, 0, 80, 60), kLimit));
        ASSERT_EQ(player.OpenResult(), S_OK);
        EXPECT_EQ(lastShown(), size_t(kPreRollFirst)) << "the opening shows another picture";

        ASSERT_TRUE(player.Wait(player.Play(), kLimit));
        playFor(player, time, 1200.0);
        ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
        const double paused = player.Position();
        EXPECT_NEAR(paused, 1200.0, kFrameMs);
        EXPECT_EQ(lastShown(), size_t(std::lround(paused / kFrameMs)) + kPreRollFirst) << "paused on another picture";
        size_t playedOn = 0;
        {
            std::lock_guard lock(mutex);
            EXPECT_GE(shown.size(), 30u);
            playedOn = shown.size();
        }
        expectEachAtItsTime(0);

        ASSERT_TRUE(player.Wait(player.Play(), kLimit));
        playFor(player, time, 800.0);
        ASSERT_TRUE(player.Wait(player.Pause(), kLimit));
        EXPECT_NEAR(player.Position(), paused + 800.0, kFrameMs);
        EXPECT_EQ(lastShown(), size_t(std::lround(player.Position() / kFrameMs)) + kPreRollFirst);
        expectEachAtItsTime(playedOn);

        // Back to places already played, as the hand takes the cursor there.
        for (double ms : {400.0, 0.0}) {
            ASSERT_TRUE(player.Wait(player.Seek(ms), kLimit));
            EXPECT_EQ(lastShown(), size_t(std::lround(ms / kFrameMs)) + kPreRollFirst) << "sought back to " << ms;
        }
    }
}

}  // namespace preview_player_media_test
