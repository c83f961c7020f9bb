// Real conversions through qcconv, on one thread and through the parallel pipeline, checked with
// ffprobe and by decoding.
#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace ts = testsupport;

struct Output {
    const char* name;
    std::vector<std::string> args;
    const char* extension;
    std::string formatName;  // contained in ffprobe's format_name
    std::string videoCodec, audioCodec;
    int width, height;
};

const std::vector<Output> kOutputs = {
    {"IpodM4v",
     {"--container", "ipod", "--codec", "h264", "--size", "320x240", "--vbitrate", "768", "--audio", "aac",
      "--codec-set", "AppleCompatible=-1", "--codec-set", "LevelIDC=30"},
     "m4v", "mp4", "h264", "aac", 320, 240},
    {"PspMp4",
     {"--container", "psp", "--codec", "h264", "--size", "368x208", "--vbitrate", "768", "--audio", "aac", "--rate",
      "48000", "--codec-set", "LevelIDC=30"},
     "mp4", "mp4", "h264", "aac", 368, 208},
    {"XvidAvi",
     {"--container", "avi", "--codec", "mpeg4", "--size", "320x240", "--vbitrate", "1200", "--audio", "mp3"},
     "avi", "avi", "mpeg4", "mp3", 320, 240},
    {"ThreeGppAmr",
     {"--container", "3gp", "--codec", "mpeg4", "--size", "176x144", "--vbitrate", "200", "--audio", "amr", "--abitrate",
      "12.2", "--rate", "8000", "--channels", "1"},
     "3gp", "3gp", "mpeg4", "amr_nb", 176, 144},
    {"Wmv",
     {"--container", "wmv", "--size", "320x240", "--vbitrate", "800", "--audio", "wma", "--rate", "44100"},
     "wmv", "asf", "wmv2", "wmav2", 320, 240},
};

struct QcconvRun {
    int exitCode;
    std::vector<std::string> events;
};

QcconvRun qcconv(const std::vector<std::string>& args)
{
    auto result = ts::runProcess(ts::builtProgram("qcconv"), args);
    QcconvRun run{result.exitCode, {}};
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) run.events.push_back(line);
    if (result.exitCode != 0) ADD_FAILURE() << result.errors << result.output;
    return run;
}

double durationOf(const std::string& file) { return std::stod(ts::probeValue(file, "", "duration")); }

void expectPlayable(const std::string& file, const Output& o, double seconds, double tolerance)
{
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_NE(ts::probeValue(file, "", "format_name").find(o.formatName), std::string::npos) << file;
    EXPECT_EQ(ts::probeValue(file, "v:0", "codec_name"), o.videoCodec) << file;
    EXPECT_EQ(ts::probeValue(file, "a:0", "codec_name"), o.audioCodec) << file;
    EXPECT_EQ(ts::probeValue(file, "v:0", "width"), std::to_string(o.width)) << file;
    EXPECT_EQ(ts::probeValue(file, "v:0", "height"), std::to_string(o.height)) << file;
    EXPECT_NEAR(durationOf(file), seconds, tolerance) << file;
    EXPECT_EQ(ts::decodeErrors(file), "") << file;
}

std::filesystem::path clip(double seconds)
{
    ts::ClipSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.seconds = seconds;
    spec.videoCodec = "libx264";
    spec.audioCodec = "aac";
    spec.container = "mp4";
    return ts::makeClip(spec);
}

// The temporary folder of the parallel pipeline, with the separator the program adds.
std::vector<std::string> parallel(const ts::TempDir& dir)
{
    std::filesystem::create_directory(dir / "temp");
    return {"--threads", "2", "--temp", (dir / "temp").string() + "/"};
}

void convertClip(const Output& o, const std::vector<std::string>& mode)
{
    ts::TempDir dir;
    const std::string out = (dir / (std::string("clip.") + o.extension)).string();
    std::vector<std::string> args = {"--source", clip(4.0).string(), "--dest", out};
    args.insert(args.end(), o.args.begin(), o.args.end());
    args.insert(args.end(), mode.begin(), mode.end());
    QcconvRun run = qcconv(args);
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "OnStop 0");
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "OnNewDestinationFile 0"), 1);
    expectPlayable(out, o, 4.0, 0.15);
}

void convertDvdTitle(const Output& o, const std::vector<std::string>& mode)
{
    ts::TempDir dir;
    const std::string out = (dir / (std::string("dvd.") + o.extension)).string();
    // Video track 2 is the disc's second title, 6 s with a subtitle stream, burnt into the picture.
    std::vector<std::string> args = {"--source",      ts::makeDvdFolder().string(), "--dest", out,
                                     "--video-track", "2", "--subpicture", "0"};
    args.insert(args.end(), o.args.begin(), o.args.end());
    args.insert(args.end(), mode.begin(), mode.end());
    QcconvRun run = qcconv(args);
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "OnStop 0");
    expectPlayable(out, o, 6.0, 0.2);
}

