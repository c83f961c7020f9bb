// AVI keeps no presentation times: a picture's time is its place among the chunks. With
// B-frames, DivX's packed ones above all, the decoder holds pictures back, and a reader that
// takes the time of the chunk a picture came out at shows every picture late. A flash-and-beep
// clip in AVI with packed B-frames, plain B-frames, H.264 B-frames and none, converted from its
// start and from a range starting between sync points, on one thread and in parallel: each
// beep within a frame of its flash, the source's pictures at their times, and its whole length.
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace avi_bframes_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kFrame = 1.0 / 25;
constexpr int kSeconds = 6;
// No sync point here: decoding starts before the range, as at a slice of the parallel pipeline.
constexpr double kRangeBegin = 2.6;
constexpr double kPsnrFloor = 28.0;

struct Kind {
    const char* name;
    std::vector<std::string> video;  // ffmpeg's output options for the picture
};

// FFmpeg passes its Xvid encoder's lag on as gaps between the packets' times, which its AVI
// muxer stores as dropped frames: the pictures would trail the sound from the second on.
// Numbered in order, the packets put picture n in chunk n, in sync as the clip was made.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"Packed", {"-c:v", "libxvid", "-bf", "2", "-bsf:v", "setts=dts=N:pts=N"}},
        {"Unpacked", {"-c:v", "mpeg4", "-bf", "2", "-vtag", "XVID"}},
        {"H264", {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "3"}},
        {"NoBFrames", {"-c:v", "libxvid", "-bf", "0", "-bsf:v", "setts=dts=N:pts=N"}},
    };
    return all;
}

fs::path flashAndBeepAvi(const Kind& kind)
{
    const fs::path path = ts::testMediaDir() / (std::string("flash-and-beep-") + kind.name + ".avi");
    std::vector<std::string> args = ts::flashAndBeepInputs("testsrc2=s=160x120:r=25,lutyuv=y=val*0.3", 22050);
    args.insert(args.end(), kind.video.begin(), kind.video.end());
    args.insert(args.end(), {"-t", std::to_string(kSeconds), "-c:a", "pcm_s16le"});
    ts::makeOnce(path, args);
    return path;
}

struct AviCase {
    size_t kind;
    bool oneThread;
};

class AviBFrames : public ::testing::TestWithParam<AviCase> {};

TEST_P(AviBFrames, KeepsSyncPicturesAndLength)
{
    const Kind& kind = kinds()[GetParam().kind];
    const bool oneThread = GetParam().oneThread;
    const fs::path source = flashAndBeepAvi(kind);
    if (std::string(kind.name) == "Packed") {
        ASSERT_TRUE(std::regex_search(ts::readFile(source), std::regex("DivX[0-9]+b[0-9]+p")))
            << "the encoder packs its B-frames";
    }
    const ts::DecodedPictures pictures = ts::decodePictures(source.string());
    const double length = std::stod(ts::probeValue(source.string(), "v:0", "duration"));

    for (double begin : {0.0, kRangeBegin}) {
        SCOPED_TRACE("from " + std::to_string(begin) + " s");
        ts::TempDir dir;
        const std::string out = (dir / "out.mp4").string();
        std::vector<std::string> args = {"--source",    source.string(),
                                         "--dest",      out,
                                         "--container", "mp4",
                                         "--size",      "160x120",
                                         "--vbitrate",  "300",
                                         "--audio",     "aac",
                                         "--begin",     std::to_string(std::lround(begin * 1000))};
        if (!oneThread) {
            fs::create_directory(dir / "temp");
            args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
        }
        const auto run = ts::runProcess(ts::builtProgram("qcconv"), args);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

        const auto seen = ts::flashTimes(out), heard = ts::beepTimes(out);
        std::vector<double> expected;
        for (double at = 0.0; at < length; at += ts::kFlashPeriod)
            if (at >= begin) expected.push_back(at - begin);
        ASSERT_EQ(seen.size(), expected.size());
        ASSERT_EQ(heard.size(), seen.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i], expected[i], kFrame / 2) << "flash " << i;
            EXPECT_NEAR(heard[i], seen[i], kFrame) << "beep " << i;
        }

        const ts::PictureMatch match = ts::comparePictures(pictures, out, begin);
        EXPECT_GE(match.worstPsnr, kPsnrFloor) << "at " << match.worstAt << " s of the output";
        EXPECT_NEAR(std::stod(ts::probeValue(out, "v:0", "duration")), length - begin, kFrame) << "the whole video";
    }
}

std::vector<AviCase> everyCase()
{
    std::vector<AviCase> cases;
    for (bool oneThread : {true, false})
        for (size_t i = 0; i < kinds().size(); ++i) cases.push_back({i, oneThread});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, AviBFrames, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<AviCase>& testCase) {
                             return std::string(kinds()[testCase.param.kind].name) +
                                    (testCase.param.oneThread ? "OneThread" : "Parallel");
                         });

}  // namespace avi_bframes_media_test
