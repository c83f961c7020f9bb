// Bare video streams (raw H.264, HEVC, MPEG-2: no container, no sound, no times) kept from a
// recording's middle open on pictures that cannot be decoded, up to a whole group of them. Such a
// stream starts with its first picture that decodes and lasts as long as its decodable pictures
// at its rate: so the opening tells its length and rate, and so it converts on one thread and in
// parallel, each of its pictures in its place, from a range's begin and across split files too.
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bare_stream_kept_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kPsnrFloor = 28.0;

// A bare stream of `seconds` of testsrc2 at 320x240 and `rate`, written by `codec` (encoder and
// muxer options), whole and kept from its picture `from` on (counted from 0) as `tail -c` keeps
// it from that picture's first byte. Made once per build.
struct KeptStream {
    fs::path whole;
    fs::path kept;
};
KeptStream keptBareStream(const std::string& name, const std::string& rate, int seconds,
                          const std::vector<std::string>& codec, int from)
{
    const fs::path whole = ts::testMediaDir() / ("bare-" + name);
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     "testsrc2=s=320x240:r=" + rate + ":d=" + std::to_string(seconds)};
    args.insert(args.end(), codec.begin(), codec.end());
    ts::makeOnce(whole, args);
    const fs::path kept = ts::testMediaDir() / ("bare-from-" + std::to_string(from) + "-" + name);
    if (fs::exists(kept)) return {whole, kept};
    const auto packets =
        ts::runProcess("ffprobe", {"-v", "quiet", "-show_entries", "packet=pos", "-of", "csv=p=0", whole.string()});
    std::istringstream lines(packets.output);
    std::string line;
    for (int i = 0; i <= from && std::getline(lines, line);) ++i;
    const size_t at = std::stoull(line);
    // Written beside and renamed, as the tests of one run share it.
    const fs::path part = kept.string() + "." + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
    ts::writeFile(part, ts::readFile(whole).substr(at));
    fs::rename(part, kept);
    return {whole, kept};
}

// The pictures the kept stream holds whole: FFmpeg's decoder gives them from the first key
// picture it shows on (before it, an HEVC decoder shows what it makes of pictures whose
// references were cut away), and they are the whole stream's last ones.
ts::DecodedPictures cleanPictures(const KeptStream& stream)
{
    const auto keys = ts::runProcess(
        "ffprobe", {"-v", "quiet", "-show_entries", "frame=key_frame", "-of", "csv=p=0", stream.kept.string()});
    std::istringstream lines(keys.output);
    size_t shown = 0, first = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || (line[0] != '0' && line[0] != '1')) continue;  // a frame's side data
        if (line[0] == '1' && first == 0) first = shown + 1;
        ++shown;
    }
    ts::DecodedPictures pictures = ts::decodePictures(stream.whole.string());
    const size_t clean = first > 0 ? shown - (first - 1) : 0;
    if (clean > pictures.pictures.size()) throw std::runtime_error("the kept stream shows more than the whole");
    const auto from = std::ptrdiff_t(pictures.pictures.size() - clean);
    pictures.pictures.erase(pictures.pictures.begin(), pictures.pictures.begin() + from);
    pictures.times.erase(pictures.times.begin(), pictures.times.begin() + from);
    return pictures;
}

// The opening's length in ms and rate, as vfprobe reports them.
struct Opening {
    double lengthMs = -1.0;
    double fps = -1.0;
};
Opening opening(const fs::path& source)
{
    const auto run = ts::runProcess(ts::builtProgram("vfprobe"), {source.string()});
    const auto at = run.output.find("video 0: ");
    if (run.exitCode != 0 || at == std::string::npos) return {};
    const std::string line = run.output.substr(at + 9, run.output.find('\n', at) - at - 9);
    const auto fps = line.rfind(" fps");
    const auto from = line.rfind(", ", fps);
    if (fps == std::string::npos || from == std::string::npos) return {std::stod(line), -1.0};
    return {std::stod(line), std::stod(line.substr(from + 2, fps - from - 2))};
}

// The clean pictures from `fromMs` up to `toMs`, timed from the first at `fps`.
ts::DecodedPictures picturesBetween(ts::DecodedPictures pictures, double fps, double fromMs, double toMs)
{
    const auto first = std::ptrdiff_t(std::lround(fromMs * fps / 1000.0));
    const auto end =
        std::min(std::ptrdiff_t(std::lround(toMs * fps / 1000.0)), std::ptrdiff_t(pictures.pictures.size()));
    pictures.pictures = {pictures.pictures.begin() + first, pictures.pictures.begin() + end};
    pictures.times.resize(pictures.pictures.size());
    for (size_t i = 0; i < pictures.times.size(); ++i) pictures.times[i] = double(i) / fps;
    return pictures;
}

