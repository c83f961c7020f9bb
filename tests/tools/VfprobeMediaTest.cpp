#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace {

namespace ts = testsupport;

TEST(Vfprobe, PrintsTracksAndTheFramesReadAfterTheSeek)
{
    ts::ClipSpec spec;
    spec.container = "mkv";
    spec.videoCodec = "libx264";
    spec.seconds = 4.0;
    auto clip = ts::makeClip(spec).string();
    auto r = ts::runProcess(ts::builtProgram("vfprobe"), {clip, "--seek", "1010", "--read", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_NE(r.output.find("type: 6 (Matroska)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("seekable: yes"), std::string::npos);
    EXPECT_NE(r.output.find("video 0: 4000.000 ms"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("audio 0:"), std::string::npos);
    EXPECT_NE(r.output.find("frame 0: 1040.000 ms +40.000 ms 320x240"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("frame 1: 1080.000 ms"), std::string::npos);
}

TEST(Vfprobe, ListsTheTitlesOfADvdFolder)
{
    auto r = ts::runProcess(ts::builtProgram("vfprobe"), {ts::makeDvdFolder().string()});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_NE(r.output.find("type: 11 (DVD)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("region mask: 0x00"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("title 1: 3000.000 ms, audio: en de, subpictures: none"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("title 2: 6000.000 ms, audio: en de, subpictures: fr"), std::string::npos) << r.output;
}

TEST(Vfprobe, FailsOnAFileItCannotOpen)
{
    auto r = ts::runProcess(ts::builtProgram("vfprobe"), {"/nonexistent.avi"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errors.find("cannot open"), std::string::npos);
    EXPECT_EQ(ts::runProcess(ts::builtProgram("vfprobe"), {}).exitCode, 2);
}

}  // namespace
