// Sources in full range (phones' H.264, cameras' Motion JPEG, MPEG-4 and VP8 whose range only the
// container states) and in limited range convert to the limited range every device shows, on one
// thread and through the parallel pipeline: the output's luma matches ffmpeg's own conversion of
// the source.
#include "tests/support/LumaRange.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace luma_range_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

// Full-range values written as they are come to some 29 dB against the reference, their mean
// luma 1.5 above it; a faithful conversion lies far above.
constexpr double kPsnrFloor = 35.0;
constexpr double kMeanTolerance = 1.0;

struct Case {
    ts::RangeSource source;
    int width, height;  // the output's; the source's own size takes the path that scales nothing
};

TEST(LumaRange, OutputsHoldWhatFfmpegConvertsTheSourceTo)
{
    const std::vector<Case> cases = {{ts::fullRangeH264(), 320, 240},
                                     {ts::fullRangeMjpeg(), 320, 240},
                                     {ts::limitedH264(), 320, 240},
                                     {ts::containerStatedFullRange(), 320, 240},
                                     {ts::containerStatedFullRange(), 160, 120},
                                     {ts::vp8ContainerStatedFullRange(), 320, 240},
                                     {ts::vp8ContainerStatedFullRange(), 160, 120}};
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const ts::LumaPictures reference = ts::ffmpegLimitedRange(c.source, c.width, c.height);
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(c.source.name + " to " + size + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const std::string out = (dir / "range.mp4").string();
            std::vector<std::string> args = {"--source",    c.source.path.string(),
                                             "--dest",      out,
                                             "--container", "mp4",
                                             "--codec",     "h264",
                                             "--size",      size,
                                             "--vbitrate",  "2000",
                                             "--audio",     "aac"};
            if (!oneThread) {
                fs::create_directory(dir / "temp");
                args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
            }
            const auto run = ts::runProcess(ts::builtProgram("qcconv"), args);
            ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
            EXPECT_NE(ts::probeValue(out, "v:0", "color_range"), "pc");
            const ts::LumaMatch match = ts::compareLuma(reference, ts::decodeLuma(out, "null", c.width, c.height));
            EXPECT_GE(match.compared, 99);
            EXPECT_NEAR(match.outputMean, match.referenceMean, kMeanTolerance);
            EXPECT_GE(match.worstPsnr, kPsnrFloor) << "at " << match.worstAt << " s of the output";
        }
    }
}

}  // namespace luma_range_media_test
