// A range that starts anywhere converts to the pictures the source shows there: every picture
// of the output is compared with the source's picture at the same time, the source decoded
// from its start. Sources with B-frames and open groups of pictures, 4:2:0 and 4:4:4, and
// sources whose sync table names a picture that is no clean start (a P picture, an I picture
// that is no IDR), converted by qcconv on one thread and through the parallel pipeline.
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/SyncSamples.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace clean_start_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kRate = 20.0;
constexpr double kRangeSeconds = 2.0;
// Garbage from missing references lies far below; a faithful small encode far above.
constexpr double kPsnrFloor = 28.0;

// A phone clip's kind: 1280x720 H.264 High 4:4:4 Predictive with B-frames and open groups of
// pictures (sync points every 3 s), 20 fps, MP3 mono.
fs::path highProfile444()
{
    ts::ClipSpec spec;
    spec.width = 1280;
    spec.height = 720;
    spec.frameRate = "20";
    spec.seconds = 8;
    spec.videoCodec = "libx264";
    spec.audioCodec = "libmp3lame";
    spec.channels = 1;
    spec.extraArgs = {"-pix_fmt", "yuv444p", "-preset", "ultrafast",    "-bf",
                      "3",        "-g",      "60",      "-x264-params", "open_gop=1"};
    return ts::makeClip(spec);
}

fs::path yuv420WithBFrames()
{
    ts::ClipSpec spec;
    spec.frameRate = "20";
    spec.seconds = 8;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-preset", "ultrafast", "-bf", "2", "-g", "60"};
    return ts::makeClip(spec);
}

fs::path mpeg4WithBFrames()
{
    ts::ClipSpec spec;
    spec.frameRate = "20";
    spec.seconds = 8;
    spec.videoCodec = "mpeg4";
    spec.extraArgs = {"-q:v", "3", "-bf", "2", "-g", "60"};
    return ts::makeClip(spec);
}

// Scene cuts every 1.6 s that the encoder codes as I pictures but not as IDR ones (no sync
// points but the first), with four reference pictures: decoding cannot start at those.
fs::path sceneCuts444()
{
    const fs::path path = ts::testMediaDir() / "scene-cuts-444-no-idr-320x180-8s.mp4";
    ts::makeOnce(path, {"-f", "lavfi", "-i",
                        "testsrc2=s=320x180:r=20,lutrgb=r=negval:g=negval:b=negval:enable='lt(mod(t,3.3),1.6)'", "-t",
                        "8", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv444p", "-bf", "3", "-refs", "4",
                        "-x264-params", "keyint=600:min-keyint=300:scenecut=100"});
    return path;
}

struct Range {
    std::string name;
    fs::path source;
    double begin = 0.0;  // s
    std::string size;    // the output's, in the source's shape
};

// Converts each range on one thread and through the parallel pipeline and compares every
// picture with the source's.
void expectSourcePictures(const std::vector<Range>& ranges)
{
    std::map<fs::path, ts::DecodedPictures> decoded;
    for (const Range& range : ranges) {
        if (!decoded.count(range.source)) decoded[range.source] = ts::decodePictures(range.source.string());
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(range.name + " at " + std::to_string(range.begin) + " s" +
                         (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const std::string out = (dir / "range.mp4").string();
            std::vector<std::string> args = {
                "--source",    range.source.string(),
                "--dest",      out,
                "--container", "mp4",
                "--size",      range.size,
                "--fps",       "20",
                "--vbitrate",  "1500",
                "--begin",     std::to_string(std::lround(range.begin * 1000)),
                "--end",       std::to_string(std::lround((range.begin + kRangeSeconds) * 1000))};
            if (!oneThread) {
                fs::create_directory(dir / "temp");
                args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
            }
            const auto run = ts::runProcess(ts::builtProgram("qcconv"), args);
            ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
            const ts::PictureMatch match = ts::comparePictures(decoded[range.source], out, range.begin);
            EXPECT_GE(match.compared, int(kRangeSeconds * kRate) - 1);
            EXPECT_GE(match.worstPsnr, kPsnrFloor) << "at " << match.worstAt << " s of the output";
        }
    }
}

TEST(CleanStart, RangesOnAndBetweenSyncPointsShowTheSourcesPictures)
{
    const fs::path high = highProfile444();
    expectSourcePictures({{"4:4:4 open GOP, on a sync point", high, 3.0, "320x180"},
                          {"4:4:4 open GOP, between sync points", high, 4.55, "320x180"},
                          {"4:2:0 B-frames, between sync points", yuv420WithBFrames(), 4.55, "320x240"}});
}

// A false sync point just before the range: the reader's first try lands on it.
TEST(CleanStart, ASyncPointThatIsNoCleanStartIsPassedBy)
{
    double p444 = 0.0, pMpeg4 = 0.0, i444 = 0.0;
    const fs::path pictureP444 = ts::withFalseSyncSample(highProfile444(), 'P', 4.4, &p444);
    const fs::path pictureMpeg4 = ts::withFalseSyncSample(mpeg4WithBFrames(), 'P', 4.4, &pMpeg4);
    const fs::path pictureI444 = ts::withFalseSyncSample(sceneCuts444(), 'I', 4.8, &i444);
    expectSourcePictures(
        {{"4:4:4 with a P picture marked as sync", pictureP444, p444 + 0.55, "320x180"},
         {"MPEG-4 with a P picture marked as sync", pictureMpeg4, pMpeg4 + 0.55, "320x240"},
         {"4:4:4 with an I picture that is no IDR marked as sync", pictureI444, i444 + 0.6, "320x180"}});
}

}  // namespace clean_start_media_test
