// Real conversions through qcconv, on one thread and through the parallel pipeline, checked with
// ffprobe and by decoding.
#include "tests/platform/media/WriterFixtures.h"
#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

namespace single_thread_conversion_media_test {

namespace ts = testsupport;

// One output profile: the qcconv options that select it, followed by what ffprobe must report for
// the file it produces. It is the parameter of both parameterised suites, and several tests pick a
// profile by its index in kOutputs.
struct Output {
    // Becomes the suffix of each generated test name through the naming lambdas, so it must be
    // unique and made only of letters, digits and underscores, as gtest requires of parameter
    // names.
    const char* name;
    std::vector<std::string> args;
    // Written without the dot; the helpers join it to "clip." or "dvd." to name the destination.
    const char* extension;
    // Matched as a substring because ffprobe reports one demuxer under several comma-separated
    // names, such as the list that starts with "mov,mp4".
    std::string formatName;  // contained in ffprobe's format_name
    // Compared exactly with codec_name of the first video and first audio stream.
    std::string videoCodec, audioCodec;
    // Compared as decimal strings with the first video stream's width and height, so they must
    // agree with the profile's --size.
    int width, height;
};

// Order matters: index 0 (IpodM4v) is the default profile for most single tests, and index 2
// (XvidAvi) carries the 1200 kbit/s video rate behind the size-limit test's arithmetic. Wmv names
// no --codec and expects wmv2 and wmav2 from the container's defaults.
const std::vector<Output> kOutputs = {
    {"IpodM4v",
     {"--container", "ipod", "--codec", "h264", "--size", "320x240", "--vbitrate", "768", "--audio", "aac",
      "--codec-set", "AppleCompatible=-1", "--codec-set", "LevelIDC=30"},
     "m4v",
     "mp4",
     "h264",
     "aac",
     320,
     240},
    {"PspMp4",
     {"--container", "psp", "--codec", "h264", "--size", "368x208", "--vbitrate", "768", "--audio", "aac", "--rate",
      "48000", "--codec-set", "LevelIDC=30"},
     "mp4",
     "mp4",
     "h264",
     "aac",
     368,
     208},
    {"XvidAvi",
     {"--container", "avi", "--codec", "mpeg4", "--size", "320x240", "--vbitrate", "1200", "--audio", "mp3"},
     "avi",
     "avi",
     "mpeg4",
     "mp3",
     320,
     240},
    {"ThreeGppAmr",
     {"--container", "3gp", "--codec", "mpeg4", "--size", "176x144", "--vbitrate", "200", "--audio", "amr",
      "--abitrate", "12.2", "--rate", "8000", "--channels", "1"},
     "3gp",
     "3gp",
     "mpeg4",
     "amr_nb",
     176,
     144},
    {"Wmv",
     {"--container", "wmv", "--size", "320x240", "--vbitrate", "800", "--audio", "wma", "--rate", "44100"},
     "wmv",
     "asf",
     "wmv2",
     "wmav2",
     320,
     240},
};

// A finished qcconv run: its exit code and its standard output cut into lines, each line one event
// such as "OnStop 0" or "OnProcess 2500". Standard error is not kept.
struct QcconvRun {
    int exitCode;
    std::vector<std::string> events;
};

// Records a non-fatal failure on a non-zero exit but still returns the events, so callers go on to
// check them and should test for an empty list before reading its last element.
QcconvRun qcconv(const std::vector<std::string>& args)
{
    auto result = ts::runProcess(ts::builtProgram("qcconv"), args);
    QcconvRun run{result.exitCode, {}};
    std::istringstream lines(result.output);
    // std::getline splits on newlines and yields no empty element after a trailing newline, so
    // events.back() is the last line actually printed.
    for (std::string line; std::getline(lines, line);) run.events.push_back(line);
    if (result.exitCode != 0) ADD_FAILURE() << result.errors << result.output;
    return run;
}

// An empty stream selector reads the container-level duration; if the probed text is not a number,
// std::stod throws and the test fails on the exception.
double durationOf(const std::string& file) { return std::stod(ts::probeValue(file, "", "duration")); }

// Checks container, both codecs, picture size, duration within the tolerance and an error-free
// decode. The ASSERT on existence returns only from this helper, so the calling test goes on after
// it.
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

// A 640x480 H.264 and AAC MP4 of the given length, larger than every profile's size, so each
// conversion also scales down.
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
    // create_directory only returns false when the folder already exists, so the temporary folder
    // can be prepared more than once under one TempDir.
    std::filesystem::create_directory(dir / "temp");
    return {"--threads", "2", "--temp", (dir / "temp").string() + "/"};
}

