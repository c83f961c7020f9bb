/*
 * Checks the shared media fixtures by reading back their streams. A small AVI clip has the
 * requested size, codecs and frame count, and a second request answers the same path. The DVD
 * folder has its IFO, and a title set VOB holding MPEG-2 pictures, a second audio stream in AC-3
 * and a DVD subtitle.
 */
#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace {

namespace ts = testsupport;

TEST(Fixtures, ClipHasTheRequestedProperties)
{
    ts::ClipSpec spec;
    spec.width = 176;
    spec.height = 144;
    spec.seconds = 1.0;
    spec.container = "avi";
    spec.audioCodec = "mp3";
    spec.videoCodec = "mpeg4";
    auto clip = ts::makeClip(spec).string();
    EXPECT_EQ(ts::probeValue(clip, "v:0", "width"), "176");
    EXPECT_EQ(ts::probeValue(clip, "v:0", "codec_name"), "mpeg4");
    EXPECT_EQ(ts::probeValue(clip, "a:0", "codec_name"), "mp3");
    // 1.0 s holding 25 frames means 25 frames a second.
    EXPECT_EQ(ts::countVideoFrames(clip), 25);
    EXPECT_EQ(ts::makeClip(spec).string(), clip) << "made once, then reused";
}

TEST(Fixtures, DvdFolderHasTwoTitlesTwoAudioLanguagesAndASubtitle)
{
    auto folder = ts::makeDvdFolder();
    auto vob = (folder / "VIDEO_TS" / "VTS_01_1.VOB").string();
    ASSERT_TRUE(std::filesystem::exists(folder / "VIDEO_TS" / "VIDEO_TS.IFO"));
    EXPECT_EQ(ts::probeValue(vob, "v:0", "codec_name"), "mpeg2video");
    EXPECT_EQ(ts::probeValue(vob, "a:1", "codec_name"), "ac3");
    EXPECT_EQ(ts::probeValue(vob, "s:0", "codec_name"), "dvd_subtitle");
    // Titles of 3 s and 6 s at 25 fps make 225 frames, with 2 either way.
    EXPECT_NEAR(ts::countVideoFrames(vob), 9 * 25, 2) << "both titles in the title set's VOB";
}

}  // namespace
