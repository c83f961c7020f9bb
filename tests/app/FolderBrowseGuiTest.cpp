#include "app/QorvelSelectDirectory.h"
#include "app/TFolderBrowseDialog.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeDriveInfo.h"
#include "tests/app/WhenModal.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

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

// The tree is read and sorted in the background: waits until `ready` holds, then lets what is
// still queued run, so that a view that scrolls away afterwards is seen doing so.
bool settles(const std::function<bool()>& ready)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < 5000) QTest::qWait(20);
    QTest::qWait(300);
    return ready();
}

// The folder chosen before, deep in a long tree, or the nearest existing folder on the path of
// one not made yet: selected, in view once the tree is read, and usable at once.
TEST(FolderBrowser, TheStartFolderIsShownInView)
{
    BrowseFixture f;
    // Enough folders before it that the chosen one lies below the tree's first screen.
    for (int i = 0; i < 60; ++i) fs::create_directories(f.dir / "disk" / ("album " + std::to_string(100 + i)));
    fs::create_directories(f.dir / "disk" / "zz" / "Chosen");
    struct Case {
        const char* start;
        const char* shown;
        bool expanded;
    };
    const Case cases[] = {
        {"disk/zz/Chosen", "disk/zz/Chosen", false},
        {"disk/zz/Chosen/", "disk/zz/Chosen", false},
        {"disk/zz/Chosen/Telvix/Cliprunner", "disk/zz/Chosen", true},
        {"disk/zz/Movies/Telvix", "disk/zz", true},
    };
    for (const auto& c : cases) {
        TFolderBrowseDialog dialog("Choose the output folder", f(c.start), {}, nullptr);
        auto* tree = dialog.findChild<QTreeView*>();
        ASSERT_NE(tree, nullptr);
        dialog.show();
        const auto inView = [tree] {
            const QModelIndex current = tree->currentIndex();
            return current.isValid() && tree->viewport()->rect().contains(tree->visualRect(current));
        };
        EXPECT_TRUE(settles(inView)) << c.start << ": the selection is off screen";
        const auto* model = static_cast<const QFileSystemModel*>(tree->model());
        EXPECT_EQ(model->filePath(tree->currentIndex()).toStdString(), f(c.shown)) << c.start;
        EXPECT_EQ(tree->isExpanded(tree->currentIndex()), c.expanded) << c.start;
        EXPECT_EQ(dialog.SelectedPath(), f(c.shown)) << c.start;
        EXPECT_TRUE(dialog.okButton()->isEnabled()) << c.start;
        if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS"); dir && c.expanded)
            dialog.grab().save(QString(dir) + "/folder-browser-missing.png");
        else if (dir) dialog.grab().save(QString(dir) + "/folder-browser-again.png");
    }
}

// Once the user scrolls, the view stays where they put it while the tree is still read.
TEST(FolderBrowser, TheUsersScrollingIsKept)
{
    BrowseFixture f;
    for (int i = 0; i < 60; ++i) fs::create_directories(f.dir / "disk" / ("album " + std::to_string(100 + i)));
    TFolderBrowseDialog dialog("Choose the output folder", f("disk/album 159"), {}, nullptr);
    auto* tree = dialog.findChild<QTreeView*>();
    ASSERT_NE(tree, nullptr);
    dialog.show();
    ASSERT_TRUE(settles([tree] { return tree->verticalScrollBar()->value() > 0; }));
    QWheelEvent wheel(QPointF(10, 10), tree->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 1200),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree->viewport(), &wheel);
    const int scrolled = tree->verticalScrollBar()->value();
    fs::create_directories(f.dir / "disk" / "album 160");
    QTest::qWait(500);
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
}

}  // namespace
