/*
 * Tests copying a single file, copying and deleting whole folders, and the progress reports and
 * refusals that go with them. A fixture builds a tree with a multi-chunk file, hidden entries, an
 * empty folder and links that point outside the tree. The tests check that contents, mode and
 * times arrive intact and that cancels and refusals leave targets untouched. They also check that
 * links are copied or removed as links and never followed.
 */
#include "app/QorvelFileTree.h"
#include "app/QorvelFiles.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace QORVELUTILS;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// Each instance gets its own temporary folders, so tests never see one another's leftovers.
// keep.txt in outside is the file that every delete test checks is still there.
struct Fixture {
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    std::string root = (dir / "tree").string();
    Fixture()
    {
        writeFile(dir / "tree/a.bin", std::string(3 << 20, 'a'));  // several copy chunks
        writeFile(dir / "tree/.hidden", "h");
        writeFile(dir / "tree/sub/c.bin", std::string(300, 'c'));
        writeFile(dir / "tree/.dotdir/d.bin", "dd");
        fs::create_directories(dir / "tree/empty");
        writeFile(outside / "keep.txt", "must survive");
        // A folder link and a file link both point outside the tree, so a copy or delete that
        // followed them would touch outside.
        fs::create_directory_symlink(outside.path(), dir / "tree/link-out");
        fs::create_symlink(outside / "keep.txt", dir / "tree/sub/file-link");
    }
};

TEST(CopyFile, CopiesContentsModeAndTimesAndReportsEachChunk)
{
    testsupport::TempDir dir;
    writeFile(dir / "src", std::string((2 << 20) + 5, 's'));
    ::chmod((dir / "src").c_str(), 0640);
    // The source is aged by two days so a copy that kept the current time would fail the time
    // check.
    fs::last_write_time(dir / "src", fs::file_time_type::clock::now() - std::chrono::hours(48));

    std::vector<CopyProgress> reports;
    auto record = [&](const CopyProgress& p) {
        reports.push_back(p);
        return CopyAnswer::Continue;
    };
    // The record routine sees every report and always continues.
    ASSERT_TRUE(CopyFileA((dir / "src").string(), (dir / "dst").string(), record, nullptr, 0));
    EXPECT_EQ(readFile(dir / "dst"), readFile(dir / "src"));
    EXPECT_EQ(fs::status(dir / "dst").permissions(), fs::status(dir / "src").permissions());
    EXPECT_EQ(fs::last_write_time(dir / "dst"), fs::last_write_time(dir / "src"));
    // 2 MiB plus 5 bytes needs at least three reports: the opening one at 0 and at least two with
    // bytes transferred.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().transferredBytes, 0u);
    EXPECT_EQ(reports.back().transferredBytes, (2u << 20) + 5);
    for (const auto& r : reports) EXPECT_EQ(r.totalBytes, (2u << 20) + 5);

    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "no leftovers";
}

TEST(CopyFile, RefusalsAndCancelsLeaveTheTargetAsItWas)
{
    testsupport::TempDir dir;
    writeFile(dir / "src", std::string(3 << 20, 'n'));
    writeFile(dir / "old", "old contents");
    ::mkfifo((dir / "pipe").c_str(), 0600);
    std::atomic<bool> cancelFlag{true};
    auto cancelAtOnce = [](const CopyProgress&) { return CopyAnswer::Cancel; };
    // Continues on the opening report and cancels once bytes have moved, so the copy stops partway
    // through.
    auto cancelLater = [](const CopyProgress& p) {
        return p.fileTransferred > 0 ? CopyAnswer::Cancel : CopyAnswer::Continue;
    };

    // The cancel flag is already true before the copy starts, and the pipe stands for a source
    // that is neither a file nor a folder.
    const struct {
        const char* what;
        std::string source, target;
        CopyProgressRoutine progress;
        const std::atomic<bool>* cancel;
        unsigned long flags;
    } cases[] = {
        {"exists, fail-if-exists", (dir / "src").string(), (dir / "old").string(), {}, nullptr, CopyFailIfExists},
        {"routine cancels at once", (dir / "src").string(), (dir / "old").string(), cancelAtOnce, nullptr, 0},
        {"routine cancels midway", (dir / "src").string(), (dir / "old").string(), cancelLater, nullptr, 0},
        {"cancel flag", (dir / "src").string(), (dir / "old").string(), {}, &cancelFlag, 0},
        {"missing source", (dir / "missing").string(), (dir / "old").string(), {}, nullptr, 0},
        {"folder as source", dir.path().string(), (dir / "old").string(), {}, nullptr, 0},
        {"pipe as source", (dir / "pipe").string(), (dir / "old").string(), {}, nullptr, 0},
        {"onto itself", (dir / "old").string(), (dir / "old").string(), {}, nullptr, 0},
        {"missing target folder", (dir / "src").string(), (dir / "no/such/old").string(), {}, nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CopyFileA(c.source, c.target, c.progress, c.cancel, c.flags)) << c.what;
        EXPECT_EQ(readFile(dir / "old"), "old contents") << c.what;
        // Three entries (src, old and pipe) mean no partial or temporary file was left behind by
        // any failure.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3) << c.what;
    }
    // Without the fail-if-exists flag an existing target is replaced, as the 3 MiB size that
    // follows shows.
    EXPECT_TRUE(CopyFileA((dir / "src").string(), (dir / "old").string(), {}, nullptr, 0)) << "replacing is allowed";
    EXPECT_EQ(FileSize((dir / "old").string()), 3 << 20);
}

