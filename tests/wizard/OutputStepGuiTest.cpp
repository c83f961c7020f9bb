/*
 * GUI tests of the wizard's output step on a real TfrmMain. They cover the folder combo built from
 * shell and remembered folders, browsing for a folder and the choices it refuses,
 * PrepareOutputFiles on the window with its messages and step changes, the summary list, and the
 * folder browser dialog. The fixture puts FakeDriveInfo in place of DriveInfo for each test.
 * Remembered folders are written to the registry before makeWindow, which is when the combo shows
 * them. Shown boxes are checked through the fixture's messages, and SelectFolder can be replaced
 * to answer a browse without a dialog.
 */
#include "tests/wizard/WizardWindowFixture.h"
#include "tests/wizard/WizardStateSetup.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeDriveInfo.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/app/WhenModal.h"
#include "app/TFolderBrowseDialog.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

namespace fs = std::filesystem;
using qorvel::shell::DriveDetails;
using qorvel::shell::DriveInfo;
using qorvel::shell::DriveKind;
using qorvel::shell::FakeDriveInfo;
using qorvel::shell::ScopedFake;

// The output step over a fake set of volumes: the test folders on a roomy disk, "/ram" on a
// RAM disk.
class OutputStep : public wizardtest::WizardWindowFixture {
protected:
    void SetUp() override
    {
        WizardWindowFixture::SetUp();
        // Both volumes report 1 << 40 bytes free, so only the RAM-disk kind, not space, can refuse
        // /ram.
        DriveDetails disk;
        disk.rootPath = "/";
        disk.fileSystem = "ext4";
        disk.bytesAvailable = int64_t{1} << 40;
        disk.kind = DriveKind::Fixed;
        DriveDetails ram;
        ram.rootPath = "/ram";
        ram.fileSystem = "tmpfs";
        ram.bytesAvailable = int64_t{1} << 40;
        ram.kind = DriveKind::RamDisk;
        drives.volumes = {disk, ram};
        out = root / "out";
        fs::create_directories(out);
    }

    void remember(int n, const std::string& path)
    {
        // Stores folder n under Path(n) in the product key, where the window looks for remembered
        // output folders.
        QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey)
            .WriteString(persisted::value::Path(n), path);
    }

    // A window whose first folder entry is `out`, ready to fix the names of a job.
    TfrmMain& outputWindow()
    {
        // out becomes remembered folder 1, so it is the selected first entry and outputs land in
        // out.
        remember(1, out.string());
        TfrmMain& w = makeWindow();
        showWindow();
        auto setUp = WizardStateSetup::Of(w);
        // Container 1, one file and a bitrate of 1000 over 60 s need far less than the volumes
        // offer, so space never refuses here.
        setUp.Window.FCurrentStep = WizardStep::Destination;
        setUp.Output.FVideoBitrate = 1000;
        setUp.Range.FSelectionDuration = 60;
        setUp.Output.FOutputFormat = 1;
        setUp.Output.FFilesCount = 1;
        return w;
    }

    std::vector<std::string> folderPaths(TfrmMain& w)
    {
        std::vector<std::string> paths;
        // Item 0 is the browse entry, so folder paths start at 1; each item carries its path under
        // kDirPathRole.
        for (int i = 1; i < w.Pages().Output.cmbFileLocation->count(); ++i)
            paths.push_back(
                w.Pages().Output.cmbFileLocation->itemData(i, TfrmMain::kDirPathRole).toString().toStdString());
        return paths;
    }

    FakeDriveInfo drives;
    // Declared after drives so it is destroyed first, while drives still exists.
    ScopedFake<DriveInfo> fakeDrives{drives};
    fs::path out;
};

TEST_F(OutputStep, RememberedFolderTakesItsNumberAsPosition)
{
    remember(2, "/kept/two");
    TfrmMain& w = makeWindow();
    showWindow();
    ASSERT_EQ(w.Pages().Output.cmbFileLocation->count(), 6);  // browse, four shell folders and the remembered one
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->itemText(0).toStdString(), w.Text(52));
    // folderPaths index 1 is combo item 2, so the remembered folder takes position 2, after the
    // first shell folder.
    EXPECT_EQ(folderPaths(w)[1], "/kept/two");
    // A user folder carries folder id 0; a shell folder carries a non-zero one.
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->itemData(2, TfrmMain::kDirFolderIdRole).toInt(), 0);
    EXPECT_NE(w.Pages().Output.cmbFileLocation->itemData(1, TfrmMain::kDirFolderIdRole).toInt(), 0);
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->currentIndex(), 1);
}

