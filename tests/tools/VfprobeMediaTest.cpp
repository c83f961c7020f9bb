#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The sound's rate a Matroska file states nothing of is its own, measured; where nothing can
// tell it (a sound of a few frames beside a picture that states none either), vfprobe says so
// instead of printing a rate.
TEST(Vfprobe, PrintsTheSoundsOwnRateOrThatItIsUnknown)
{
    struct Case {
        const char* name;
        std::vector<std::string> soundArgs;
        int expected;  // bit/s; 0: unknown
    };
    const Case cases[] = {
        {"AAC at 96 kbit/s", {}, 96000},
        {"a sound of 0.2 s", {"-af", "atrim=end=0.2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts::ClipSpec spec;
        spec.container = "mkv";
        spec.videoCodec = "libx264";
        spec.seconds = 8.0;
        spec.sampleRate = 48000;
        spec.extraArgs = {"-preset", "ultrafast", "-b:a", "96k"};
        spec.extraArgs.insert(spec.extraArgs.end(), c.soundArgs.begin(), c.soundArgs.end());
        auto r = ts::runProcess(ts::builtProgram("vfprobe"), {ts::makeClip(spec).string()});
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        const size_t at = r.output.find("audio 0:");
        ASSERT_NE(at, std::string::npos) << r.output;
        const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
        if (c.expected == 0) {
            EXPECT_NE(line.find("bit rate unknown"), std::string::npos) << line;
            continue;
        }
        const size_t unit = line.rfind(" bit/s");
        ASSERT_NE(unit, std::string::npos) << line;
        const int rate = std::stoi(line.substr(line.rfind(' ', unit - 1) + 1));
        EXPECT_NEAR(rate, c.expected, c.expected / 10) << line;
    }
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
