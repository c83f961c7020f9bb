/*
 * Tests the disk helpers against a fake list of mounted volumes. It covers free space per path,
 * splitting a path at its mount point and picking the first drive from a bit mask. It also checks
 * that shutdown requests reach the power layer. A further test checks the free-space and mount
 * answers on the real file system.
 */
#include "app/QorvelDisks.h"
#include "platform/shell/LinuxDriveInfo.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeDriveInfo.h"
#include "platform/shell/fake/FakePowerControl.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace QORVELUTILS;
using namespace qorvel::shell;

namespace {

// Installs three volumes through the DriveInfo seam for as long as the object lives: the root, an
// optical drive with nothing free and a mount with 12345 bytes free.
struct FakeVolumes {
    FakeDriveInfo drives;
    ScopedFake<DriveInfo> scope{drives};
    FakeVolumes()
    {
        drives.volumes = {
            {.rootPath = "/", .bytesAvailable = 5'000'000'000},
            {.rootPath = "/media/u/DVD", .device = "/dev/sr0", .bytesAvailable = 0, .kind = DriveKind::Optical},
            {.rootPath = "/mnt/full", .bytesAvailable = 12345},
        };
    }
};

TEST(DiskHelpers, FreeSpaceOfTheVolumeAPathLiesOn)
{
    FakeVolumes v;
    const struct {
        const char* path;
        int64_t free;
    } cases[] = {
        {"", 0},
        {"\\\\server\\share\\movies", 209715200},
        {"\\anything", 209715200},
        {"/home/u/Videos", 5'000'000'000},
        {"/media/u/DVD/VIDEO_TS", 0},
        {"/mnt/full/out.mp4", 12345},
        {"relative/path", -1},
    };
    // A path takes the free space of the volume whose mount point contains it most closely. Paths
    // beginning with a backslash all get one fixed figure, an empty path gives 0 and a relative
    // one -1.
    for (const auto& c : cases) EXPECT_EQ(DiskFree(c.path), c.free) << c.path;

    uint64_t free = 99;
    // The output is only written on success, which the unchanged value after the relative path
    // shows.
    EXPECT_TRUE(GetDiskFreeSpaceA("/mnt/full", free));
    EXPECT_EQ(free, 12345u);
    EXPECT_FALSE(GetDiskFreeSpaceA("relative", free));
    EXPECT_EQ(free, 12345u) << "unchanged on failure";
}

TEST(DiskHelpers, DrivesAreMountPoints)
{
    FakeVolumes v;
    const struct {
        const char* path;
        const char* drive;
        const char* rest;
    } cases[] = {
        {"/media/u/DVD/VIDEO_TS/VTS_01_1.VOB", "/media/u/DVD", "/VIDEO_TS/VTS_01_1.VOB"},
        {"/media/u/DVD", "/media/u/DVD", "/"},
        {"/media/u/DVDs/x", "/", "/media/u/DVDs/x"},
        {"/home/u/a.avi", "/", "/home/u/a.avi"},
        {"a.avi", "", "a.avi"},
        {"", "", ""},
    };
    // Mount points match on whole components only: /media/u/DVDs falls under / rather than
    // /media/u/DVD. A path equal to a mount point leaves "/" as its rest, and a relative path has
    // no drive.
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractDrive(c.path), c.drive) << c.path;
        EXPECT_EQ(ExcludeDrive(c.path), c.rest) << c.path;
    }

    const struct {
        unsigned long mask;
        char letter;
    } masks[] = {{1u << 3, 'D'}, {1, 'A'}, {0b1100, 'C'}, {1u << 25, 'Z'}, {0, '['}, {1u << 26, '['}};
    // The lowest set bit picks the letter, bit 0 giving 'A'. An empty mask, or bits past 25, give
    // '[', the character after 'Z'.
    for (const auto& c : masks) EXPECT_EQ(FirstDriveFromMask(c.mask), c.letter) << c.mask;
}

TEST(DiskHelpers, RealVolumesAnswerToo)
{
    testsupport::TempDir dir;
    EXPECT_GE(DiskFree(dir.path().string()), 0);
    // On a real volume the drive is a prefix of the path it was taken from.
    EXPECT_EQ(dir.path().string().rfind(ExtractDrive(dir.path().string()), 0), 0u);
    EXPECT_EQ(DiskFree("relative"), -1);
}

TEST(DiskHelpers, ShutdownGoesThroughThePowerLayer)
{
    FakePowerControl power;
    ScopedFake<PowerControl> scope(power);
    // The first argument picks Reboot over PowerOff and the second is passed on as the request's
    // flag.
    EXPECT_TRUE(ShutdownWindows(false, true));
    EXPECT_TRUE(ShutdownWindows(true, false));
    power.accept = false;
    // A refused request is still recorded, and its refusal comes back as false.
    EXPECT_FALSE(ShutdownWindows(false, false));
    using R = FakePowerControl::Request;
    EXPECT_EQ(
        power.requests,
        (std::vector<R>{{PowerAction::PowerOff, true}, {PowerAction::Reboot, false}, {PowerAction::PowerOff, false}}));
}

}  // namespace