class Outputs : public ::testing::TestWithParam<Output> {};

TEST_P(Outputs, AClipConvertsToAPlayableFile) { convertClip(GetParam(), {}); }

TEST_P(Outputs, ADvdTitleConvertsToAPlayableFile) { convertDvdTitle(GetParam(), {}); }

// The same outputs through the parallel pipeline: its part files leave nothing behind.
class ParallelOutputs : public ::testing::TestWithParam<Output> {};

TEST_P(ParallelOutputs, AClipConvertsToAPlayableFile)
{
    ts::TempDir dir;
    convertClip(GetParam(), parallel(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "temp"));
}

TEST_P(ParallelOutputs, ADvdTitleConvertsToAPlayableFile)
{
    ts::TempDir dir;
    convertDvdTitle(GetParam(), parallel(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "temp"));
}

INSTANTIATE_TEST_SUITE_P(Converter, Outputs, ::testing::ValuesIn(kOutputs),
                         [](const auto& param) { return std::string(param.param.name); });
INSTANTIATE_TEST_SUITE_P(Converter, ParallelOutputs, ::testing::ValuesIn(kOutputs),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SingleThreadConversion, ARangeOfTenSeconds)
{
    ts::TempDir dir;
    const std::string out = (dir / "range.m4v").string();
    const Output& o = kOutputs[0];
    std::vector<std::string> args = {"--source", clip(20.0).string(), "--dest", out, "--begin", "5000", "--end", "15000"};
    args.insert(args.end(), o.args.begin(), o.args.end());
    QcconvRun run = qcconv(args);
    EXPECT_EQ(run.events.back(), "OnStop 0");
    expectPlayable(out, o, 10.0, 0.15);
    // Progress counts over the range and never passes 10000.
    int last = -1;
    for (const auto& e : run.events)
        if (e.rfind("OnProcess ", 0) == 0) {
            int p = std::stoi(e.substr(10));
            EXPECT_GT(p, last);
            EXPECT_LE(p, 10000);
            last = p;
        }
    EXPECT_EQ(last, 10000);
}

// The parallel pipeline changes files only between parts, so it must cut parts small enough
// for a limit far below a minute of video.
TEST(SingleThreadConversion, SplitIntoTwoFilesUnderASizeLimit)
{
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "parallel");
        ts::TempDir dir;
        const std::string first = (dir / "part1.avi").string(), second = (dir / "part2.avi").string();
        const Output& o = kOutputs[2];
        // 1200 + 128 kbit/s and the overhead fill 1000 KB in about 6 s of the 12 s clip.
        std::vector<std::string> args = {"--source", clip(12.0).string(), "--dest", first, "--dest", second,
                                         "--max-size", "1000"};
        args.insert(args.end(), o.args.begin(), o.args.end());
        if (!oneThread) {
            auto mode = parallel(dir);
            args.insert(args.end(), mode.begin(), mode.end());
        }
        QcconvRun run = qcconv(args);
        EXPECT_EQ(run.events.back(), "OnStop 0");
        EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "OnNewDestinationFile 1"), 1);
        ASSERT_TRUE(std::filesystem::exists(second));
        const double d1 = durationOf(first), d2 = durationOf(second);
        EXPECT_NEAR(d1 + d2, 12.0, 0.3);
        // One thread estimates the size from the rates; the pipeline knows its parts' sizes.
        if (oneThread) EXPECT_NEAR(d1, 6.0, 1.0);
        else EXPECT_LE(std::filesystem::file_size(first), 1000u * 1024u);
        for (const auto& file : {first, second}) expectPlayable(file, o, file == first ? d1 : d2, 0.01);
        auto key = ts::runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "frame=key_frame", "-read_intervals", "%+#1", "-of", "csv=p=0", second});
        EXPECT_EQ(key.output.substr(0, 1), "1") << "the second file starts with a keyframe";
    }
}

// Stopped from inside the progress handler, as the program's Stop button does.
TEST(SingleThreadConversion, AStopInTheMiddleLeavesAPlayableFile)
{
    ts::TempDir dir;
    const std::string out = (dir / "stopped.m4v").string();
    const Output& o = kOutputs[0];
    std::vector<std::string> args = {"--source", clip(60.0).string(), "--dest", out, "--stop-at-progress", "3000"};
    args.insert(args.end(), o.args.begin(), o.args.end());
    QcconvRun run = qcconv(args);
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "Stop") << "no event after Stop";
    for (const auto& e : run.events) EXPECT_EQ(e.rfind("OnStop", 0), std::string::npos);
    const double seconds = durationOf(out);
    EXPECT_GT(seconds, 17.0);
    EXPECT_LT(seconds, 30.0);
    expectPlayable(out, o, seconds, 0.01);
}

}  // namespace