TEST_F(OutputStep, NeverMoreThanNineFolders)
{
    // Eight are stored, but only four fit beside the browse entry and the four shell folders.
    for (int n = 1; n <= 8; ++n) remember(n, "/kept/" + std::to_string(n));
    TfrmMain& w = makeWindow();
    showWindow();
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->count(), 9);
    w.SelectFolder = [this](const std::string&, std::string* folder) {
        *folder = (out / "new").string();
        return true;
    };
    // Selecting item 0 and calling the click handler opens the browse; SelectFolder answers in
    // place of the dialog.
    w.Pages().Output.cmbFileLocation->setCurrentIndex(0);
    w.cmbFileLocationClick();
    // The count stays at nine because a user folder is dropped to make room; the tooltip shows the
    // chosen path.
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->count(), 9);
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->currentIndex(), 1);
    EXPECT_EQ(folderPaths(w)[0], (out / "new").string());
    const auto paths = folderPaths(w);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/kept/4"), 0);  // the oldest user folder went
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->toolTip().toStdString(), (out / "new").string());
}

// Each browse starts at the folder the one before chose, whether it was new to the list or
// already in it.
TEST_F(OutputStep, BrowsingAgainStartsAtTheFolderChosenBefore)
{
    TfrmMain& w = makeWindow();
    showWindow();
    // A listed folder is picked first, so the first browse has a previous choice to start from.
    w.Pages().Output.cmbFileLocation->setCurrentIndex(2);
    w.cmbFileLocationClick();
    const std::string picked = folderPaths(w)[1];
    // Taken as text before browsing, since each insertion shifts the items.
    const std::string listed = folderPaths(w)[2];
    const std::string fresh = (out / "new").string();
    fs::create_directories(fresh);
    std::vector<std::string> starts;
    std::string next;
    // SelectFolder receives the start folder in *folder and overwrites it with the answer; starts
    // records each start.
    w.SelectFolder = [&](const std::string&, std::string* folder) {
        starts.push_back(*folder);
        *folder = next;
        return true;
    };
    // The first browse opens at the entry picked at item 2, and each later one at the answer
    // before it, whether that answer was inserted (fresh) or found in the list (listed).
    for (const std::string& chosen : {fresh, listed, fresh}) {
        next = chosen;
        w.Pages().Output.cmbFileLocation->setCurrentIndex(0);
        w.cmbFileLocationClick();
        EXPECT_EQ(w.Pages().Output.cmbFileLocation->toolTip().toStdString(), chosen);
    }
    EXPECT_EQ(starts, (std::vector<std::string>{picked, fresh, listed}));
}

TEST_F(OutputStep, BrowsingRefusesARamDiskAndKeepsThePreviousFolder)
{
    TfrmMain& w = makeWindow();
    showWindow();
    w.Pages().Output.cmbFileLocation->setCurrentIndex(2);
    w.cmbFileLocationClick();
    w.SelectFolder = [](const std::string&, std::string* folder) {
        *folder = "/ram/out";
        return true;
    };
    const int before = w.Pages().Output.cmbFileLocation->count();
    w.Pages().Output.cmbFileLocation->setCurrentIndex(0);
    w.cmbFileLocationClick();
    ASSERT_EQ(messages.size(), 1u);
    // The RAM disk is refused with a warning and nothing is inserted; the combo returns to item 2,
    // the pick before the browse.
    EXPECT_EQ(messages[0].text, w.Texts[FIds193]);
    EXPECT_EQ(messages[0].type, mtWarning);
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->currentIndex(), 2);
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->count(), before);

    messages.clear();
    // A dialog that returns false shows no box.
    w.SelectFolder = [](const std::string&, std::string*) { return false; };
    w.Pages().Output.cmbFileLocation->setCurrentIndex(0);
    w.cmbFileLocationClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(w.Pages().Output.cmbFileLocation->currentIndex(), 2);  // a cancelled dialog returns to the last pick
}