// Arguments go source and destination first, then the profile, then the mode, so the parallel
// options always follow the profile's. Exactly one "OnNewDestinationFile 0" means the single
// destination is opened once, even when the pipeline assembles it from parts.
void convertClip(const Output& o, const std::vector<std::string>& mode)
{
    ts::TempDir dir;
    // The destination lives in this helper's own TempDir and is removed when the helper returns;
    // the parallel temporary folder belongs to the caller's TempDir, so the caller can inspect it
    // afterwards.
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

// Unlike convertClip, this does not count destination-file events, and it allows 0.2 s of slack on
// the 6 s title instead of 0.15 s on a 4 s clip.
void convertDvdTitle(const Output& o, const std::vector<std::string>& mode)
{
    ts::TempDir dir;
    const std::string out = (dir / (std::string("dvd.") + o.extension)).string();
    // Video track 2 is the disc's second title, 6 s with a subtitle stream, burnt into the picture.
    std::vector<std::string> args = {
        "--source", ts::makeDvdFolder().string(), "--dest", out, "--video-track", "2", "--subpicture", "0"};
    args.insert(args.end(), o.args.begin(), o.args.end());
    args.insert(args.end(), mode.begin(), mode.end());
    QcconvRun run = qcconv(args);
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "OnStop 0");
    expectPlayable(out, o, 6.0, 0.2);
}

// A stateless fixture: each TEST_P runs once for each entry of kOutputs.
class Outputs : public ::testing::TestWithParam<Output> {};

TEST_P(Outputs, AClipConvertsToAPlayableFile) { convertClip(GetParam(), {}); }

TEST_P(Outputs, ADvdTitleConvertsToAPlayableFile) { convertDvdTitle(GetParam(), {}); }

// The same outputs through the parallel pipeline: its part files leave nothing behind.
class ParallelOutputs : public ::testing::TestWithParam<Output> {};

// The caller's TempDir holds the temporary folder, so it outlives convertClip and is_empty then
// checks that every part file was removed.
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

// Without a folder named, the pipeline puts its parts in the system's temporary folder and
// leaves nothing there.
TEST(ParallelConversion, WithoutATemporaryFolderUsesTheSystemOne)
{
    // TMPDIR is pointed at a folder inside the test's TempDir, so whatever the pipeline leaves in
    // the system temporary folder shows up as a non-empty "tmp".
    ts::TempDir dir;
    std::filesystem::create_directory(dir / "tmp");
    const std::string source = clip(4.0).string();
    // The pointer from getenv may be invalidated by setenv, so the old value is copied into a
    // string before TMPDIR is changed.
    const char* before = std::getenv("TMPDIR");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    const Output& o = kOutputs[0];
    const std::string out = (dir / (std::string("clip.") + o.extension)).string();
    // "--threads 2" without "--temp" chooses the parallel pipeline with no folder named.
    std::vector<std::string> args = {"--source", source, "--dest", out, "--threads", "2"};
    args.insert(args.end(), o.args.begin(), o.args.end());
    QcconvRun run = qcconv(args);
    // The old TMPDIR is restored before any ASSERT can return, so a failed check cannot leave the
    // process pointing into a folder that TempDir deletes.
    if (saved) ::setenv("TMPDIR", saved->c_str(), 1);
    else ::unsetenv("TMPDIR");
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "OnStop 0");
    expectPlayable(out, o, 4.0, 0.15);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
}

// The lambda takes the test name from the profile's name, giving names such as
// Converter/Outputs.AClipConvertsToAPlayableFile/IpodM4v.
INSTANTIATE_TEST_SUITE_P(Converter, Outputs, ::testing::ValuesIn(kOutputs),
                         [](const auto& param) { return std::string(param.param.name); });
INSTANTIATE_TEST_SUITE_P(Converter, ParallelOutputs, ::testing::ValuesIn(kOutputs),
                         [](const auto& param) { return std::string(param.param.name); });