// The encoder options of the fixtures' streams.
std::vector<std::string> rawH264(const std::string& group)
{
    return {"-c:v", "libx264", "-preset", "veryfast", "-sc_threshold", "0", "-g", group, "-f", "h264"};
}
std::vector<std::string> rawHevc(const std::string& params)
{
    return {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", params + ":scenecut=0:log-level=error",
            "-f",   "hevc"};
}
std::vector<std::string> rawMpeg2(const std::string& group)
{
    return {"-c:v", "mpeg2video", "-b:v", "2M", "-g", group, "-bf", "2", "-f", "mpeg2video"};
}
KeptStream keptH264() { return keptBareStream("g100.h264", "25", 6, rawH264("100"), 40); }
// From the I picture of its second group, whose two B pictures after it refer to the first group.
KeptStream keptMpeg2OpenGroup() { return keptBareStream("g12.m2v", "25", 6, rawMpeg2("12"), 10); }
KeptStream keptHevc()
{
    return keptBareStream("idr50.hevc", "25", 4, rawHevc("keyint=50:min-keyint=50:bframes=3:open-gop=0"), 10);
}

struct Case {
    const char* name;
    KeptStream source;
    double fps;
};

TEST(BareStreamKept, StartsWithItsFirstDecodablePictureAndLastsAsItsPictures)
{
    const std::vector<Case> cases = {
        {"raw H.264 kept 60 pictures before its first IDR", keptH264(), 25.0},
        {"raw H.264 at 29.97, a 250-picture group kept from its 40th picture",
         keptBareStream("g250-ntsc.h264", "30000/1001", 12, rawH264("250"), 40), 30000.0 / 1001.0},
        // FFmpeg's first look does not reach its first key frame: the reader finds its format.
        {"raw HEVC at 29.97, a 250-picture group kept from its 40th picture",
         keptBareStream("g250-ntsc.hevc", "30000/1001", 12,
                        {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                         "keyint=250:min-keyint=250:scenecut=0:open-gop=0:log-level=error", "-f", "hevc"},
                        40),
         30000.0 / 1001.0},
        {"raw MPEG-2 kept from its 3rd picture, its first sequence header 47 pictures on",
         keptBareStream("g50.m2v", "25", 6, rawMpeg2("50"), 3), 25.0},
        // FFmpeg's look reaches the first key frame: its decoder would show the pictures before it
        // made from missing references, and after it the RASL pictures of an open group.
        {"raw HEVC, open groups of 24 with 8 B-frames, kept from its 2nd picture",
         keptBareStream("open24.hevc", "25", 3, rawHevc("keyint=24:min-keyint=24:bframes=8:rc-lookahead=10"), 1), 25.0},
        {"raw HEVC, IDR groups of 50 with 3 B-frames, kept from its 11th picture", keptHevc(), 25.0},
        // FFmpeg's look guesses 12.5 fps before the sequence header.
        {"raw MPEG-2 kept from its 2nd picture", keptBareStream("g50.m2v", "25", 6, rawMpeg2("50"), 1), 25.0},
        {"raw MPEG-2 at 29.97 kept from its 20th picture",
         keptBareStream("g45-ntsc.m2v", "30000/1001", 6, rawMpeg2("45"), 20), 30000.0 / 1001.0},
        // Its decoder drops an open group's first B pictures, which refer to the group before.
        {"raw MPEG-2 kept from the I picture that opens its second group", keptMpeg2OpenGroup(), 25.0},
        {"raw MPEG-1 at 29.97 kept from the I picture that opens its second group",
         keptBareStream("g15-ntsc.m1v", "30000/1001", 6,
                        {"-c:v", "mpeg1video", "-b:v", "2M", "-g", "15", "-bf", "2", "-f", "mpeg1video"}, 13),
         30000.0 / 1001.0},
        // Before its first VOL header FFmpeg's look stamps its packets at 25 fps: at 60 fps, the
        // first of them after the first picture that decodes.
        {"raw MPEG-4 Part 2 at 60 fps kept from its 13th packet",
         keptBareStream("g12-60.m4v", "60", 4, {"-c:v", "mpeg4", "-b:v", "800k", "-g", "12", "-bf", "2", "-f", "m4v"},
                        12),
         60.0},
        {"raw MPEG-4 Part 2 at 29.97 kept from its 2nd packet",
         keptBareStream("g12-ntsc.m4v", "30000/1001", 4,
                        {"-c:v", "mpeg4", "-b:v", "800k", "-g", "12", "-bf", "2", "-f", "m4v"}, 1),
         30000.0 / 1001.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the stream shows: its clean pictures, one after the other at its rate, each once.
        ts::DecodedPictures pictures = cleanPictures(c.source);
        for (size_t i = 0; i < pictures.times.size(); ++i) pictures.times[i] = double(i) / c.fps;
        const double frameMs = 1000.0 / c.fps;
        const double lengthMs = double(pictures.pictures.size()) * frameMs;
        const Opening opened = opening(c.source.kept);
        EXPECT_NEAR(opened.lengthMs, lengthMs, frameMs / 2) << "the opening's length";
        EXPECT_NEAR(opened.fps, c.fps, 0.001) << "the opening's rate";
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(oneThread ? "one thread" : "parallel");
            ts::TempDir dir;
            const std::string out =
                ts::convertToSmallMp4(c.source.kept, dir.path(), oneThread, {"--fps", std::to_string(c.fps)});
            if (out.empty()) continue;
            const double seconds = std::stod(ts::probeValue(out, "v:0", "duration"));
            EXPECT_NEAR(seconds * 1000.0, lengthMs, frameMs / 2) << "the output's length";
            const ts::DecodedPictures shown = ts::decodePictures(out);
            EXPECT_EQ(shown.pictures.size(), pictures.pictures.size());
            const std::vector<size_t> misplaced = ts::misplacedPictures(pictures, shown, c.fps, kPsnrFloor);
            EXPECT_TRUE(misplaced.empty()) << misplaced.size() << " pictures not the source's at their time, the first "
                                           << (misplaced.empty() ? 0 : misplaced.front());
        }
    }
}

