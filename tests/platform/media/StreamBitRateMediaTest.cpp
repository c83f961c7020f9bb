#include "tests/platform/media/MediaTestClips.h"
#include "tests/support/UnknownRates.h"

#include "platform/media/interfaces/FormatInterfaces.h"

#include <gtest/gtest.h>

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

}  // namespace