TEST_F(OutputStep, BrowsingRefusesAFolderThatCannotBeWrittenAndNamesIt)
{
    testsupport::ReadOnlyFolder locked(root / "locked");
    ASSERT_TRUE(locked.ready());
    TfrmMain& w = makeWindow();
    showWindow();
    w.Pages().Output.cmbFileLocation->setCurrentIndex(2);
    w.cmbFileLocationClick();
    const int before = w.Pages().Output.cmbFileLocation->count();
    // The locked folder itself, and a folder two levels below it that does not exist yet: both are
    // refused and named in the warning.
    for (const fs::path& folder : {locked.path(), locked.path() / "new" / "deeper"}) {
        messages.clear();
        w.SelectFolder = [&folder](const std::string&, std::string* chosen) {
            *chosen = folder.string();
            return true;
        };
        w.Pages().Output.cmbFileLocation->setCurrentIndex(0);
        w.cmbFileLocationClick();
        ASSERT_EQ(messages.size(), 1u) << folder;
        // FolderNotWritableText fills the folder into the window's text, and the path must appear
        // in the result.
        EXPECT_EQ(messages[0].text, FolderNotWritableText(w.Text(kFolderNotWritableText), folder.string()));
        EXPECT_NE(messages[0].text.find(folder.string()), std::string::npos);
        EXPECT_EQ(messages[0].type, mtWarning);
        EXPECT_EQ(w.Pages().Output.cmbFileLocation->currentIndex(), 2) << folder;
        EXPECT_EQ(w.Pages().Output.cmbFileLocation->count(), before) << folder;
    }
}