// --begin and --end are in milliseconds: 5000 to 15000 of a 20 s clip leaves 10 s, which is the
// expected duration.
TEST(SingleThreadConversion, ARangeOfTenSeconds)
{
    ts::TempDir dir;
    const std::string out = (dir / "range.m4v").string();
    const Output& o = kOutputs[0];
    std::vector<std::string> args = {"--source", clip(20.0).string(), "--dest", out, "--begin", "5000", "--end",
                                     "15000"};
    args.insert(args.end(), o.args.begin(), o.args.end());
    QcconvRun run = qcconv(args);
    EXPECT_EQ(run.events.back(), "OnStop 0");
    expectPlayable(out, o, 10.0, 0.15);
    // Progress counts over the range and never passes 10000.
    int last = -1;
    // rfind with position 0 is a prefix test, and substr(10) skips the ten characters of
    // "OnProcess " to reach the number.
    for (const auto& e : run.events)
        if (e.rfind("OnProcess ", 0) == 0) {
            int p = std::stoi(e.substr(10));
            EXPECT_GT(p, last);
            EXPECT_LE(p, 10000);
            last = p;
        }
    // The last progress must be exactly 10000; with no OnProcess event at all, last stays at -1
    // and this fails.
    EXPECT_EQ(last, 10000);
}

// The parallel pipeline changes files only between parts, so it must cut parts small enough
// for a limit far below a minute of video.
TEST(SingleThreadConversion, SplitIntoTwoFilesUnderASizeLimit)
{
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "parallel");
        ts::TempDir dir;
        // Two --dest options give qcconv a second file to move to once the first reaches
        // --max-size.
        const std::string first = (dir / "part1.avi").string(), second = (dir / "part2.avi").string();
        const Output& o = kOutputs[2];
        // 1200 + 128 kbit/s and the overhead fill 1000 KB in about 6 s of the 12 s clip.
        std::vector<std::string> args = {"--source", clip(12.0).string(), "--dest", first, "--dest",
                                         second,     "--max-size",        "1000"};
        args.insert(args.end(), o.args.begin(), o.args.end());
        if (!oneThread) {
            auto mode = parallel(dir);
            args.insert(args.end(), mode.begin(), mode.end());
        }
        QcconvRun run = qcconv(args);
        EXPECT_EQ(run.events.back(), "OnStop 0");
        // Exactly one "OnNewDestinationFile 1" means a single switch to the second file.
        EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "OnNewDestinationFile 1"), 1);
        ASSERT_TRUE(std::filesystem::exists(second));
        const double d1 = durationOf(first), d2 = durationOf(second);
        // Worked number for the limit: 1328 kbit/s is about 166 KB/s, and 1000 KB / 166 KB/s is
        // about 6.0 s. The sum of both durations must stay within 0.3 s of the clip's 12 s.
        EXPECT_NEAR(d1 + d2, 12.0, 0.3);
        // One thread estimates the size from the rates; the pipeline knows its parts' sizes.
        if (oneThread) {
            EXPECT_NEAR(d1, 6.0, 1.0);
        } else {
            // The limit is taken as 1000 units of 1024 bytes; the unsigned literals compare with
            // file_size's unsigned result without a sign mismatch.
            EXPECT_LE(std::filesystem::file_size(first), 1000u * 1024u);
        }
        // Each file's own measured duration with 0.01 s of slack leaves only container, codecs,
        // size and decoding to check here.
        for (const auto& file : {first, second}) expectPlayable(file, o, file == first ? d1 : d2, 0.01);
        // -read_intervals "%+#1" reads only the first frame, and csv=p=0 prints just its key_frame
        // flag, "1" for a key frame. An empty output gives an empty substring and fails the check
        // without throwing.
        auto key = ts::runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "frame=key_frame", "-read_intervals", "%+#1", "-of", "csv=p=0", second});
        EXPECT_EQ(key.output.substr(0, 1), "1") << "the second file starts with a keyframe";
    }
}

