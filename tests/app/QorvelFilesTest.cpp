/*
 * Tests the file helpers on a small tree and on scratch folders. It covers existence, size, tree
 * totals, entry counts, name checks and size text. It also covers numbered file names, temporary
 * paths and the work folder chosen from the environment. Links are checked to be counted as
 * entries but never followed into what they point to. Tests that change environment variables put
 * the old values back at the end.
 */
#include "app/QorvelFiles.h"
#include "app/WorkFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using namespace QORVELUTILS;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// A small tree: two files at the top, a hidden file, a sub-folder with one file, a hidden
// sub-folder with one file, an empty folder and a link to a folder outside.
struct Tree {
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    std::string root = (dir / "tree").string();
    Tree()
    {
        writeFile(dir / "tree/a.bin", std::string(1000, 'a'));
        writeFile(dir / "tree/b.bin", std::string(24, 'b'));
        writeFile(dir / "tree/.hidden", std::string(5, 'h'));
        writeFile(dir / "tree/sub/c.bin", std::string(300, 'c'));
        writeFile(dir / "tree/.dotdir/d.bin", std::string(7, 'd'));
        fs::create_directories(dir / "tree/empty");
        writeFile(outside / "big.bin", std::string(100000, 'x'));
        fs::create_directory_symlink(outside.path(), dir / "tree/link-out");
    }
};

TEST(FileHelpers, ExistenceAndSizesUseTheFileSystemNotPatterns)
{
    Tree t;
    writeFile(t.dir / "star*.txt", "12345");
    fs::create_symlink(t.dir / "nowhere", t.dir / "dangling");
    // exists holds FileExists's answer: 0 for nothing, 1 for a file and 2 for a folder.
    const struct {
        std::string path;
        short exists;
        int64_t size;
    } cases[] = {
        {t.root + "/a.bin", 1, 1000},
        {t.root, 2, 0},
        {t.root + "/", 2, 0},
        {t.root + "/sub//", 2, 0},
        {t.root + "/missing", 0, 0},
        {(t.dir / "star*.txt").string(), 1, 5},
        {(t.dir / "s*").string(), 0, 0},  // a pattern is a name like any other
        {(t.dir / "?tar*.txt").string(), 0, 0},
        {(t.dir / "dangling").string(), 0, 0},
        {t.root + "/link-out", 2, 0},
        {"", 0, 0},
    };
    // Trailing and doubled slashes still find the folder. Wildcard characters are plain name
    // characters, and a dangling link does not exist. Folders report size 0.
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
        EXPECT_EQ(DirectoryExists(c.path), c.exists == 2) << c.path;
        EXPECT_EQ(FileSize(c.path), c.size) << c.path;
    }
}

TEST(FileHelpers, TreeSizesAndCountsIncludeHiddenEntriesAndNeverFollowLinks)
{
    Tree t;
    // 1000 + 24 + 5 + 300 + 7 = 1336: hidden files count, and nothing behind the link does.
    EXPECT_EQ(DirectorySize(t.root), 1000u + 24 + 5 + 300 + 7) << "the link's 100000 bytes lie outside";
    EXPECT_EQ(DirectorySize(t.root + "/"), DirectorySize(t.root));
    EXPECT_EQ(DirectorySize(t.root + "/missing"), 0u);

    EXPECT_EQ(FileCount(t.root, false), 4) << "a.bin, b.bin, .hidden and the link";
    // Recursing adds c.bin and d.bin. Folders themselves are not counted, and the link is not
    // descended.
    EXPECT_EQ(FileCount(t.root, true), 6);
    EXPECT_EQ(FileCount(t.root + "/missing", true), 0);

    const struct {
        std::string path;
        bool empty;
    } cases[] = {
        {t.root + "/empty", true}, {t.root + "/empty/", true},   {t.root + "/missing", true},
        {t.root + "/sub", false},  {t.root + "/.dotdir", false}, {t.root, false},
    };
    // A missing folder counts as empty, and a hidden file alone makes a folder non-empty.
    for (const auto& c : cases) EXPECT_EQ(IsDirectoryEmpty(c.path), c.empty) << c.path;
}