TEST(CopyDirectory, CopiesTheWholeTreeWithOneGrowingProgress)
{
    Fixture f;
    const uint64_t treeSize = DirectorySize(f.root);
    // Only regular files count: 3 MiB + 1 + 300 + 2, with nothing from the links or from what they
    // point to.
    ASSERT_EQ(treeSize, (3u << 20) + 1 + 300 + 2);

    std::vector<CopyProgress> reports;
    auto record = [&](const CopyProgress& p) {
        reports.push_back(p);
        return CopyAnswer::Cancel;  // ignored for folder copies
    };
    const std::string target = (f.dir / "copy/of/tree").string();
    // Missing parent folders of the target are created along the way.
    ASSERT_TRUE(CopyDirectory(f.root, target, record, nullptr, 0));

    for (const char* name : {"a.bin", ".hidden", "sub/c.bin", ".dotdir/d.bin"})
        EXPECT_EQ(readFile(fs::path(target) / name), readFile(fs::path(f.root) / name)) << name;
    EXPECT_TRUE(fs::is_directory(fs::path(target) / "empty"));
    // The copied link keeps its original target, so it still points at outside rather than at a
    // copy.
    EXPECT_EQ(fs::read_symlink(fs::path(target) / "link-out"), f.outside.path()) << "links stay links";
    EXPECT_TRUE(fs::is_symlink(fs::path(target) / "sub/file-link"));
    EXPECT_EQ(DirectorySize(target), treeSize);

    ASSERT_FALSE(reports.empty());
    uint64_t previous = 0;
    // Every report carries the whole tree size as total, and the transferred count never goes back
    // as the copy moves from file to file.
    for (const auto& r : reports) {
        EXPECT_EQ(r.totalBytes, treeSize);
        EXPECT_GE(r.transferredBytes, previous);
        previous = r.transferredBytes;
    }
    EXPECT_EQ(reports.back().transferredBytes, treeSize);
}