// Mean brightness of the top and bottom halves of the output's 10th picture.
std::pair<double, double> topAndBottom(const std::string& file, int width, int height)
{
    // The select filter counts pictures from zero, and gray rawvideo gives one byte per pixel,
    // rows from top to bottom.
    auto grey = ts::runProcess("ffmpeg", {"-v", "error", "-i", file, "-vf", "select=eq(n\\,10)", "-frames:v", "1", "-f",
                                          "rawvideo", "-pix_fmt", "gray", "-"});
    // Any other byte count, including no picture at all, returns -1 for both halves, which fails
    // the caller's top > 200 check.
    if (grey.output.size() != size_t(width) * size_t(height)) return {-1, -1};
    double top = 0, bottom = 0;
    for (size_t i = 0; i < grey.output.size(); ++i)
        (i < grey.output.size() / 2 ? top : bottom) += uint8_t(grey.output[i]);
    const double half = double(grey.output.size()) / 2;
    return {top / half, bottom / half};
}

// Writes into the first track header (the video's) the matrix that turns the picture by 90
// degrees clockwise on display, as a phone held upright records it.
void turnOnDisplay(const std::filesystem::path& file)
{
    // The first "tkhd" in the file is taken to be the video track's header.
    std::string bytes = ts::readFile(file);
    const size_t tkhd = bytes.find("tkhd");
    ASSERT_NE(tkhd, std::string::npos);
    // Offsets are counted from the box type: 4 bytes of type, 4 of version and flags, then 32
    // bytes of times, track ID and duration for version 1 or 20 for version 0, then 16 bytes of
    // reserved space, layer, group and volume, giving 56 or 44.
    const size_t matrix = tkhd + (bytes[tkhd + 4] == 1 ? 56 : 44);
    const uint32_t height = 96;
    // The nine matrix entries in file order, a b u c d v x y w: a, b, c, d, x and y are 16.16
    // fixed point, and u, v and w are 2.30. So b is 1.0, c is 0xFFFF0000 or -1.0, x is 96.0, the
    // stored picture's height, and w is 0x40000000 or 1.0.
    const uint32_t values[9] = {0, 0x00010000, 0, 0xFFFF0000, 0, 0, height << 16, 0, 0x40000000};
    for (int i = 0; i < 9; ++i)
        for (int b = 0; b < 4; ++b) bytes[matrix + size_t(i) * 4 + size_t(b)] = char(values[i] >> (24 - 8 * b));
    // Only 36 bytes are overwritten in place, so the file's size and box layout are unchanged.
    ts::writeFile(file, bytes);
}

// A portrait phone video is stored landscape with a display matrix that turns it: the output
// shows it upright, as players do (its white top half on top).
TEST(SingleThreadConversion, APictureTurnedByItsDisplayMatrixComesOutUpright)
{
    // The source is drawn upright at 96x160 with a white top half, then transposed
    // counter-clockwise, so it is stored 160x96 with the white half on the left.
    const auto stored = ts::testMediaDir() / "portrait-stored-landscape.mp4";
    ts::makeOnce(stored, {"-f", "lavfi", "-i",
                          "color=black:size=96x160:rate=25,drawbox=x=0:y=0:w=96:h=80:color=white:t=fill,"
                          "transpose=cclock",
                          "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "2", "-c:v", "libx264",
                          "-preset", "ultrafast", "-c:a", "aac"});
    ts::TempDir media;
    const auto source = media / "portrait.mp4";
    // The cached fixture is copied so that only the copy gets the edited matrix.
    std::filesystem::copy_file(stored, source);
    turnOnDisplay(source);
    // A stream width of 160 confirms that the matrix changed only how the picture is shown, not
    // how it is stored.
    ASSERT_EQ(ts::probeValue(source.string(), "v:0", "width"), "160") << "stored landscape";
    const Output& o = kOutputs[0];
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "parallel");
        ts::TempDir dir;
        const std::string out = (dir / "upright.m4v").string();
        std::vector<std::string> args = {"--source", source.string(), "--dest", out};
        args.insert(args.end(), o.args.begin(), o.args.end());
        if (!oneThread) {
            auto mode = parallel(dir);
            args.insert(args.end(), mode.begin(), mode.end());
        }
        QcconvRun run = qcconv(args);
        EXPECT_EQ(run.events.back(), "OnStop 0");
        // The profile's 320x240 output size is the size topAndBottom expects; a bright top and a
        // dark bottom out of 0 to 255 show the white half landed on top.
        auto [top, bottom] = topAndBottom(out, o.width, o.height);
        EXPECT_GT(top, 200) << "top " << top << ", bottom " << bottom;
        EXPECT_LT(bottom, 60) << "top " << top << ", bottom " << bottom;
    }
}

