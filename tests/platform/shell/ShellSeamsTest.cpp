/*
 * Checks the shell seams: the Linux process launcher, the Seam registry that lets a test fake
 * replace a platform implementation for a scope, the browser opener built on that launcher, and
 * drive classification and volume lookup. The UrlOpener cases run against a FakeProcessLauncher
 * installed through ScopedFake, which records each launch and fails those whose program is listed
 * in failing.
 */
#include "platform/shell/DriveInfo.h"
#include "platform/shell/LinuxDriveInfo.h"
#include "platform/shell/LinuxProcessLauncher.h"
#include "platform/shell/OpticalDrive.h"
#include "platform/shell/Seam.h"
#include "platform/shell/UrlOpener.h"
#include "platform/shell/fake/FakeDriveInfo.h"
#include "platform/shell/fake/FakeProcessLauncher.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace qorvel::shell;
namespace fs = std::filesystem;

namespace {

using Launch = FakeProcessLauncher::Launch;

// Detached children run on their own, so the test polls until the file appears instead of checking
// at once.
bool waitForFile(const fs::path& path)
{
    return testsupport::waitFor([&] { return fs::exists(path); });
}

TEST(ProcessLauncher, PassesEachArgumentAsItStandsWithoutAShell)
{
    testsupport::TempDir dir;
    // Every character a shell would act on; touch must receive it as one file name.
    const std::string name = "a b; touch injected & $(echo x) `y` 'q' \"dq\" *";
    LinuxProcessLauncher launcher;
    ASSERT_TRUE(launcher.startDetached("touch", {name}, dir.path().string()));
    EXPECT_TRUE(waitForFile(dir / name));
    // No file named injected and a single entry in the folder show the name reached touch as one
    // argument.
    EXPECT_FALSE(fs::exists(dir / "injected"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // A missing program and an empty name must both report failure rather than start anything.
    EXPECT_FALSE(launcher.startDetached("/nonexistent/program", {}, {}));
    EXPECT_FALSE(launcher.startDetached("", {}, {}));
}

TEST(Seam, AFakeTakesThePlaceOfTheLinuxImplementationForItsScope)
{
    ProcessLauncher& platform = Seam<ProcessLauncher>::current();
    EXPECT_EQ(&platform, &ProcessLauncher::platformDefault());
    FakeProcessLauncher outer, inner;
    {
        // Fakes nest like a stack: each scope installs its fake and its end puts back whatever was
        // current before, down to the platform default.
        ScopedFake<ProcessLauncher> a(outer);
        EXPECT_EQ(&Seam<ProcessLauncher>::current(), &outer);
        {
            ScopedFake<ProcessLauncher> b(inner);
            EXPECT_EQ(&Seam<ProcessLauncher>::current(), &inner);
        }
        EXPECT_EQ(&Seam<ProcessLauncher>::current(), &outer);
    }
    EXPECT_EQ(&Seam<ProcessLauncher>::current(), &platform);
}

TEST(UrlOpener, StartsTheBrowserWithTheAddressAloneElseTheDesktopOpener)
{
    testsupport::TempDir dir;
    const std::string browser = (dir / "browser").string();
    testsupport::writeFile(browser, "#!/bin/sh\n");
    ::chmod(browser.c_str(), 0755);
    const std::string notExecutable = (dir / "plain").string();
    testsupport::writeFile(notExecutable, "");
    const std::string url = "https://example.com/a b?x=1&y=2";

    const struct {
        const char* what;
        std::string browser;
        std::string url;
        std::set<std::string> failing;
        std::vector<Launch> expected;
    } cases[] = {
        {"browser path", browser, url, {}, {{browser, {url}, ""}}},
        {"browser on PATH", "sh", url, {}, {{"sh", {url}, ""}}},
        {"no browser", "", url, {}, {{"xdg-open", {url}, ""}}},
        {"missing browser", (dir / "missing").string(), url, {}, {{"xdg-open", {url}, ""}}},
        {"not executable", notExecutable, url, {}, {{"xdg-open", {url}, ""}}},
        {"a folder", dir.path().string(), url, {}, {{"xdg-open", {url}, ""}}},
        {"browser fails", browser, url, {browser}, {{browser, {url}, ""}, {"xdg-open", {url}, ""}}},
        {"empty address", browser, "", {}, {}},
        {"option-like address", browser, "--new-instance", {}, {}},
    };
    // An executable file path or a name found on PATH is started with the address as its only
    // argument; no browser, a missing or non-executable file, or a folder falls back to xdg-open,
    // as does a browser whose start fails. An empty address or one that looks like an option
    // starts nothing.
    for (const auto& c : cases) {
        FakeProcessLauncher fake;
        fake.failing = c.failing;
        ScopedFake<ProcessLauncher> scope(fake);
        bool started = openUrl(c.url, c.browser);
        EXPECT_EQ(fake.launches, c.expected) << c.what;
        // openUrl must report success only when some launch was tried and the last one was not a
        // failing one.
        EXPECT_EQ(started, !c.expected.empty() && !c.failing.contains(c.expected.back().program)) << c.what;
    }
}

TEST(DriveInfo, ClassifiesVolumesByFileSystemAndDevice)
{
    const struct {
        const char* fileSystem;
        const char* device;
        bool removable, optical;
        DriveKind expected;
    } cases[] = {
        {"ext4", "/dev/nvme0n1p2", false, false, DriveKind::Fixed},
        {"vfat", "/dev/sdb1", true, false, DriveKind::Removable},
        {"udf", "/dev/sr0", false, true, DriveKind::Optical},
        {"iso9660", "/dev/loop3", false, false, DriveKind::Fixed},  // a mounted image is no drive
        {"nfs4", "server:/export", false, false, DriveKind::Network},
        {"cifs", "//server/share", false, false, DriveKind::Network},
        {"fuse.sshfs", "user@host:", false, false, DriveKind::Network},
        {"tmpfs", "tmpfs", false, false, DriveKind::RamDisk},
        {"overlay", "overlay", false, false, DriveKind::Unknown},
    };
    // Network shares are recognized by file system type, tmpfs counts as a RAM disk and an
    // unrecognized type such as overlay as Unknown.
    for (const auto& c : cases)
        EXPECT_EQ(classifyDrive(c.fileSystem, c.device, c.removable, c.optical), c.expected) << c.fileSystem;

    EXPECT_FALSE(isOpticalDevice("/dev/null"));
    EXPECT_FALSE(isOpticalDevice("/nonexistent"));
}

TEST(DriveInfo, FindsTheVolumeOfAPathOrOfItsNearestExistingParent)
{
    testsupport::TempDir dir;
    LinuxDriveInfo info;
    // The volume's root must be a prefix of the temporary folder's path, and the available bytes
    // must never exceed the total.
    auto volume = info.volumeOf(dir.path().string());
    ASSERT_TRUE(volume);
    EXPECT_EQ(dir.path().string().rfind(volume->rootPath, 0), 0u) << volume->rootPath;
    EXPECT_GT(volume->bytesTotal, 0);
    EXPECT_GE(volume->bytesAvailable, 0);
    EXPECT_LE(volume->bytesAvailable, volume->bytesTotal);

    // A path not yet created resolves through its nearest existing parent to the same volume;
    // empty and relative paths give no volume.
    auto notYet = info.volumeOf((dir / "not/yet/there.mp4").string());
    ASSERT_TRUE(notYet);
    EXPECT_EQ(notYet->rootPath, volume->rootPath);

    EXPECT_FALSE(info.volumeOf(""));
    EXPECT_FALSE(info.volumeOf("relative/path"));
}

TEST(DriveInfo, TheFakeAnswersWithTheDeepestRoot)
{
    FakeDriveInfo fake;
    // The fake picks the deepest root that contains the path as whole components, so /media/dvdx
    // falls to / rather than /media/dvd.
    fake.volumes = {{.rootPath = "/", .bytesAvailable = 1}, {.rootPath = "/media/dvd", .bytesAvailable = 2}};
    EXPECT_EQ(fake.volumeOf("/media/dvd/VIDEO_TS")->bytesAvailable, 2);
    EXPECT_EQ(fake.volumeOf("/media/dvdx")->bytesAvailable, 1);
    EXPECT_FALSE(fake.volumeOf("relative"));
}

}  // namespace