TEST(CopyDirectory, FailuresAreReported)
{
    Fixture f;
    std::atomic<bool> cancelled{true};
    const struct {
        const char* what;
        std::string source, target;
        const std::atomic<bool>* cancel;
        unsigned long flags;
    } cases[] = {
        {"missing source", (f.dir / "missing").string(), (f.dir / "t1").string(), nullptr, 0},
        {"file as source", f.root + "/a.bin", (f.dir / "t2").string(), nullptr, 0},
        {"into itself", f.root, f.root + "/sub/inner", nullptr, 0},
        {"onto itself", f.root, f.root, nullptr, 0},
        {"cancelled", f.root, (f.dir / "t3").string(), &cancelled, 0},
        {"target is a file", f.root, f.root + "/a.bin", nullptr, 0},
        {"empty target", f.root, "", nullptr, 0},
    };
    // The "into itself" case puts the target inside the source, which must be refused rather than
    // recurse.
    for (const auto& c : cases) EXPECT_FALSE(CopyDirectory(c.source, c.target, {}, c.cancel, c.flags)) << c.what;
    EXPECT_FALSE(fs::exists(f.dir / "t1")) << "a failed copy of nothing creates nothing";

    fs::create_directories(f.dir / "t4");
    fs::create_directory_symlink(f.outside.path(), f.dir / "t4/sub");
    // The target already holds sub as a link to outside, and the copy fails rather than write
    // through it.
    EXPECT_FALSE(CopyDirectory(f.root, (f.dir / "t4").string(), {}, nullptr, 0)) << "a link in the target";
    EXPECT_FALSE(fs::exists(f.outside / "c.bin")) << "nothing was written through it";
    EXPECT_FALSE(fs::exists(f.root + "/sub/inner"));

    const std::string target = (f.dir / "again").string();
    ASSERT_TRUE(CopyDirectory(f.root, target, {}, nullptr, 0));
    // The flag makes any existing file in the target a failure; without it the same copy succeeds
    // and replaces files and links.
    EXPECT_FALSE(CopyDirectory(f.root, target, {}, nullptr, CopyFailIfExists));
    EXPECT_TRUE(CopyDirectory(f.root, target, {}, nullptr, 0)) << "replacing files and links is allowed";
}

TEST(DeleteDirectory, DeletesHiddenEntriesAndNeverFollowsALinkOutOfTheTree)
{
    Fixture f;
    // A trailing slash is accepted. The link inside the tree is removed as a link, so keep.txt
    // outside survives.
    ASSERT_TRUE(DeleteDirectory(f.root + "/", false));
    EXPECT_FALSE(fs::exists(f.root));
    EXPECT_EQ(readFile(f.outside / "keep.txt"), "must survive");
    // A folder that is already gone counts as success.
    EXPECT_TRUE(DeleteDirectory(f.root, false)) << "nothing there is nothing to do";
}

TEST(DeleteDirectory, ContentsOnlyKeepsTheFolder)
{
    Fixture f;
    // With true only the contents go, hidden entries included, and the folder itself stays.
    ASSERT_TRUE(DeleteDirectory(f.root, true));
    EXPECT_TRUE(fs::is_directory(f.root));
    EXPECT_TRUE(IsDirectoryEmpty(f.root));
    EXPECT_EQ(readFile(f.outside / "keep.txt"), "must survive");
}

TEST(DeleteDirectory, RefusesWhatIsNotAFolderOfItsOwn)
{
    Fixture f;
    fs::create_directory_symlink(f.outside.path(), f.dir / "top-link");
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"a link to a folder", (f.dir / "top-link").string()},
        {"a link with a slash", (f.dir / "top-link/").string()},
        {"a file", f.root + "/a.bin"},
        {"empty path", ""},
        {"the root", "/"},
    };
    // Every case is refused in both modes: links to folders with or without a slash, files, the
    // empty path and the root.
    for (const auto& c : cases) {
        EXPECT_FALSE(DeleteDirectory(c.path, false)) << c.what;
        EXPECT_FALSE(DeleteDirectory(c.path, true)) << c.what;
    }
    EXPECT_EQ(readFile(f.outside / "keep.txt"), "must survive");
    EXPECT_TRUE(fs::is_symlink(f.dir / "top-link"));
    EXPECT_TRUE(fs::exists(f.root + "/a.bin"));
}

TEST(DeleteDirectory, KeepsGoingPastAnEntryItCannotDeleteAndSaysSo)
{
    Fixture f;
    writeFile(f.dir / "tree/locked/inside.txt", "x");
    // ready() guards the setup, since the test means nothing if the folder could not be made
    // read-only.
    testsupport::ReadOnlyFolder locked(f.dir / "tree/locked");
    ASSERT_TRUE(locked.ready());
    // One entry that cannot be removed makes the result false, yet the walk goes on and removes
    // everything else.
    EXPECT_FALSE(DeleteDirectory(f.root, false));
    EXPECT_TRUE(fs::exists(f.dir / "tree/locked/inside.txt"));
    EXPECT_FALSE(fs::exists(f.root + "/a.bin")) << "the other entries went";
    EXPECT_FALSE(fs::exists(f.root + "/.dotdir"));
}

}  // namespace