// Values the encoders cannot take are snapped to the nearest they can, or refused, and qcconv
// says which: never a silent replacement. A video of no rate is refused with the arguments, and a
// range beginning before the source by the converter, alike in both modes and writing nothing.
TEST(SingleThreadConversion, ValuesTheEncodersCannotTakeAreSnappedOrRefusedAndShown)
{
    // Each case names the text that must appear in stdout or stderr together and the expected exit
    // code: 0 for a snapped value, 2 for a refused argument.
    const Output& o = kOutputs[0];
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* shown;
        int exitCode;
    } cases[] = {
        {"sample rate of 12345 Hz", {"--rate", "12345"}, "Audio: aac 12000 Hz 2 channels 128000 bit/s", 0},
        {"video bitrate of 0", {"--vbitrate", "0"}, "bad value for --vbitrate: 0", 2},
        {"a range beginning 2 s before the source's start",
         {"--begin", "-2000", "--end", "2000"},
         "the converter refused the range as a bad argument (E_INVALIDARG)",
         2},
    };
    for (bool oneThread : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const std::string out = (dir / "out.m4v").string();
            std::vector<std::string> args = {"--source", clip(4.0).string(), "--dest", out};
            args.insert(args.end(), o.args.begin(), o.args.end());
            // The case's options come after the profile's, so an option such as --vbitrate appears
            // twice with the case's value last.
            args.insert(args.end(), c.args.begin(), c.args.end());
            if (!oneThread) {
                auto mode = parallel(dir);
                args.insert(args.end(), mode.begin(), mode.end());
            }
            auto result = ts::runProcess(ts::builtProgram("qcconv"), args);
            EXPECT_NE((result.output + result.errors).find(c.shown), std::string::npos) << result.output;
            EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
            // Only the snapped case writes a file, and its audio must carry the snapped rate;
            // every refused case must leave the destination absent.
            if (c.exitCode == 0) {
                EXPECT_EQ(ts::probeValue(out, "a:0", "sample_rate"), "12000");
            } else {
                EXPECT_FALSE(std::filesystem::exists(out)) << "a refused run wrote its destination";
            }
        }
    }
}

// A title, audio stream or subpicture the source lacks is refused, never replaced by another.
TEST(SingleThreadConversion, AMissingTitleStreamOrSubpictureIsRefused)
{
    struct Case {
        const char* name;
        bool dvd;
        std::vector<std::string> args;
    } cases[] = {
        {"DVD title 9 of 2", true, {"--video-track", "9"}},
        {"subpicture 3 of title 2", true, {"--video-track", "2", "--subpicture", "3"}},
        {"audio stream 4 of a DVD title with 2", true, {"--video-track", "2", "--audio-stream", "4"}},
        {"audio stream 1 of a file with 1", false, {"--audio-stream", "1"}},
        {"video track 1 of a file with 1", false, {"--video-track", "1"}},
    };
    const Output& o = kOutputs[0];
    for (bool oneThread : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const std::string out = (dir / "out.m4v").string();
            std::vector<std::string> args = {"--source", c.dvd ? ts::makeDvdFolder().string() : clip(4.0).string(),
                                             "--dest", out};
            // Here the case's track options come before the profile's; every case expects exit
            // code 1 and a stop with code 5 followed by a message.
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.insert(args.end(), o.args.begin(), o.args.end());
            if (!oneThread) {
                auto mode = parallel(dir);
                args.insert(args.end(), mode.begin(), mode.end());
            }
            auto result = ts::runProcess(ts::builtProgram("qcconv"), args);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.output.find("OnStop 5: "), std::string::npos) << result.output;
        }
    }
}

