/*
 * Checks that TempRunFolder::Create makes a new owner-only folder inside the given parent, a
 * different one for each instance, with its path ending in a slash. Remove and the destructor each
 * delete that folder alone, removing links rather than what they point to. Create refuses a parent
 * that is empty, missing or a plain file, and leaves IsCreated false.
 */
#include "converter/TempRunFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using qorvel::converter::TempRunFolder;
namespace fs = std::filesystem;

TEST(TempRunFolder, EachRunGetsAPrivateFolderAndRemovesOnlyThat)
{
    testsupport::TempDir shared;
    // Files left beside the run folders, one named like a part, must come through both removals
    // unchanged.
    testsupport::writeFile(shared / "0.temp", "another run's part");
    testsupport::writeFile(shared / "victim", "keep me");

    TempRunFolder first;
    auto second = std::make_unique<TempRunFolder>();
    ASSERT_TRUE(first.Create(shared.path().string()));
    // A parent given with a trailing slash must work as well, and still yield a different folder.
    ASSERT_TRUE(second->Create(shared.path().string() + "/"));
    EXPECT_NE(first.GetPath(), second->GetPath());
    EXPECT_EQ(first.GetPath().back(), '/');
    struct stat st {};
    ASSERT_EQ(::stat(first.GetPath().c_str(), &st), 0);
    // Only the permission bits are compared, and they must allow the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    testsupport::writeFile(fs::path(first.GetPath()) / "0.temp", "part");
    // A part name that is a link to a file outside the folder, so removal must delete the link
    // itself.
    fs::create_symlink(shared / "victim", fs::path(first.GetPath()) / "1.temp");
    const fs::path firstPath = first.GetPath();
    first.Remove();
    EXPECT_FALSE(fs::exists(firstPath));
    EXPECT_EQ(testsupport::readFile(shared / "victim"), "keep me") << "a link is removed, not followed";
    EXPECT_EQ(testsupport::readFile(shared / "0.temp"), "another run's part");
    EXPECT_TRUE(fs::is_directory(second->GetPath()));

    const fs::path secondPath = second->GetPath();
    // Resetting runs the destructor with no Remove called first.
    second.reset();
    EXPECT_FALSE(fs::exists(secondPath)) << "the destructor removes it too";
}

TEST(TempRunFolder, AFolderThatCannotHoldOneIsRefused)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "file", "x");
    for (const std::string& parent :
         std::vector<std::string>{std::string(), (dir / "missing").string(), (dir / "file").string()}) {
        TempRunFolder folder;
        EXPECT_FALSE(folder.Create(parent)) << parent;
        EXPECT_FALSE(folder.IsCreated());
    }
}

}  // namespace
