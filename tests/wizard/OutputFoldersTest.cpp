/*
 * Tests for OutputFolderList, which holds the output step's folder choices, and for the disk-space
 * and refusal checks. Each test feeds them an injected reader of remembered folders or a volume
 * probe in place of real settings and drives. Filled builds a list from shell folders, remembered
 * paths keyed by number, a fallback path and a stored selection. Find, InsertBrowsed and
 * FollowInsert are then checked against layouts of known shape.
 */
#include "wizard/output/OutputFolders.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

tDirInfo Shell(const std::string& path, int id)
{
    tDirInfo d;
    d.Path = path;
    d.DisplayName = path;
    d.IsShellFolder = true;
    d.FolderId = id;
    return d;
}

tDirInfo User(const std::string& path)
{
    tDirInfo d;
    d.Path = path;
    d.DisplayName = path;
    return d;
}

// Four shell folders with distinct paths; the numbers are passed through as folder ids.
const std::vector<tDirInfo> kShell = {Shell("/v", 14), Shell("/m", 13), Shell("/p", 39), Shell("/d", 5)};

std::vector<std::string> Paths(const OutputFolderList& list)
{
    std::vector<std::string> paths;
    // Starts at 1 because the list holds one entry ahead of its folders; Count includes it.
    for (int i = 1; i < list.Count(); ++i) paths.push_back(list.At(i)->Path);
    return paths;
}

OutputFolderList Filled(const std::vector<tDirInfo>& shell, std::map<int, std::string> remembered, int index = 1)
{
    OutputFolderList list;
    list.Fill(
        shell,
        [&](int n) -> std::optional<std::string> {
            auto it = remembered.find(n);
            if (it == remembered.end()) return std::nullopt;
            return it->second;
        },
        User, "/home/fallback", index);
    return list;
}

TEST(OutputFolderList, RememberedFoldersKeepTheirNumbersAsPositions)
{
    // /u2, stored as number 2, lands at position 2, between the shell folders.
    EXPECT_EQ(Paths(Filled(kShell, {{2, "/u2"}})), (std::vector<std::string>{"/v", "/u2", "/m", "/p", "/d"}));
    // An empty stored path is skipped, so /v takes position 2 and /u3 keeps 3.
    EXPECT_EQ(Paths(Filled(kShell, {{1, "/u1"}, {2, ""}, {3, "/u3"}})),
              (std::vector<std::string>{"/u1", "/v", "/u3", "/m", "/p", "/d"}));
    // Only as many remembered folders as leave the list at nine entries are read.
    const auto full = Filled(kShell, {{1, "/1"}, {2, "/2"}, {3, "/3"}, {4, "/4"}, {5, "/5"}});
    // Entry 0, four shell folders and four remembered ones make nine, so /5 is never read.
    EXPECT_EQ(full.Count(), 9);
    EXPECT_EQ(full.Find("/5"), -1);
    EXPECT_EQ(full.UserPaths(), (std::vector<std::string>{"/1", "/2", "/3", "/4"}));
    // Fewer shell folders than positions: a remembered folder goes to the end.
    EXPECT_EQ(Paths(Filled({kShell[0]}, {{4, "/u4"}})), (std::vector<std::string>{"/v", "/u4"}));
}

TEST(OutputFolderList, FallbackAndStoredIndex)
{
    const auto empty = Filled({}, {});
    EXPECT_EQ(Paths(empty), (std::vector<std::string>{"/home/fallback"}));
    EXPECT_EQ(empty.selected, 1);
    EXPECT_EQ(Filled(kShell, {}, 4).selected, 4);
    // kShell fills entries 1 to 4, so a stored 5 falls back to 1, as does 0.
    EXPECT_EQ(Filled(kShell, {}, 5).selected, 1);  // past the last entry
    EXPECT_EQ(Filled(kShell, {}, 0).selected, 1);
    // lastPicked starts at 1 even when the stored selection is another entry.
    EXPECT_EQ(Filled(kShell, {}, 4).lastPicked, 1);
}

