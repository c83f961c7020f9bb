// An NTSC DVD title of several cells converted whole, on one thread and through the parallel
// pipeline. Its IFO counts the cells' playback times at 30 frames a second, 0.1 % short of the
// pictures: the output holds every picture of every cell once, in order, the title's last one
// too, and the sound runs on without a hole for as long as the pictures.
#include "tests/support/DvdFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace dvd_cells_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kPsnrFloor = 28.0;
constexpr double kFrameSeconds = 1001.0 / 30000.0;
constexpr double kAc3FrameSeconds = 0.032;
constexpr size_t kSecondPiece = 60;  // pictures

// Title 3 plays a piece with a chapter 20 s in, the first cell's shortfall more than half a
// picture and its clock running on into the second, then a piece on a clock of its own.
TEST(DvdCells, EveryPictureOfEveryCellOnceInOrder)
{
    const fs::path disc = ts::makeDvdFolder(ts::ntscChapterThenPiece());
    // The title set's VOB holds the two pieces one after the other, which title 3 plays; ffmpeg
    // decodes each picture once, whatever the clocks do.
    const ts::DecodedPictures want = ts::decodePictures((disc / "VIDEO_TS" / "VTS_01_1.VOB").string());

    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "parallel");
        ts::TempDir dir;
        const std::string out =
            ts::convertToSmallMp4(disc, dir.path(), oneThread, {"--video-track", "3", "--fps", "29.97"});
        ASSERT_FALSE(out.empty());
        const ts::DecodedPictures got = ts::decodePictures(out);
        EXPECT_EQ(got.pictures.size(), want.pictures.size()) << "pictures";
        double worst = ts::kIdenticalPsnr;
        size_t worstAt = 0;
        for (size_t i = 0; i < std::min(got.pictures.size(), want.pictures.size()); ++i)
            if (const double match = ts::psnr(got.pictures[i], want.pictures[i]); match < worst) {
                worst = match;
                worstAt = i;
            }
        EXPECT_GE(worst, kPsnrFloor) << "at picture " << worstAt;

        const ts::ToneCourse tone = ts::toneCourse(out);
        EXPECT_NEAR(tone.startSeconds, 0.0, 0.05);
        EXPECT_NEAR(tone.endSeconds, double(want.pictures.size()) * kFrameSeconds, 0.1)
            << "the sound as long as the pictures";
        // The first piece's sound ends in an AC-3 frame the encoder padded with silence; the
        // second piece's sound follows on in step with its pictures, without a hole of its own.
        const double join = double(want.pictures.size() - kSecondPiece) * kFrameSeconds;
        for (const ts::ToneHole& hole : tone.holes) {
            const bool padding = std::abs(hole.at - join) <= kAc3FrameSeconds && hole.ms <= kAc3FrameSeconds * 1000;
            EXPECT_TRUE(padding) << "a hole in the sound at " << hole.at << " s of " << hole.ms << " ms";
        }
    }
}

}  // namespace dvd_cells_media_test