TEST_F(OutputStep, NamesFollowTheContainerAndTheFileCount)
{
    TfrmMain& w = outputWindow();
    w.Pages().Output.txtFileName->setText("Movie.AVI");
    ASSERT_TRUE(w.PrepareOutputFiles());
    EXPECT_EQ(w.State().Run.FOutputFiles, (std::vector<std::string>{(out / "Movie.AVI.avi").string()}));
    // The extension field shows what was appended, the step stays at Destination, and the progress
    // labels are reset for the run.
    EXPECT_EQ(w.Pages().Output.txtExtension->text().toStdString(), ".avi");
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Destination);
    EXPECT_EQ(w.Pages().Progress.lblElapsed->text().toStdString(), "0:00:00");
    EXPECT_EQ(w.Pages().Progress.lblComplete->text().toStdString(), "0 %");

    w.Pages().Output.txtFileName->setText("Movie");
    WizardStateSetup::Of(w).Output.FOutputFormat = 4;
    WizardStateSetup::Of(w).Output.FFilesCount = 2;
    ASSERT_TRUE(w.PrepareOutputFiles());
    EXPECT_EQ(w.State().Run.FOutputFiles,
              (std::vector<std::string>{(out / "Movie_p1.mp4").string(), (out / "Movie_p2.mp4").string()}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(OutputStep, TheSourceReachedThroughALinkIsLeftAlone)
{
    TfrmMain& w = outputWindow();
    testsupport::writeFile(root / "src" / "Movie.avi", "source");
    fs::create_symlink(root / "src" / "Movie.avi", out / "Movie.avi");
    WizardStateSetup::Of(w).Source.FSourcePath = (root / "src" / "Movie.avi").string();
    w.Pages().Output.txtFileName->setText("Movie");
    ASSERT_TRUE(w.PrepareOutputFiles());
    EXPECT_EQ(w.State().Run.FOutputFiles, (std::vector<std::string>{(out / "Movie_new.avi").string()}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(testsupport::readFile(root / "src" / "Movie.avi"), "source");
}

TEST_F(OutputStep, RefusalsKeepTheStep)
{
    TfrmMain& w = outputWindow();
    w.Pages().Output.txtFileName->setText("Movie");
    auto setUp = WizardStateSetup::Of(w);
    setUp.Output.FOutputFormat = 8;
    setUp.Output.FAudioFormat = 5;  // no encoder, so no profile fits
    setUp.Output.FAudioBitrate = 128;
    setUp.Output.FAudioFrequency = 44100;
    setUp.Output.FAudioChannels = 2;
    // The refusal stores a profile count of 0 and moves the window back to Parameters.
    EXPECT_FALSE(w.PrepareOutputFiles());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, w.Texts[FIds210]);
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Parameters);
    EXPECT_EQ(w.State().Catalogue.FWmaProfileCount, 0);

    messages.clear();
    // The refusal moved the step back, so it is set to Destination again before the retry.
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Destination;
    WizardStateSetup::Of(w).Output.FAudioFormat = 4;
    // Audio format 4 finds profiles, and the extension becomes .wmv.
    EXPECT_TRUE(w.PrepareOutputFiles());
    EXPECT_GT(w.State().Catalogue.FWmaProfileCount, 0);
    EXPECT_EQ(w.Pages().Output.txtExtension->text().toStdString(), ".wmv");

    // With the browse entry selected there is no folder, so the step asks for an output path.
    w.Pages().Output.cmbFileLocation->setCurrentIndex(0);
    EXPECT_FALSE(w.PrepareOutputFiles());
    EXPECT_EQ(messages.back().text, "Please, enter output path.");
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Parameters);
}

TEST_F(OutputStep, SummaryOfASilentSource)
{
    TfrmMain& w = outputWindow();
    auto setUp = WizardStateSetup::Of(w);
    setUp.Output.FOutputWidth = 320;
    setUp.Output.FOutputHeight = 240;
    setUp.Output.FFrameRate = 29.97;
    // 3725 s is 1 h, 2 min and 5 s, shown as 1:02:05 in row 4.
    setUp.Range.FSelectionDuration = 3725;
    setUp.Output.FVideoCodecType = 1;
    w.FillSummary();
    // Row 0 heads the video rows 1 to 5 and row 6 the audio rows 7 to 10; column 1 describes the
    // source, column 2 what is written.
    ASSERT_EQ(w.Pages().Output.lvSummary->topLevelItemCount(), 11);
    auto cell = [&](int row, int column) {
        return w.Pages().Output.lvSummary->topLevelItem(row)->text(column).toStdString();
    };
    EXPECT_EQ(cell(0, 0), w.Texts[FIds179]);
    EXPECT_EQ(cell(1, 2), "1000 kbps");
    EXPECT_EQ(cell(2, 2), "320*240");
    EXPECT_EQ(cell(3, 2), "29.97 frames/second");
    EXPECT_EQ(cell(4, 2), "1:02:05");
    EXPECT_EQ(cell(5, 2), "MPEG-4 Xvid");
    // A source without sound and no audio format leave both audio columns at "--".
    for (int row = 7; row <= 10; ++row) {
        EXPECT_EQ(cell(row, 1), "--") << row;
        EXPECT_EQ(cell(row, 2), "--") << row;
    }
    EXPECT_TRUE(w.Pages().Output.lvSummary->topLevelItem(6)->font(0).bold());

    w.Pages().Output.lvSummary->setCurrentItem(
        w.Pages().Output.lvSummary->topLevelItem(0));  // a heading: the next row is taken
    EXPECT_EQ(w.Pages().Output.lvSummary->indexOfTopLevelItem(w.Pages().Output.lvSummary->currentItem()), 1);
    w.Pages().Output.lvSummary->setCurrentItem(w.Pages().Output.lvSummary->topLevelItem(5));
    // Moving down from row 5 onto heading 6 lands on row 7.
    w.Pages().Output.lvSummary->setCurrentItem(w.Pages().Output.lvSummary->topLevelItem(6));
    EXPECT_EQ(w.Pages().Output.lvSummary->indexOfTopLevelItem(w.Pages().Output.lvSummary->currentItem()), 7);

    // With an audio format the output gets a silent track: its cells say what is written.
    setUp.Output.FAudioFormat = 2;
    setUp.Output.FAudioBitrate = 96.5;
    setUp.Output.FAudioChannels = 1;
    setUp.Output.FAudioFrequency = 44100;
    // Output format 2 changes the video codec cell to "MPEG-4".
    setUp.Output.FOutputFormat = 2;
    w.FillSummary();
    EXPECT_EQ(cell(5, 2), "MPEG-4");
    // 96.5 is shown as given and one channel reads "1 (Mono)"; the source column stays "--"
    // because the source is silent.
    const char* written[] = {"96.5 kbps", "1 (Mono)", "44100 Hz", "MPEG-4 AAC (LC)"};
    for (int row = 7; row <= 10; ++row) {
        EXPECT_EQ(cell(row, 1), "--") << row;
        EXPECT_EQ(cell(row, 2), written[row - 7]) << row;
    }
}

TEST_F(OutputStep, SummaryOfASourceWithSound)
{
    TfrmMain& w = outputWindow();
    testsupport::ClipSpec spec;
    spec.sampleRate = 48000;
    // The clip has sound at 48000 Hz, so the source column is filled from the source page's
    // labels.
    ASSERT_TRUE(w.OpenVideoFile(testsupport::makeClip(spec).string()));
    auto setUp = WizardStateSetup::Of(w);
    setUp.Output.FAudioFormat = 1;
    setUp.Output.FAudioBitrate = 128;
    setUp.Output.FAudioChannels = 2;
    setUp.Output.FAudioFrequency = 44100;
    w.FillSummary();
    auto cell = [&](int row, int column) {
        return w.Pages().Output.lvSummary->topLevelItem(row)->text(column).toStdString();
    };
    const QLabel* labels[] = {w.Pages().Source.lblAudioBitRate, w.Pages().Source.lblAudioChannels,
                              w.Pages().Source.lblAudioFrequency};
    for (int row = 7; row <= 9; ++row) {
        EXPECT_EQ(cell(row, 1), labels[row - 7]->text().toStdString()) << row;
        EXPECT_NE(cell(row, 1), "--") << row;
    }
    // Row 9 shows the source's 48000, not the 44100 that is written.
    EXPECT_NE(cell(9, 1).find("48000"), std::string::npos) << cell(9, 1);
    EXPECT_FALSE(cell(10, 1).empty());
    EXPECT_NE(cell(10, 1), "--");
    const char* written[] = {"128 kbps", "2 (Stereo)", "44100 Hz", "MPEG-1 Layer 3"};
    for (int row = 7; row <= 10; ++row) EXPECT_EQ(cell(row, 2), written[row - 7]) << row;
}

// A new user browses twice: the first time the default folder does not exist yet and the
// browser opens at the nearest folder on its path that does; the second time at the folder
// chosen the first time. Both times that folder is selected and, once the tree is read, in view.
TEST_F(OutputStep, TheFolderBrowserShowsWhereItOpens)
{
    // A home with enough folders that a chosen one lies below the tree's first screen.
    const fs::path home = root / "home";
    for (int i = 0; i < 40; ++i) fs::create_directories(home / ("Album " + std::to_string(100 + i)));
    const fs::path chosen = home / "Zoo" / "Clips";
    fs::create_directories(chosen);
    TfrmMain& w = makeWindow();
    showWindow();
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Destination;
    w.ShowStep();
    struct Seen {
        std::string selected;
        bool inView = false;
        bool expanded = false;
    };
    // whenModal registers the callback before the click opens the dialog modally. The callback
    // records what the dialog shows, then choose closes the dialog, which lets
    // cmbFileLocationClick return.
    auto browse = [&](const char* shot, const std::function<void(TFolderBrowseDialog&)>& choose) {
        Seen seen;
        whenModal<TFolderBrowseDialog>([&](TFolderBrowseDialog& d) {
            auto* tree = d.findChild<QTreeView*>();
            const auto inView = [tree] {
                const QModelIndex current = tree->currentIndex();
                // In view means the current item's rectangle lies wholly inside the viewport.
                return current.isValid() && tree->viewport()->rect().contains(tree->visualRect(current));
            };
            // QFileSystemModel reads folders asynchronously, so the loop below waits up to 5 s, in
            // 20 ms steps, for the current item to come into view.
            QElapsedTimer clock;
            clock.start();
            while (!inView() && clock.elapsed() < 5000) QTest::qWait(20);
            // After 300 ms more, inView is read again, so an item scrolled away after it first
            // appeared is caught.
            QTest::qWait(300);
            seen = {static_cast<const QFileSystemModel*>(tree->model())->filePath(tree->currentIndex()).toStdString(),
                    inView(), tree->isExpanded(tree->currentIndex())};
            // Screenshots are saved only when CLIPRUNNER_SCREENSHOTS names a folder.
            if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS"))
                d.grab().save(QString(dir) + "/" + QString::fromLatin1(shot) + ".png");
            choose(d);
        });
        w.Pages().Output.cmbFileLocation->setCurrentIndex(0);
        w.cmbFileLocationClick();
        return seen;
    };
    // The entry selected at start is the fallback folder; it must not exist, or the first browse
    // would not exercise the nearest-folder rule.
    const std::string fallback = w.State().Window.FFolderList.At(w.State().Window.FFileLocationIndex)->Path;
    ASSERT_FALSE(fs::exists(fallback));
    // Walks up parent folders until one exists; the browser is expected to open there.
    fs::path nearest = fallback;
    while (!fs::is_directory(nearest)) nearest = nearest.parent_path();

    const Seen first = browse("browse-first", [&](TFolderBrowseDialog& d) {
        d.SelectFolder(chosen.string());
        d.okButton()->click();
    });
    EXPECT_EQ(first.selected, nearest.string());
    EXPECT_TRUE(first.inView);
    EXPECT_TRUE(first.expanded);
    // The chosen folder is inserted as item 1; SameFolder compares the two as folders, not as
    // text.
    ASSERT_TRUE(SameFolder(folderPaths(w).at(0), chosen.string()));

    // Rejecting leaves the list as it is; the browser must still open at the folder chosen before.
    const Seen second = browse("browse-again", [](TFolderBrowseDialog& d) { d.reject(); });
    EXPECT_EQ(second.selected, chosen.string());
    EXPECT_TRUE(second.inView) << "the folder chosen before is off screen";
}

}  // namespace