TEST(FileHelpers, NamesSizesAndTimes)
{
    const struct {
        const char* name;
        bool ok;
    } names[] = {
        {"", true},       {"My clip.mp4", true}, {"a:b", false}, {"a/b", false}, {"a\\b", false},   {"what?", false},
        {"star*", false}, {"\"q\"", false},      {"<x>", false}, {"a|b", false}, {"ünïcödé", true}, {"..", true},
    };
    for (const auto& c : names) EXPECT_EQ(CheckFileName(c.name), c.ok) << c.name;

    const struct {
        uint64_t size;
        const char* text;
    } sizes[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 kb"},
        {1048575, "1023 kb"},
        {1048576, "1.00 Mb"},
        {1101005, "1.05 Mb"},  // just over 1.05 MiB
        {1101004, "1.04 Mb"},  // hundredths are rounded down
        {1073741823, "1023.99 Mb"},
        {1073741824, "1.00 Gb"},
        {5 * 1073741824ull + 1073741824ull / 2, "5.50 Gb"},
        {UINT64_MAX, "17179869183.99 Gb"},
    };
    // Below 1024 the count is in bytes and below 1 MiB in whole kb, rounded down (1048575 gives
    // 1023). From there the unit has two decimals, cut rather than rounded: 1101004 / 1048576 ≈
    // 1.04999 gives 1.04.
    for (const auto& c : sizes) EXPECT_EQ(MinimizeFileSize(c.size), c.text) << c.size;

    // A zero time is invalid; either of the two fields being non-zero makes it valid.
    EXPECT_FALSE(ValidFileTime({}));
    EXPECT_TRUE(ValidFileTime({1, 0}));
    EXPECT_TRUE(ValidFileTime({0, 1}));
}

TEST(FileHelpers, GeneratedNamesKeepDotsAndSkipAnythingThere)
{
    testsupport::TempDir dir;
    const std::string folder = dir.path().string();
    // Numbers start at 001. A missing dot is added before the extension, and a trailing slash on
    // the folder is not doubled.
    EXPECT_EQ(GenerateFileName(folder, "clip", ".mp4"), folder + "/clip_001.mp4");
    EXPECT_EQ(GenerateFileName(folder + "/", "clip", "mp4"), folder + "/clip_001.mp4");
    EXPECT_EQ(GenerateFileName(folder, "my.holiday.2008", ".avi"), folder + "/my.holiday.2008_001.avi");
    EXPECT_EQ(GenerateFileName(folder, "clip", ""), folder + "/clip_001");

    writeFile(dir / "clip_001.mp4", "");
    fs::create_directory(dir / "clip_002.mp4");
    fs::create_symlink(dir / "nowhere", dir / "clip_003.mp4");
    // Anything with the name counts as taken: a file, a folder or a dangling link, so 004 is the
    // first free number.
    EXPECT_EQ(GenerateFileName(folder, "clip", ".mp4"), folder + "/clip_004.mp4");

    // Builds clip_004 up to clip_099, padding to three digits by hand.
    for (int i = 4; i <= 99; ++i)
        writeFile(dir / ("clip_0" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".mp4"), "");
    // With 001 to 099 taken there is no number left and the result is empty. Each extension has
    // its own sequence, so .avi still starts at 001.
    EXPECT_EQ(GenerateFileName(folder, "clip", ".mp4"), "");
    EXPECT_EQ(GenerateFileName(folder, "clip", ".avi"), folder + "/clip_001.avi");
}

TEST(FileHelpers, TemporaryFolderAndFiles)
{
    testsupport::TempDir dir;
    const char* old = std::getenv("TMPDIR");
    std::string saved = old ? old : "";
    ::setenv("TMPDIR", dir.path().c_str(), 1);

    std::string path;
    // The path is TMPDIR with a trailing slash added.
    EXPECT_TRUE(GetTempPathA(path));
    EXPECT_EQ(path, dir.path().string() + "/");

    std::string a, b;
    ASSERT_TRUE(GetTempFileNameA(a));
    ASSERT_TRUE(GetTempFileNameA(b));
    EXPECT_NE(a, b);
    // Each call creates a new empty file under that path, with the expected prefix and no access
    // for group or others.
    EXPECT_EQ(a.rfind(path + "Qorvel", 0), 0u) << a;
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "only the user may read it";

    ::setenv("TMPDIR", (dir / "missing").c_str(), 1);
    // A TMPDIR that does not exist makes both calls fail.
    EXPECT_FALSE(GetTempPathA(path));
    EXPECT_FALSE(GetTempFileNameA(a));

    if (old) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

TEST(WorkFolder, FollowsTheDataHomeAndIgnoresRelativeValues)
{
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    std::string savedData = oldData ? oldData : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    // An absolute data home gets the app's subfolders appended.
    EXPECT_EQ(WorkFolderPath(), "/data/home/Telvix/Cliprunner/");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/u", 1);
    // A relative data home is ignored and .local/share under HOME is used instead.
    EXPECT_EQ(WorkFolderPath(), "/home/u/.local/share/Telvix/Cliprunner/");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // With neither variable set, the folder of the executable is the work folder.
    EXPECT_EQ(WorkFolderPath(), ExecutableFolderPath());
    EXPECT_FALSE(ExecutableFolderPath().empty());

    oldData ? ::setenv("XDG_DATA_HOME", savedData.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