TEST(OutputFolderList, BrowsingInsertsFirstAndDropsTheOldestUserFolder)
{
    auto list = Filled(kShell, {{1, "/1"}, {2, "/2"}, {3, "/3"}, {4, "/4"}});
    ASSERT_EQ(list.Count(), 9);
    // The list is full, so the new folder enters at 1 and /4, which stood at 4, is dropped; 5 is
    // where /4 would stand after the shift.
    EXPECT_EQ(list.InsertBrowsed(User("/new")), 5);
    EXPECT_EQ(list.Count(), 9);
    // Entries picked earlier are followed to where they stand now.
    EXPECT_EQ(OutputFolderList::FollowInsert(1, 5), 2);
    EXPECT_EQ(OutputFolderList::FollowInsert(4, 5), 1);  // "/4" was dropped
    EXPECT_EQ(OutputFolderList::FollowInsert(6, 5), 6);  // "/m" moved past the gap
    EXPECT_EQ(OutputFolderList::FollowInsert(3, -1), 4);
    EXPECT_EQ(list.Find("/new"), 1);
    // "/4" is the user folder nearest the end.
    EXPECT_EQ(list.UserPaths(), (std::vector<std::string>{"/new", "/1", "/2", "/3"}));
    for (const auto& s : kShell) EXPECT_NE(list.Find(s.Path), -1);

    auto small = Filled(kShell, {});
    // With room left nothing is dropped, and -1 comes back.
    EXPECT_EQ(small.InsertBrowsed(User("/x")), -1);
    EXPECT_EQ(Paths(small), (std::vector<std::string>{"/x", "/v", "/m", "/p", "/d"}));
}

TEST(OutputFolderList, FindComparesCanonicalPaths)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "Out");
    std::filesystem::create_directory_symlink(dir / "Out", dir / "link");
    auto list = Filled(kShell, {{1, (dir / "Out").string()}});
    // A trailing separator and a link to the folder both find entry 1.
    EXPECT_EQ(list.Find((dir / "Out/").string()), 1);
    EXPECT_EQ(list.Find((dir / "link").string()), 1);
    EXPECT_EQ(list.Find((dir / "out").string()), -1);  // names differ in case: other folders
}

TEST(CheckDiskSpace, ComparesWithTheVolumesFreeSpace)
{
    const std::map<std::string, VolumeSpace> volumes = {{"/a", {"/a", 1000}}, {"/b", {"/b", 500}}};
    int probes = 0;
    const VolumeProbe probe = [&](const std::string& path) -> std::optional<VolumeSpace> {
        ++probes;
        for (const auto& [root, v] : volumes)
            if (path.rfind(root, 0) == 0) return v;
        return std::nullopt;
    };
    struct Case {
        std::string p1, p2;
        bool two;
        int64_t size2, size1;
        int expected;
    };
    // As these cases show, 0 means enough space, 1 the first volume is short, 2 the second is, and
    // 3 both files share a volume whose free space their sum exceeds (601 + 400 > 1000). size2
    // comes before size1 in the call.
    const Case cases[] = {
        {"/a/x", "", false, 0, 1000, 0},      {"/a/x", "", false, 0, 1001, 1},
        {"/nowhere", "", false, 0, 0, 1},  // unknown volume: -1 bytes free
        {"/a/x", "/a/y", true, 600, 400, 0},  {"/a/x", "/a/y", true, 601, 400, 3},
        {"/a/x", "/b/y", true, 500, 1000, 0}, {"/a/x", "/b/y", true, 501, 1000, 2},
        {"/a/x", "/b/y", true, 0, 1001, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckDiskSpace(c.p1, c.p2, c.two, c.size2, c.size1, probe), c.expected) << c.p1 << " " << c.size1;
    probes = 0;
    CheckDiskSpace("/a/x", "/b/y", false, 0, 1, probe);
    EXPECT_EQ(probes, 1);  // one file: the second path is never looked at
}

TEST(CheckDiskSpace, RefusedVolumes)
{
    const VolumeProbe probe = [](const std::string& path) -> std::optional<VolumeSpace> {
        VolumeSpace v{"/", 1 << 30};
        v.optical = path.rfind("/media/dvd", 0) == 0;
        v.ramDisk = path.rfind("/run", 0) == 0;
        return v;
    };
    EXPECT_EQ(RefusalFor("/media/dvd/x", probe), FolderRefusal::OpticalDrive);
    EXPECT_EQ(RefusalFor("/run/user", probe), FolderRefusal::RamDisk);
    EXPECT_EQ(RefusalFor("/home/u", probe), FolderRefusal::None);
}

}  // namespace
