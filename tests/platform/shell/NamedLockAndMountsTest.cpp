/*
 * Checks named locks and the mount table parser. LockFolder points XDG_RUNTIME_DIR at a temporary
 * folder for each test, and the path checks show lock files follow that variable. The mount tests
 * feed mountinfo text straight to ParseMountInfo and compare two parsed tables with Changes.
 */
#include "platform/shell/LinuxMountWatcher.h"
#include "platform/shell/NamedLock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using qorvel::shell::LinuxMountWatcher;
using qorvel::shell::NamedLock;
namespace fs = std::filesystem;

// Puts the lock files in a private folder for the test's lifetime.
class LockFolder {
public:
    LockFolder()
    {
        // The previous value is saved so the destructor can restore it, or unset the variable if
        // there was none.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) previous_ = old;
        ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    }
    ~LockFolder()
    {
        if (previous_) ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }
    const fs::path& path() const { return dir_.path(); }

private:
    testsupport::TempDir dir_;
    std::optional<std::string> previous_;
};

TEST(NamedLock, SharedMarkersCoexistAndKeepAnExclusiveLockOut)
{
    LockFolder folder;
    auto first = NamedLock::tryAcquire("MARKER-1", NamedLock::Mode::Shared);
    auto second = NamedLock::tryAcquire("MARKER-1", NamedLock::Mode::Shared);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(NamedLock::tryAcquire("MARKER-1", NamedLock::Mode::Exclusive));
    // An exclusive lock succeeds only after both shared holders are released by resetting them.
    first.reset();
    second.reset();
    EXPECT_TRUE(NamedLock::tryAcquire("MARKER-1", NamedLock::Mode::Exclusive));
}

TEST(NamedLock, AnExclusiveLockIsOneHoldersAlone)
{
    LockFolder folder;
    auto held = NamedLock::tryAcquire("RESTART", NamedLock::Mode::Exclusive);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->path(), (folder.path() / "RESTART.lock").string());
    EXPECT_FALSE(NamedLock::tryAcquire("RESTART", NamedLock::Mode::Exclusive));
    EXPECT_FALSE(NamedLock::tryAcquire("RESTART", NamedLock::Mode::Shared));
    EXPECT_TRUE(NamedLock::tryAcquire("OTHER", NamedLock::Mode::Exclusive));
}

TEST(NamedLock, ALinkPlantedUnderTheLockNameCountsAsHeldAndIsNotFollowed)
{
    LockFolder folder;
    const fs::path target = folder.path() / "target";
    // A symbolic link planted at the lock path must make the lock count as held, and its target
    // must not be created by following it.
    fs::create_symlink(target, folder.path() / "PLANTED.lock");
    EXPECT_FALSE(NamedLock::tryAcquire("PLANTED", NamedLock::Mode::Exclusive));
    EXPECT_FALSE(fs::exists(target));
}

TEST(NamedLock, NamesCannotLeaveTheLockFolder)
{
    LockFolder folder;
    // Slashes become underscores and the result gains a leading underscore, while letters, dash,
    // underscore and dot pass unchanged.
    EXPECT_EQ(NamedLock::pathOf("../x/y"), (folder.path() / "_.._x_y.lock").string());
    EXPECT_EQ(NamedLock::pathOf("A-b_c.d"), (folder.path() / "A-b_c.d.lock").string());
}

TEST(MountInfo, ReadsMountPointTypeAndSourceWithEscapedBlanks)
{
    // The fields after the lone - separator give the file system type and source; the mount point
    // is the fifth field with \040 standing for a space, and a line that does not fit the format
    // is dropped.
    const std::string text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 11:0 / /media/user/MY\\040DVD ro,nosuid master:2 shared:3 - udf /dev/sr0 ro\n"
        "41 22 0:5 / /run rw - tmpfs tmpfs rw\n"
        "broken line\n";
    const auto mounts = LinuxMountWatcher::ParseMountInfo(text);
    ASSERT_EQ(mounts.size(), 3u);
    const auto& dvd = mounts.at("/media/user/MY DVD");
    EXPECT_EQ(dvd.fsType, "udf");
    EXPECT_EQ(dvd.device, "/dev/sr0");
    EXPECT_EQ(mounts.at("/").device, "/dev/sda1");
    EXPECT_EQ(mounts.at("/run").fsType, "tmpfs");
}

}  // namespace

namespace {

TEST(MountInfo, ChangesAreRemovalsThenArrivals)
{
    using qorvel::shell::MountEvent;
    const auto before = LinuxMountWatcher::ParseMountInfo(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "2 1 11:0 / /media/dvd ro - udf /dev/sr0 ro\n"
        "3 1 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n");
    const auto after = LinuxMountWatcher::ParseMountInfo(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "3 1 8:33 / /media/stick rw - vfat /dev/sdc1 rw\n"
        "4 1 11:1 / /media/cd ro - iso9660 /dev/sr1 ro\n");
    // A mount point whose device changed, as /media/stick did, counts as a removal of the old
    // device and an arrival of the new one; all removals come first, and within each kind the
    // expected order follows the mount points alphabetically.
    const auto changes = LinuxMountWatcher::Changes(before, after);
    ASSERT_EQ(changes.size(), 4u);
    const std::pair<MountEvent::Kind, std::string> expected[] = {
        {MountEvent::Kind::Removal, "/dev/sr0"},
        {MountEvent::Kind::Removal, "/dev/sdb1"},
        {MountEvent::Kind::Arrival, "/dev/sr1"},
        {MountEvent::Kind::Arrival, "/dev/sdc1"},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(changes[i].kind, expected[i].first) << i;
        EXPECT_EQ(changes[i].device, expected[i].second) << i;
    }
    EXPECT_TRUE(LinuxMountWatcher::Changes(after, after).empty());
}

}  // namespace
