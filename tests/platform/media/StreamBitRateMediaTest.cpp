#include "tests/platform/media/MediaTestClips.h"
#include "tests/support/UnknownRates.h"

#include "platform/media/interfaces/FormatInterfaces.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qorvel::media;
using namespace mediatest;
using com::ComPtr;

namespace {

int32_t soundRateOf(IVideoFile3* file)
{
    ComPtr<IUnknown> unknown;
    int32_t rate = -1;
    if (file->get_audioFormat(unknown.put()) == S_OK && unknown) unknown.as<IQorvelAudioFormat>()->get_Bitrate(&rate);
    return rate;
}

int32_t pictureRateOf(IVideoFile3* file)
{
    ComPtr<IUnknown> unknown;
    int32_t rate = -1;
    if (file->get_videoFormat(unknown.put()) == S_OK && unknown) unknown.as<IQorvelVideoFormat>()->get_Bitrate(&rate);
    return rate;
}

// The picture's rate as FFmpeg gives it: stated, or what the file's size over its stated length
// leaves after the sound (`sound` where the container states none); -1 where neither tells.
double ffmpegPictureRate(const std::string& path, double sound)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return -1.0;
    const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> context(
        raw, [](AVFormatContext* c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(raw, nullptr) < 0) return -1.0;
    const int picture = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (picture < 0) return -1.0;
    if (raw->streams[picture]->codecpar->bit_rate > 0) return double(raw->streams[picture]->codecpar->bit_rate);
    if (raw->bit_rate <= 0) return -1.0;
    double left = double(raw->bit_rate);
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (int(i) != picture)
            left -= raw->streams[i]->codecpar->bit_rate > 0 ? double(raw->streams[i]->codecpar->bit_rate) : sound;
    return left;
}

testsupport::ClipSpec soundClip(const char* container, const char* codec, const char* rate)
{
    testsupport::ClipSpec spec = clip(container, "libx264", codec, {"-preset", "ultrafast", "-b:a", rate});
    spec.seconds = 8.0;
    spec.sampleRate = 48000;
    return spec;
}

// Whatever the container states of its streams' rates (Matroska states none; MP4 its samples'
// sizes; a transport stream's sound headers theirs), the sound reports its own, not the file's,
// also to a second opening of the same file, which takes the first one's look.
TEST(StreamBitRate, TheSoundReportsItsOwnRateInEveryContainer)
{
    struct Case {
        const char* name;
        testsupport::ClipSpec spec;
    };
    const Case cases[] = {
        {"AAC at 96 kbit/s in Matroska", soundClip("mkv", "aac", "96k")},
        {"AAC at 70 kbit/s in Matroska", soundClip("mkv", "aac", "70k")},
        {"AAC in MP4", soundClip("mp4", "aac", "96k")},
        {"AAC in MPEG-TS", soundClip("ts", "aac", "96k")},
        {"MP2 in MPEG-TS", soundClip("ts", "mp2", "192k")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = testsupport::makeClip(c.spec).string();
        const double own = testsupport::packetsOwnRate(path, false);
        ASSERT_GT(own, 0.0);
        for (const char* opening : {"first opening", "second opening"}) {
            auto file = openFile(path);
            ASSERT_TRUE(file);
            EXPECT_NEAR(soundRateOf(file.get()), own, own / 10) << opening;
        }
    }
}

// A sound of too few frames to measure, beside a picture that states no rate either, reports
// no rate (0) rather than the file's; the picture still reports what the file holds.
TEST(StreamBitRate, ASoundTooShortToMeasureReportsNoRate)
{
    testsupport::ClipSpec spec = soundClip("mkv", "aac", "96k");
    spec.extraArgs.insert(spec.extraArgs.end(), {"-af", "atrim=end=0.2"});
    auto file = openFile(testsupport::makeClip(spec).string());
    ASSERT_TRUE(file);
    EXPECT_EQ(soundRateOf(file.get()), 0);
    EXPECT_GT(pictureRateOf(file.get()), 0);
}

// Recordings written live or cut short state no rate for their picture, and no length to share
// the file's bytes out over: the picture reports its own, measured, as the sound beside it does,
// also to a second opening; a picture of too few frames to tell one reports none (0).
TEST(StreamBitRate, APictureWhoseRateNothingStatesReportsItsOwn)
{
    for (const auto& recording : testsupport::liveRecordings()) {
        SCOPED_TRACE(recording.name);
        const double own = testsupport::packetsOwnRate(recording.path, true);
        ASSERT_GT(own, 0.0);
        for (const char* opening : {"first opening", "second opening"}) {
            auto file = openFile(recording.path.string());
            ASSERT_TRUE(file);
            EXPECT_NEAR(pictureRateOf(file.get()), own, own * 0.15) << opening;
        }
    }
    auto slideshow = openFile(testsupport::liveSlideshow().string());
    ASSERT_TRUE(slideshow);
    EXPECT_EQ(pictureRateOf(slideshow.get()), 0);
    EXPECT_GT(soundRateOf(slideshow.get()), 0);
}

// A rate nothing states stands for the whole stream, as a stated one does: recordings written
// live that open on a still picture, or on black and silence, report their picture's and their
// sound's own rates over the whole file, not their first seconds'. Files whose container states
// the rates, or its length, report what FFmpeg gives, as they did.
TEST(StreamBitRate, ARateNothingStatesStandsForTheWholeStream)
{
    for (const auto& recording : testsupport::quietOpenings()) {
        SCOPED_TRACE(recording.name);
        const double picture = testsupport::packetsOwnRate(recording.path, true);
        const double sound = testsupport::packetsOwnRate(recording.path, false);
        ASSERT_GT(picture, 0.0);
        ASSERT_GT(sound, 0.0);
        for (const char* opening : {"first opening", "second opening"}) {
            auto file = openFile(recording.path.string());
            ASSERT_TRUE(file);
            EXPECT_NEAR(pictureRateOf(file.get()), picture, picture * 0.15) << opening;
            EXPECT_NEAR(soundRateOf(file.get()), sound, sound * 0.15) << opening;
        }
    }
    struct Case {
        const char* name;
        testsupport::ClipSpec spec;
        bool soundStated;
    };
    const Case stated[] = {
        {"MP4", clip("mp4", "libx264", "aac", {"-preset", "ultrafast"}), true},
        {"Matroska written to a file", clip("mkv", "libx264", "aac", {"-preset", "ultrafast"}), false},
        {"MPEG-TS", clip("ts", "libx264", "mp2", {"-preset", "ultrafast"}), true},
    };
    for (const Case& c : stated) {
        SCOPED_TRACE(c.name);
        const auto path = testsupport::makeClip(c.spec).string();
        auto file = openFile(path);
        ASSERT_TRUE(file);
        const int32_t sound = soundRateOf(file.get());
        const double own = testsupport::packetsOwnRate(path, false);
        EXPECT_NEAR(sound, own, own / 10);
        const double expected = ffmpegPictureRate(path, c.soundStated ? 0.0 : sound);
        ASSERT_GT(expected, 0.0);
        EXPECT_NEAR(pictureRateOf(file.get()), expected, 1.0);
    }
}

}  // namespace
