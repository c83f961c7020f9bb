// A desktop screencast as screen recorders write it: Theora 4:4:4 whose shown picture is smaller
// than the coded one, still stretches the encoder leaves out, key frames seconds apart. Every
// picture of its conversion, on one thread and in parallel, shows the source's colours as well
// as its brightness: a picture whose colour came from memory nobody wrote keeps its brightness.
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace screencast_colour_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kSeconds = 7.04;

// 274x269 shown of 288x272 coded, pixels of about 73437:73432 (shown 273:268), key frames
// 6.4 s apart. A window flashes from light to a dark, grainy picture and back with every
// picture, its colours unchanged, and holds still for 0.8 s every 2 s: the encoder takes each
// light picture's brightness from the key frame and its colour from the dark picture before it,
// which the grain makes slow to decode, and writes empty packets for the still pictures, which
// the demuxer does not hand on. 12.5 fps, so every picture fills two output frames of 25 fps.
fs::path screencast()
{
    const fs::path file = ts::testMediaDir() / "flashing-screencast-444-noisy.ogv";
    ts::makeOnce(file, {"-f", "lavfi", "-i",
                        "testsrc2=s=274x269:r=25/2:d=1,format=yuv444p,trim=end_frame=1,loop=loop=87:size=1,"
                        "setpts=N*2/25/TB,geq=lum='if(between(mod(N\\,25)\\,15\\,24)\\,lum(X\\,Y)\\,"
                        "if(mod(N\\,2)\\,215-lum(X\\,Y)*3/4+random(0)*40\\,lum(X\\,Y)))':cb='cb(X\\,Y)':cr='cr(X\\,Y)'",
                        "-aspect", "273:268", "-c:v", "libtheora", "-g", "80", "-q:v", "6"});
    return file;
}

TEST(ScreencastColour, EveryPictureShowsTheSourcesColours)
{
    const fs::path source = screencast();
    ASSERT_EQ(ts::probeValue(source.string(), "v:0", "pix_fmt"), "yuv444p");
    ASSERT_EQ(ts::probeValue(source.string(), "v:0", "coded_height"), "272");
    const ts::DecodedPictures shown =
        ts::heldPictures(ts::decodePictures(source.string(), 80, 60, ts::PictureSamples::Colour), kSeconds);
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "parallel");
        ts::TempDir dir;
        const std::string out = (dir / "out.m4v").string();
        std::vector<std::string> args = {"--source", source.string(), "--dest", out,       "--container", "ipod",
                                         "--codec",  "h264",          "--size", "320x240", "--vbitrate",  "768"};
        fs::create_directory(dir / "temp");
        if (!oneThread) args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
        const ts::ProcessResult run = ts::runProcess(ts::builtProgram("qcconv"), args);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        const ts::PictureMatch match = ts::comparePictures(shown, out, 0.0);
        EXPECT_GE(match.compared, 60);
        EXPECT_GE(match.worstPsnr, 28.0) << "at " << match.worstAt << " s of the output";
    }
}

}  // namespace screencast_colour_media_test
