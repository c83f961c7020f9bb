/*
 * Checks the source path helpers against real folders built in a temporary directory. FindDvdIfo
 * locates a DVD's VIDEO_TS.IFO from a folder, GetDvdFolderName names the folder a disc was copied
 * into, and the open dialog's filter table is checked for its size, order and text form.
 */
#include "wizard/source/SourcePaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& p)
{
    // The parent folders are made first, since the stream does not create them. One byte is
    // written so the file exists with content.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

TEST(SourcePaths, IfoInsideVideoTsWinsOverOneBesideIt)
{
    testsupport::TempDir dir;
    // Layouts: "both" has an IFO inside VIDEO_TS and one beside it. "lower" is in lower case and
    // "flat" has the IFO beside, in mixed case. "empty" has a bare VIDEO_TS, and "folderonly" has
    // a VOB but no IFO.
    touch(dir / "both/VIDEO_TS/VIDEO_TS.IFO");
    touch(dir / "both/VIDEO_TS.IFO");
    touch(dir / "lower/video_ts/video_ts.ifo");
    touch(dir / "flat/Video_ts.ifo");
    fs::create_directories(dir / "empty/VIDEO_TS");
    touch(dir / "folderonly/VIDEO_TS/VTS_01_1.VOB");

    // The IFO inside VIDEO_TS wins, and a trailing slash on the folder makes no difference.
    EXPECT_EQ(FindDvdIfo((dir / "both").string()), (dir / "both/VIDEO_TS/VIDEO_TS.IFO").string());
    EXPECT_EQ(FindDvdIfo((dir / "both/").string()), (dir / "both/VIDEO_TS/VIDEO_TS.IFO").string());
    // Names match regardless of case, and the returned path keeps the spelling found on disk.
    EXPECT_EQ(FindDvdIfo((dir / "lower").string()), (dir / "lower/video_ts/video_ts.ifo").string());
    EXPECT_EQ(FindDvdIfo((dir / "flat").string()), (dir / "flat/Video_ts.ifo").string());
    // Given the VIDEO_TS folder itself, its own IFO is returned.
    EXPECT_EQ(FindDvdIfo((dir / "both/VIDEO_TS").string()), (dir / "both/VIDEO_TS/VIDEO_TS.IFO").string());
    // A VIDEO_TS without an IFO, a folder with only VOBs, a missing folder and an empty path all
    // give the empty string.
    EXPECT_EQ(FindDvdIfo((dir / "empty").string()), "");
    EXPECT_EQ(FindDvdIfo((dir / "folderonly").string()), "");
    EXPECT_EQ(FindDvdIfo((dir / "missing").string()), "");
    EXPECT_EQ(FindDvdIfo(""), "");
}

TEST(SourcePaths, DvdFolderNameIsTheCopiedDiscsFolder)
{
    struct Case {
        const char* folder;
        const char* volumeRoot;
        const char* name;
    } cases[] = {
        {"/home/u/Movies/Holiday/", "/", "Holiday"},
        {"/home/u/Movies/Holiday", "/", "Holiday"},
        {"/home/u/Movies/Holiday/VIDEO_TS/", "/", "Holiday"},
        {"/home/u/Movies/Holiday/video_ts", "/", "Holiday"},
        {"/home/u/Movies/./Holiday/", "/", "Holiday"},
        {"/", "/", ""},
        {"/VIDEO_TS/", "/", ""},
        {"/media/u/STICK/", "/media/u/STICK", ""},  // a copy at a volume's root
        {"/media/u/STICK/VIDEO_TS/", "/media/u/STICK/", ""},
        {"/media/u/STICK/Film/", "/media/u/STICK", "Film"},
        {"/home/u/Film/", "", "Film"},
        {"", "", ""},
    };
    // The name is the last folder above any VIDEO_TS, with "." steps ignored. It is empty when
    // that folder is the volume root, whether or not either path has a trailing slash. An empty
    // volume root lets every folder be named.
    for (const Case& c : cases) EXPECT_EQ(GetDvdFolderName(c.folder, c.volumeRoot), c.name) << c.folder;
}

TEST(SourcePaths, FilterListHasSixteenEntriesWithDvdVideoSecond)
{
    const auto& entries = SourceFilterEntries();
    ASSERT_EQ(entries.size(), 16u);
    // kDvdFilterIndex is one-based, so the DVD entry is entries[kDvdFilterIndex - 1], the second.
    EXPECT_EQ(entries[kDvdFilterIndex - 1].label, "DVD Video");
    // QtFilterText writes the label followed by the patterns, space-separated, in parentheses.
    EXPECT_EQ(QtFilterText(entries[1]), "DVD Video (*.ifo *.vob)");
    EXPECT_EQ(QtFilterText(entries[4]), "Windows Media Video (*.wmv *.asf)");
    EXPECT_EQ(QtFilterText(entries[15]), "All files (*)");
    EXPECT_EQ(entries[0].patterns.size(), 27u);
    EXPECT_EQ(entries[0].patterns.front(), "*.avi");
    EXPECT_EQ(entries[0].patterns.back(), "*.mkv");
    // SourceFilterIndexOf is the inverse of QtFilterText, giving a one-based index. Filter text
    // from outside the table, such as the preset filter, gives 0.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(SourceFilterIndexOf(QtFilterText(entries[i])), int(i) + 1);
    EXPECT_EQ(SourceFilterIndexOf("Preset file (*.xml)"), 0);
}

}  // namespace
