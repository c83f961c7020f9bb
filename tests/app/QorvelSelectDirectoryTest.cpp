/*
 * Tests QORVELUTILS::SelectDirectoryAccepts, which decides whether a folder may be chosen under a
 * QorvelSelDirParam of refusal flags. The Drives fixture builds one folder per DriveKind inside a
 * TempDir and installs a FakeDriveInfo through ScopedFake, so that each folder is reported as the
 * root of a volume of that kind. The tests check refusal by drive kind, by being a drive root, a
 * symbolic link or read-only, and that a path which is not an existing absolute folder is refused
 * even with no flags.
 */
#include "app/QorvelSelectDirectory.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeDriveInfo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using qorvel::shell::DriveKind;
namespace fs = std::filesystem;

namespace {

// One temporary tree with a folder per kind of drive, each mounted (for the fake) at its own
// folder: fixed/, usb/, dvd/, ram/, net/.
struct Drives {
    // Declared before info and scope, so the folders outlive the fake that names them; members are
    // destroyed in reverse order.
    testsupport::TempDir dir;
    qorvel::shell::FakeDriveInfo info;
    // Optional so the fake is installed only after info holds every volume.
    std::optional<qorvel::shell::ScopedFake<qorvel::shell::DriveInfo>> scope;

    Drives()
    {
        // Each name pairs with the DriveKind its folder is reported as; the tests show odd, of
        // Unknown kind, is refused by no flag.
        const std::pair<const char*, DriveKind> kinds[] = {{"fixed", DriveKind::Fixed}, {"usb", DriveKind::Removable},
                                                           {"dvd", DriveKind::Optical}, {"ram", DriveKind::RamDisk},
                                                           {"net", DriveKind::Network}, {"odd", DriveKind::Unknown}};
        for (auto [name, kind] : kinds) {
            // A sub folder in each, so the kind checks use a folder that is not itself a volume
            // root and sdDriveRoot plays no part.
            fs::create_directories(dir / name / "sub");
            info.volumes.push_back({.rootPath = (dir / name).string(), .kind = kind});
        }
        scope.emplace(info);
    }
    // Turns a path relative to the tree into the absolute string SelectDirectoryAccepts is given.
    std::string operator()(const std::string& relative) const { return (dir / relative).string(); }
};

TEST(SelectDirectory, RefusesFoldersByTheKindOfTheirDrive)
{
    Drives d;
    const QorvelSelDirParam none;
    // outputStep refuses optical and RAM drives only; all adds removable and remote.
    const QorvelSelDirParam outputStep{sdCdRom, sdRamDisk};
    const QorvelSelDirParam all{sdRemovable, sdCdRom, sdRamDisk, sdRemote};

    // Each row says whether the folder is accepted under none, outputStep and all. Example:
    // usb/sub passes outputStep, which lacks sdRemovable, but fails all, which has it.
    const struct {
        const char* folder;
        bool byNone, byOutputStep, byAll;
    } cases[] = {
        {"fixed/sub", true, true, true}, {"usb/sub", true, true, false}, {"dvd/sub", true, false, false},
        {"ram/sub", true, false, false}, {"net/sub", true, true, false}, {"odd/sub", true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QORVELUTILS::SelectDirectoryAccepts(d(c.folder), none), c.byNone) << c.folder;
        EXPECT_EQ(QORVELUTILS::SelectDirectoryAccepts(d(c.folder), outputStep), c.byOutputStep) << c.folder;
        EXPECT_EQ(QORVELUTILS::SelectDirectoryAccepts(d(c.folder), all), c.byAll) << c.folder;
    }

    // A path on no volume is refused as remote, and whatever is not an existing folder always.
    d.info.volumes.clear();
    // Clearing volumes after the fake was installed still changes the outcome, so the fake's list
    // is read at each call.
    EXPECT_TRUE(QORVELUTILS::SelectDirectoryAccepts(d("fixed/sub"), none));
    EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts(d("fixed/sub"), QorvelSelDirParam{sdRemote}));
    EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts(d("fixed/missing"), none));
    EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts("", none));
    EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts("relative/path", none));
}

TEST(SelectDirectory, RefusesDriveRootsLinksAndReadOnlyFolders)
{
    Drives d;
    // A link to a real folder; it is accepted without flags, so refusal comes only from sdLink.
    fs::create_directory_symlink(d("fixed/sub"), d("fixed/link"));
    // Permission bits alone make this folder read-only, unlike frozen below, where the volume is
    // read-only.
    fs::create_directories(d("fixed/locked"));
    ::chmod(d("fixed/locked").c_str(), 0555);
    // Read-only here is a property of the volume entry, not of the folder's permission bits.
    d.info.volumes.push_back({.rootPath = d("frozen"), .readOnly = true, .kind = DriveKind::Fixed});
    fs::create_directories(d("frozen/sub"));

    const QorvelSelDirParam root{sdDriveRoot}, link{sdLink}, readOnly{sdReadOnly};
    EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts(d("fixed"), root));
    // A trailing slash does not hide a drive root.
    EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts(d("fixed") + "/", root));
    EXPECT_TRUE(QORVELUTILS::SelectDirectoryAccepts(d("fixed/sub"), root));
    // With no flags a drive root is accepted.
    EXPECT_TRUE(QORVELUTILS::SelectDirectoryAccepts(d("fixed"), QorvelSelDirParam{}));

    EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts(d("fixed/link"), link));
    // A trailing slash still counts as the link itself.
    EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts(d("fixed/link") + "/", link));
    EXPECT_TRUE(QORVELUTILS::SelectDirectoryAccepts(d("fixed/link"), QorvelSelDirParam{}));

    EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts(d("frozen/sub"), readOnly));
    // root ignores permission bits, so the check on mode bits runs only for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(QORVELUTILS::SelectDirectoryAccepts(d("fixed/locked"), readOnly));
    }
    // Also runs as root: this folder is writable and sits on a writable volume.
    EXPECT_TRUE(QORVELUTILS::SelectDirectoryAccepts(d("fixed/sub"), readOnly));
    ::chmod(d("fixed/locked").c_str(), 0755);
}

}  // namespace