// A source with sound and no video is told so, not sent looking for a title or stream; one of a
// single DV frame is told it is too short, not that a range it was never given starts too late.
TEST(SingleThreadConversion, ASourceWithoutVideoOrTooShortToConvertIsToldSo)
{
    // A spec with no video codec in an M4A container, expected to stop with code 3.
    ts::ClipSpec soundOnly;
    soundOnly.videoCodec = "";
    soundOnly.seconds = 3.0;
    soundOnly.container = "m4a";
    ts::ClipSpec oneFrame;
    oneFrame.width = 720;
    oneFrame.height = 576;
    // 0.04 s of PAL-sized DV at 25 frames per second is one frame, expected to stop with code 6.
    oneFrame.seconds = 0.04;
    oneFrame.videoCodec = "dvvideo";
    oneFrame.audioCodec = "";
    oneFrame.container = "dv";
    oneFrame.extraArgs = {"-pix_fmt", "yuv420p"};
    const struct {
        ts::ClipSpec spec;
        const char* stop;
    } cases[] = {{soundOnly, "OnStop 3: the source has no video"}, {oneFrame, "OnStop 6: the source is too short"}};
    const Output& o = kOutputs[0];
    for (const auto& c : cases) {
        // Each source is built once and used by both modes.
        const std::string source = ts::makeClip(c.spec).string();
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(source + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const std::string out = (dir / "out.m4v").string();
            std::vector<std::string> args = {"--source", source, "--dest", out};
            args.insert(args.end(), o.args.begin(), o.args.end());
            if (!oneThread) {
                auto mode = parallel(dir);
                args.insert(args.end(), mode.begin(), mode.end());
            }
            auto result = ts::runProcess(ts::builtProgram("qcconv"), args);
            EXPECT_EQ(result.exitCode, 1) << result.output;
            EXPECT_NE(result.output.find(c.stop), std::string::npos) << result.output;
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

// A destination whose disk fills up during the run: the run fails and takes its partial file
// with it, so the disk is as free as before, in both modes.
TEST(SingleThreadConversion, AFullDiskFailsTheRunAndLeavesNoPartialFile)
{
    ts::ClipSpec spec;
    spec.seconds = 6.0;
    const std::string source = ts::makeClip(spec).string();
    const Output& o = kOutputs[0];
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "parallel");
        ts::TempDir dir;
        // The tmpfs mounted at "small" is the destination disk; GTEST_SKIP returns from the whole
        // test, so without root neither mode runs.
        writertest::TmpfsMount disk(dir / "small");
        if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
        std::vector<std::string> args = {"--source", source, "--dest", (dir / "small" / "out.m4v").string()};
        args.insert(args.end(), o.args.begin(), o.args.end());
        // 3000 kbit/s over 6 s is 18000 kbit, about 2250 KB of video alone.
        args.insert(args.end(), {"--vbitrate", "3000"});  // 2 MB, more than the disk holds
        if (!oneThread) {
            auto mode = parallel(dir);
            args.insert(args.end(), mode.begin(), mode.end());
        }
        auto result = ts::runProcess(ts::builtProgram("qcconv"), args);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find("OnStop 11: "), std::string::npos) << result.output;
        // An empty mount point shows the partial destination was deleted; in parallel mode the
        // part files sit in "temp", outside the mount.
        EXPECT_TRUE(std::filesystem::is_empty(dir / "small")) << "a partial file holds the disk";
    }
}

// Stopped from inside the progress handler, as the program's Stop button does.
TEST(SingleThreadConversion, AStopInTheMiddleLeavesAPlayableFile)
{
    ts::TempDir dir;
    const std::string out = (dir / "stopped.m4v").string();
    const Output& o = kOutputs[0];
    // Progress runs to 10000, so 3000 is 30 percent: 0.3 of 60 s is 18 s, inside the accepted
    // range of 17 to 30 s.
    std::vector<std::string> args = {"--source", clip(60.0).string(), "--dest", out, "--stop-at-progress", "3000"};
    args.insert(args.end(), o.args.begin(), o.args.end());
    QcconvRun run = qcconv(args);
    ASSERT_FALSE(run.events.empty());
    // The last line must be "Stop", and no line may start with "OnStop", since rfind at position 0
    // finds only a prefix.
    EXPECT_EQ(run.events.back(), "Stop") << "no event after Stop";
    for (const auto& e : run.events) EXPECT_EQ(e.rfind("OnStop", 0), std::string::npos);
    const double seconds = durationOf(out);
    EXPECT_GT(seconds, 17.0);
    EXPECT_LT(seconds, 30.0);
    // Checking the file against its own measured duration leaves only format, codecs, size and a
    // clean decode to verify.
    expectPlayable(out, o, seconds, 0.01);
}

}  // namespace single_thread_conversion_media_test
