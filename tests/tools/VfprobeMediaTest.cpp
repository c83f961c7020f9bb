#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/UnknownRates.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// An 8 s Matroska clip with AAC at 96 kbit/s, `soundArgs` added.
std::filesystem::path matroskaClip(const std::vector<std::string>& soundArgs)
{
    ts::ClipSpec spec;
    spec.container = "mkv";
    spec.videoCodec = "libx264";
    spec.seconds = 8.0;
    spec.sampleRate = 48000;
    spec.extraArgs = {"-preset", "ultrafast", "-b:a", "96k"};
    spec.extraArgs.insert(spec.extraArgs.end(), soundArgs.begin(), soundArgs.end());
    return ts::makeClip(spec);
}

// A stream's rate its file states nothing of is its own, measured: a Matroska's sound, the
// picture of a recording written live or cut short, over the whole of it where it opens quietly.
// Where nothing can tell it (a sound of a few frames beside a picture that states none either, a
// picture of a few frames), vfprobe says so instead of printing a rate.
TEST(Vfprobe, PrintsAStreamsOwnRateOrThatItIsUnknown)
{
    struct Case {
        std::string name;
        std::filesystem::path file;
        const char* stream;  // the line's start
        double expected;     // bit/s; 0: unknown
        double tolerance;    // a share of `expected`
    };
    std::vector<Case> cases = {
        {"AAC at 96 kbit/s", matroskaClip({}), "audio 0:", 96000, 0.10},
        {"a sound of 0.2 s", matroskaClip({"-af", "atrim=end=0.2"}), "audio 0:", 0, 0},
        {"a picture a second", ts::liveSlideshow(), "video 0:", 0, 0},
    };
    for (const auto& recording : ts::liveRecordings())
        cases.push_back({recording.name, recording.path, "video 0:", ts::packetsOwnRate(recording.path, true), 0.15});
    // Recordings that open on a still picture, or on black and silence: the rates of the whole.
    for (const auto& recording : ts::quietOpenings()) {
        cases.push_back({recording.name, recording.path, "video 0:", ts::packetsOwnRate(recording.path, true), 0.15});
        cases.push_back({recording.name + ", its sound", recording.path,
                         "audio 0:", ts::packetsOwnRate(recording.path, false), 0.15});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = ts::runProcess(ts::builtProgram("vfprobe"), {c.file.string()});
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        const size_t at = r.output.find(c.stream);
        ASSERT_NE(at, std::string::npos) << r.output;
        const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
        if (c.expected == 0) {
            EXPECT_NE(line.find("bit rate unknown"), std::string::npos) << line;
            continue;
        }
        ASSERT_GT(c.expected, 0.0);
        const size_t unit = line.rfind(" bit/s");
        ASSERT_NE(unit, std::string::npos) << line;
        const int rate = std::stoi(line.substr(line.rfind(' ', unit - 1) + 1));
        EXPECT_NEAR(rate, c.expected, c.expected * c.tolerance) << line;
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
