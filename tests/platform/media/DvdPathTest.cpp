/*
 * Checks which paths are taken as a DVD, which VIDEO_TS folder is found for them, and when a
 * region mask is read from a video manager IFO. Each test builds a temporary tree of small files,
 * then compares isDvdPath, DvdScanner::findVideoTs and DvdScanner::readRegionMask with a table of
 * expected results. The scanner sees only paths and header bytes, so placeholder contents are
 * enough.
 */
#include "platform/media/dvd/DvdScanner.h"
#include "platform/media/dvd/DvdSource.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace qorvel::media;
namespace fs = std::filesystem;
namespace ts = testsupport;

namespace {

// Which paths open as a DVD, and where their VIDEO_TS folder is, for folders of every spelling.
TEST(DvdPath, FindsVideoTsWhateverTheSpelling)
{
    ts::TempDir dir;
    ts::writeFile(dir / "upper/VIDEO_TS/VIDEO_TS.IFO", "x");
    ts::writeFile(dir / "mixed/Video_ts/video_ts.ifo", "x");
    ts::writeFile(dir / "flat/Video_TS.ifo", "x");
    ts::writeFile(dir / "vobonly/VIDEO_TS/VTS_01_1.VOB", "x");
    ts::writeFile(dir / "clip/movie.vob", "x");
    ts::writeFile(dir / "clip/movie.VRO", "x");
    ts::writeFile(dir / "clip/VTS_01_0.IFO", "x");

    // Each row gives whether isDvdPath accepts the path and which VIDEO_TS folder findVideoTs
    // returns.
    struct Case {
        fs::path path;
        bool dvd;
        fs::path videoTs;  // empty: none
    };
    const Case cases[] = {
        {dir / "upper", true, dir / "upper/VIDEO_TS"},
        {dir / "upper/", true, dir / "upper/VIDEO_TS"},
        {dir / "upper/VIDEO_TS", true, dir / "upper/VIDEO_TS"},
        {dir / "upper/VIDEO_TS/VIDEO_TS.IFO", true, dir / "upper/VIDEO_TS"},
        {dir / "upper/Video_ts/Video_ts.ifo", true, dir / "upper/VIDEO_TS"},
        {dir / "mixed", true, dir / "mixed/Video_ts"},
        {dir / "mixed/Video_ts/video_ts.ifo", true, dir / "mixed/Video_ts"},
        {dir / "flat", true, dir / "flat"},
        {dir / "vobonly", false, {}},
        {dir / "clip/movie.vob", false, {}},
        {dir / "clip/movie.VRO", false, {}},
        {dir / "clip/VTS_01_0.IFO", true, {}},  // an IFO opens as a DVD, and fails there
        {dir / "missing", false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isDvdPath(c.path.string()), c.dvd) << c.path;
        auto found = DvdScanner::findVideoTs(c.path);
        // value_or turns a missing folder into the empty path, so the rows with an empty videoTs
        // check for nullopt.
        EXPECT_EQ(found.value_or(fs::path()), c.videoTs) << c.path;
    }
}

TEST(DvdPath, RegionMaskNeedsAVideoManagerHeader)
{
    ts::TempDir dir;
    // A 12-byte identifier followed by zeros, long enough to hold byte 0x23, which carries the
    // mask readRegionMask must return.
    std::string header = "DVDVIDEO-VMG" + std::string(0x30, '\0');
    header[0x23] = char(0xC0);
    ts::writeFile(dir / "good/VIDEO_TS.IFO", header);
    // Cut to 0x20 bytes, the file ends before the mask's byte, so no mask is returned.
    ts::writeFile(dir / "short/VIDEO_TS.IFO", header.substr(0, 0x20));
    // A title set identifier in place of the video manager's is rejected, although the header is
    // long enough.
    ts::writeFile(dir / "other/VIDEO_TS.IFO", "DVDVIDEO-VTS" + std::string(0x30, '\0'));
    EXPECT_EQ(DvdScanner::readRegionMask(dir / "good"), std::optional<uint8_t>(0xC0));
    EXPECT_EQ(DvdScanner::readRegionMask(dir / "short"), std::nullopt);
    EXPECT_EQ(DvdScanner::readRegionMask(dir / "other"), std::nullopt);
    // No IFO in the folder at all.
    EXPECT_EQ(DvdScanner::readRegionMask(dir / "none"), std::nullopt);
}

}  // namespace
