// Bare video streams (raw H.264, HEVC, MPEG-2: no container, no sound, no times) kept from a
// recording's middle open on pictures that cannot be decoded, up to a whole group of them. Such a
// stream starts with its first picture that decodes and lasts as long as its decodable pictures
// at its rate: so the opening tells its length, and so it converts on one thread and in parallel,
// each of its pictures in its place.
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace bare_stream_kept_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kPsnrFloor = 28.0;
// The pictures a stream opening inside an open group leaves out after its first key frame (an
// MPEG-2 I picture's B pictures, which refer to the group before), which a count of its packets
// cannot tell.
constexpr double kPictureLeeway = 2.0;

// A bare stream of `seconds` of testsrc2 at 320x240 and `rate`, written by `codec` (encoder and
// muxer options), kept from its picture `from` on (counted from 0) as `tail -c` keeps it from
// that picture's first byte. Made once per build.
fs::path keptBareStream(const std::string& name, const std::string& rate, int seconds,
                        const std::vector<std::string>& codec, int from)
{
    const fs::path whole = ts::testMediaDir() / ("bare-" + name);
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     "testsrc2=s=320x240:r=" + rate + ":d=" + std::to_string(seconds)};
    args.insert(args.end(), codec.begin(), codec.end());
    ts::makeOnce(whole, args);
    const fs::path kept = ts::testMediaDir() / ("bare-from-" + std::to_string(from) + "-" + name);
    if (fs::exists(kept)) return kept;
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
    return kept;
}

// The opening's length in ms, as vfprobe reports it.
double openingsLengthMs(const fs::path& source)
{
    const auto run = ts::runProcess(ts::builtProgram("vfprobe"), {source.string()});
    const auto at = run.output.find("video 0: ");
    if (run.exitCode != 0 || at == std::string::npos) return -1.0;
    return std::stod(run.output.substr(at + 9));
}

struct Case {
    const char* name;
    fs::path source;
    double fps;
};

TEST(BareStreamKept, StartsWithItsFirstDecodablePictureAndLastsAsItsPictures)
{
    const std::vector<std::string> h264 = {"-c:v", "libx264", "-preset", "veryfast", "-sc_threshold", "0"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {"raw H.264 kept 60 pictures before its first IDR",
         keptBareStream("g100.h264", "25", 6, with(h264, {"-g", "100", "-f", "h264"}), 40), 25.0},
        {"raw H.264 at 29.97, a 250-picture group kept from its 40th picture",
         keptBareStream("g250-ntsc.h264", "30000/1001", 12, with(h264, {"-g", "250", "-f", "h264"}), 40),
         30000.0 / 1001.0},
        // FFmpeg's first look does not reach its first key frame: the reader finds its format.
        {"raw HEVC at 29.97, a 250-picture group kept from its 40th picture",
         keptBareStream("g250-ntsc.hevc", "30000/1001", 12,
                        {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                         "keyint=250:min-keyint=250:scenecut=0:open-gop=0:log-level=error", "-f", "hevc"},
                        40),
         30000.0 / 1001.0},
        {"raw MPEG-2 kept from its 3rd picture, its first sequence header 47 pictures on",
         keptBareStream("g50.m2v", "25", 6,
                        {"-c:v", "mpeg2video", "-b:v", "2M", "-g", "50", "-bf", "2", "-f", "mpeg2video"}, 3),
         25.0},
        {"raw MPEG-2 at 29.97 kept from its 20th picture",
         keptBareStream("g45-ntsc.m2v", "30000/1001", 6,
                        {"-c:v", "mpeg2video", "-b:v", "2M", "-g", "45", "-bf", "2", "-f", "mpeg2video"}, 20),
         30000.0 / 1001.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the stream shows: its decodable pictures, one after the other at its rate.
        ts::DecodedPictures pictures = ts::decodePictures(c.source.string());
        for (size_t i = 0; i < pictures.times.size(); ++i) pictures.times[i] = double(i) / c.fps;
        const double frameMs = 1000.0 / c.fps;
        const double lengthMs = double(pictures.pictures.size()) * frameMs;
        EXPECT_NEAR(openingsLengthMs(c.source), lengthMs, kPictureLeeway * frameMs + 1.0) << "the opening's length";
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(oneThread ? "one thread" : "parallel");
            ts::TempDir dir;
            const std::string out =
                ts::convertToSmallMp4(c.source, dir.path(), oneThread, {"--fps", std::to_string(c.fps)});
            if (out.empty()) continue;
            const double seconds = std::stod(ts::probeValue(out, "v:0", "duration"));
            EXPECT_NEAR(seconds * 1000.0, lengthMs, kPictureLeeway * frameMs + 1.0) << "the output's length";
            const ts::DecodedPictures shown = ts::decodePictures(out);
            EXPECT_NEAR(double(shown.pictures.size()), double(pictures.pictures.size()), kPictureLeeway);
            const std::vector<size_t> misplaced = ts::misplacedPictures(pictures, shown, c.fps, kPsnrFloor);
            EXPECT_TRUE(misplaced.empty()) << misplaced.size() << " pictures not the source's at their time, the first "
                                           << (misplaced.empty() ? 0 : misplaced.front());
        }
    }
}

}  // namespace bare_stream_kept_media_test
