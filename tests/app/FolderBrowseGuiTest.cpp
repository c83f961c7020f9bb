#include "app/QorvelSelectDirectory.h"
#include "app/TFolderBrowseDialog.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeDriveInfo.h"
#include "tests/app/WhenModal.h"
#include "tests/support/TempDir.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using qorvel::shell::DriveKind;
namespace fs = std::filesystem;

namespace {

struct BrowseFixture {
    testsupport::TempDir dir;
    qorvel::shell::FakeDriveInfo drives;
    qorvel::shell::ScopedFake<qorvel::shell::DriveInfo> scope{drives};

    BrowseFixture()
    {
        fs::create_directories(dir / "disk" / "Videos");
        fs::create_directories(dir / "dvd" / "VIDEO_TS");
        fs::create_directories(dir / "ram" / "tmp");
        drives.volumes = {{.rootPath = "/", .kind = DriveKind::Fixed},
                          {.rootPath = (dir / "dvd").string(), .kind = DriveKind::Optical},
                          {.rootPath = (dir / "ram").string(), .kind = DriveKind::RamDisk}};
    }
    std::string operator()(const char* relative) const { return (dir / relative).string(); }
};

// Runs SelectDirectory and lets `act` work on its dialog once it is up.
bool browse(const std::function<void(TFolderBrowseDialog&)>& act, std::string* folder, QorvelSelDirParam options)
{
    whenModal<TFolderBrowseDialog>(act);
    return QORVELUTILS::SelectDirectory("Choose the output folder", folder, options, nullptr);
}

TEST(FolderBrowser, OkFollowsTheRefusalsOfTheOutputStep)
{
    BrowseFixture f;
    TFolderBrowseDialog dialog("Choose the output folder", f("disk/Videos"), QorvelSelDirParam{sdCdRom, sdRamDisk},
                               nullptr);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.statusLabel()->text().toStdString(), f("disk/Videos"));

    for (const char* refused : {"dvd/VIDEO_TS", "dvd", "ram/tmp"}) {
        dialog.SelectFolder(f(refused));
        EXPECT_FALSE(dialog.okButton()->isEnabled()) << refused;
        EXPECT_TRUE(dialog.statusLabel()->text().isEmpty()) << refused;
        EXPECT_EQ(dialog.SelectedPath(), "") << refused;
    }
    dialog.SelectFolder(f("disk"));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.SelectedPath(), f("disk"));
}

TEST(FolderBrowser, ConfirmingGivesTheFolderAndCancellingKeepsTheOldOne)
{
    BrowseFixture f;
    std::string folder = f("disk");
    EXPECT_TRUE(browse(
        [&](TFolderBrowseDialog& d) {
            d.SelectFolder(f("disk/Videos"));
            d.okButton()->click();
        },
        &folder, {}));
    EXPECT_EQ(folder, f("disk/Videos"));

    EXPECT_FALSE(browse([](TFolderBrowseDialog& d) { d.reject(); }, &folder, {}));
    EXPECT_EQ(folder, f("disk/Videos"));

    // A refused folder cannot be confirmed: accepting anyway gives nothing.
    EXPECT_FALSE(browse(
        [&](TFolderBrowseDialog& d) {
            d.SelectFolder(f("dvd/VIDEO_TS"));
            d.accept();
        },
        &folder, QorvelSelDirParam{sdCdRom}));
    EXPECT_EQ(folder, f("disk/Videos"));
    EXPECT_FALSE(QORVELUTILS::SelectDirectory("x", nullptr, {}, nullptr));
}

}  // namespace