// The pictures before a range's begin are read and dropped, whether or not the stream was kept
// from between key frames: its pictures are counted from its first that decodes.
TEST(BareStreamKept, ARangeGivesThePicturesFromItsBegin)
{
    struct Range {
        const char* name;
        KeptStream source;
        double beginMs, endMs;
    };
    const KeptStream hevc = keptHevc();
    const std::vector<Range> ranges = {
        {"whole raw HEVC", {hevc.whole, hevc.whole}, 2000.0, 3000.0},
        {"raw H.264 kept 60 pictures before its first IDR", keptH264(), 800.0, 1600.0},
        {"raw MPEG-2 kept from the I picture that opens its second group", keptMpeg2OpenGroup(), 2000.0, 4000.0},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.name);
        const ts::DecodedPictures pictures = picturesBetween(cleanPictures(r.source), 25.0, r.beginMs, r.endMs);
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(oneThread ? "one thread" : "parallel");
            ts::TempDir dir;
            const std::string out = ts::convertToSmallMp4(
                r.source.kept, dir.path(), oneThread,
                {"--fps", "25", "--begin", std::to_string(r.beginMs), "--end", std::to_string(r.endMs)});
            if (out.empty()) continue;
            const ts::DecodedPictures shown = ts::decodePictures(out);
            EXPECT_EQ(shown.pictures.size(), pictures.pictures.size());
            const std::vector<size_t> misplaced = ts::misplacedPictures(pictures, shown, 25.0, kPsnrFloor);
            EXPECT_TRUE(misplaced.empty()) << misplaced.size() << " pictures not the range's at their time, the first "
                                           << (misplaced.empty() ? 0 : misplaced.front());
        }
    }
}

// Split into two files by size, a stream read front to back holds each of its pictures once, in
// order, across the files: in the parallel mode as on one thread.
TEST(BareStreamKept, SplitIntoTwoFilesHoldsEveryPictureOnceInOrder)
{
    const std::vector<Case> cases = {
        {"raw H.264 kept 60 pictures before its first IDR", keptH264(), 25.0},
        {"raw HEVC kept from its 11th picture", keptHevc(), 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ts::DecodedPictures pictures = picturesBetween(cleanPictures(c.source), c.fps, 0.0, 1e9);
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(oneThread ? "one thread" : "parallel");
            ts::TempDir dir;
            const fs::path second = dir.path() / "second.mp4";
            // About a second of these pictures a file.
            const std::string out = ts::convertToSmallMp4(
                c.source.kept, dir.path(), oneThread, {"--fps", "25", "--dest", second.string(), "--max-size", "40"});
            if (out.empty()) continue;
            ts::DecodedPictures shown = ts::decodePictures(out);
            const size_t inFirst = shown.pictures.size();
            const ts::DecodedPictures after = ts::decodePictures(second.string());
            EXPECT_GT(inFirst, 0u);
            EXPECT_GT(after.pictures.size(), 0u) << "nothing in the second file";
            shown.pictures.insert(shown.pictures.end(), after.pictures.begin(), after.pictures.end());
            shown.times.resize(shown.pictures.size());
            for (size_t i = 0; i < shown.times.size(); ++i) shown.times[i] = double(i) / c.fps;
            EXPECT_EQ(shown.pictures.size(), pictures.pictures.size());
            const std::vector<size_t> misplaced = ts::misplacedPictures(pictures, shown, c.fps, kPsnrFloor);
            EXPECT_TRUE(misplaced.empty())
                << misplaced.size() << " pictures not the stream's at their place, the first "
                << (misplaced.empty() ? 0 : misplaced.front());
        }
    }
}

}  // namespace bare_stream_kept_media_test
