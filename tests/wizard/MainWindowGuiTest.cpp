/*
 * Drives the wizard's main window in-process through WizardWindowFixture. makeWindow builds a
 * TfrmMain with optional command-line options, showWindow shows it, messages collects the texts
 * and types the window put up, and answers queues the replies it gets. Tests set state through
 * WizardStateSetup::Of and read it back through State(), so each checks one rule: the steps and
 * panels, an edition's layout, what closing stores or stops, the uploader's minimise requests,
 * help, warnings and the order of the output checks. Where the converter matters,
 * ScopedFakeConverter or a ScopedClassOverride is made before makeWindow, which creates it.
 */
#include "app/PersistedNames.h"
#include "tests/wizard/WizardStateSetup.h"
#include "app/QorvelRegistry.h"
#include "app/tagTQorvelMsgDlgParams.h"
#include "settings/CVideoSettings.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeHelpLauncher.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/WaitFor.h"
#include "tests/wizard/FakeConverter.h"
#include "tests/wizard/WizardWindowFixture.h"
#include "wizard/MinimizeRestoreServer.h"
#include "wizard/source/SourceMessages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocalSocket>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <cerrno>
#include <filesystem>
#include <sys/resource.h>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

using wizardtest::kExecutable;
using wizardtest::WizardWindowFixture;
namespace fs = std::filesystem;

using MainWindow = WizardWindowFixture;

// The five frames are checked in a fixed order, so comparing with a one-element vector asserts
// that exactly that panel shows and no other.
std::vector<QFrame*> visiblePanels(TfrmMain& w)
{
    const WizardPages pages = w.Pages();
    std::vector<QFrame*> shown;
    for (QFrame* p :
         std::initializer_list<QFrame*>{&pages.Source, &pages.Device, &pages.Custom, &pages.Output, &pages.Progress})
        if (p->isVisible()) shown.push_back(p);
    return shown;
}

TEST_F(MainWindow, OpensOnTheSourceStepOfFour)
{
    TfrmMain& w = makeWindow();
    showWindow();
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Source);
    // The step label is made of text FIds11Sp, the step number, FIds35Sp and the step count; on
    // start it reads step 1 of 4.
    EXPECT_EQ(w.lblStepUp->text().toStdString(), w.Texts[FIds11Sp] + "1" + w.Texts[FIds35Sp] + "4");
    EXPECT_EQ(visiblePanels(w), std::vector<QFrame*>{&w.Pages().Source});
    EXPECT_FALSE(w.btnPrev->isEnabled());
    EXPECT_TRUE(w.btnNext->isEnabled());
    EXPECT_EQ(w.btnNext->text().toStdString(), w.Texts[FIds17]);
    EXPECT_EQ(w.windowTitle().toStdString(), w.Texts[FIds21]);
    EXPECT_TRUE(w.Label48->isVisible());
}

// The window would lower its process to the lowest priority; a test program keeps its own, or a
// busy machine starves the wizard tests until their waits run out.
TEST_F(MainWindow, LeavesATestProgramsPriorityAsItWas)
{
    // getpriority may return -1 as a real priority, so errno is cleared before the call and
    // checked after it to tell an error from a value.
    errno = 0;
    const int before = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    makeWindow();
    showWindow();
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
}

TEST_F(MainWindow, ShowsEachStepWithItsPanelAndBackReturns)
{
    TfrmMain& w = makeWindow();
    showWindow();
    const std::vector<QFrame*> panels = {&w.Pages().Source, &w.Pages().Device, &w.Pages().Output, &w.Pages().Progress};
    // The casts take WizardStep values 0 to 3 in the order of the panels above; the Custom frame
    // has no step of its own.
    for (int step = 0; step < 4; ++step) {
        WizardStateSetup::Of(w).Window.FCurrentStep = static_cast<WizardStep>(step);
        w.ShowStep();
        EXPECT_EQ(visiblePanels(w), std::vector<QFrame*>{panels[step]}) << step;
        EXPECT_EQ(w.lblStepUp->text().toStdString(),
                  w.Texts[FIds11Sp] + std::to_string(step + 1) + w.Texts[FIds35Sp] + "4");
        // Back is enabled only on the two middle steps, and the preview shows only on the first
        // and last.
        EXPECT_EQ(w.btnPrev->isEnabled(), step == 1 || step == 2) << step;
        EXPECT_EQ(w.Pages().Preview.isVisible(), step == 0 || step == 3) << step;
    }
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Destination;
    w.ShowStep();
    w.btnPrev->click();
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Parameters);
    w.btnPrev->click();
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Source);
    // After Back the preview frame sits inside the source panel again.
    EXPECT_EQ(visiblePanels(w), std::vector<QFrame*>{&w.Pages().Source});
    EXPECT_EQ(w.Pages().Preview.parentWidget(), &w.Pages().Source);
}

TEST_F(MainWindow, NextWithoutCatalogueStaysSilentlyOnTheSourceStep)
{
    TfrmMain& w = makeWindow();
    // As if the catalogue beside the program were missing: nothing to list or select.
    WizardStateSetup::Of(w).Catalogue.FPresets.clear();
    WizardStateSetup::Of(w).Catalogue.FPresetCount = 0;
    showWindow();
    w.btnNext->click();
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Source);
    // With no catalogue, Next puts up no message at all, unlike a missing source, which warns.
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(w.Pages().Source.isVisible());
}

TEST_F(MainWindow, ClosesAndLeavesTheWorkFolderButNoTemporaryFolder)
{
    TfrmMain& w = makeWindow();
    showWindow();
    // With no conversion running, close succeeds at once. After the window is gone the work folder
    // stays, but root/tmp must be empty, so the temporary folder went with it.
    EXPECT_TRUE(w.close());
    window.reset();
    EXPECT_TRUE(fs::is_directory(root / "data" / "Telvix" / "Cliprunner"));
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

}  // namespace

namespace {

using wizardtest::ScopedFakeConverter;

// QTest::qWaitFor keeps processing events while it waits, so the window's timers and socket reads
// run; it gives false once ms have passed without the condition.
bool waitFor(const std::function<bool()>& condition, int ms = testsupport::kHangMs)
{
    return QTest::qWaitFor(condition, ms);
}

TEST_F(MainWindow, StartValuesBeforeTheWindowIsShown)
{
    // Made before makeWindow, so the converter the window creates is the fake and its calls are
    // counted from the start.
    ScopedFakeConverter converter;
    TfrmMain& w = makeWindow();
    EXPECT_TRUE(w.State().Source.FSourceAccepted);
    EXPECT_TRUE(w.State().Source.FSourceSeekable);
    EXPECT_TRUE(w.State().Source.FSourceIsDvd);
    EXPECT_TRUE(w.State().Catalogue.FSimpleMode);
    EXPECT_EQ(w.State().Catalogue.FDeviceMode, -1);
    EXPECT_EQ(w.State().Catalogue.FPresetsNodeIndex, 11);
    EXPECT_EQ(w.State().Source.FOpenFilterIndex, -1);
    EXPECT_EQ(w.State().Catalogue.FWmaProfileCount, -1);
    EXPECT_EQ(w.State().Preview.FPlayState, PlayState::Stopped);
    EXPECT_FALSE(w.State().Run.FConverting);
    EXPECT_FALSE(w.State().Run.FCloseRequested);
    EXPECT_FALSE(w.State().Output.FForceOneThread);
    EXPECT_TRUE(w.State().Source.FCommandLineSource.empty());
    // There are four step panels; the Custom frame is not among them.
    EXPECT_EQ(w.State().Window.FStepPanels,
              (std::array<QFrame*, 4>{&w.Pages().Source, &w.Pages().Device, &w.Pages().Output, &w.Pages().Progress}));
    EXPECT_EQ(w.State().Catalogue.FDevicesIniPath, (root / "data" / "Telvix" / "Cliprunner" / "devices.ini").string());
    EXPECT_EQ(w.State().Catalogue.FPresetsFile, (kExecutable.parent_path() / "presets" / "preset.xml").string());
    // This padding makes the step label read with spaces between the texts and the numbers.
    EXPECT_EQ(w.Texts[FIds35Sp].front(), ' ');
    EXPECT_EQ(w.Texts[FIds35Sp].back(), ' ');
    EXPECT_EQ(w.Texts[FIds11Sp].back(), ' ');
    EXPECT_FALSE(w.Texts[FIds21].empty());
    // The converter exists from the constructor on and counts sizes in kilobytes.
    EXPECT_EQ(converter.state->calls["SetAdditionalParam FileMaxSizeInKB"], 1);

    ASSERT_EQ(w.Pages().Custom.cmbVideoCodec->count(), 8);
    const char* names[] = {"AVI", "3GP (GSM)", "3G2 (CDMA)", "MP4 (ISO)", "MP4 (Sony PS)", "MP4 (iPod)", "MOV", "WMV"};
    // Items carry one-based numbers as data: index 0 holds 1 and index 7 holds 8.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.Pages().Custom.cmbVideoCodec->itemText(i).toStdString(), names[i]);
        EXPECT_EQ(w.Pages().Custom.cmbVideoCodec->itemData(i).toInt(), i + 1);
    }
}

TEST_F(MainWindow, ShowingHandsTheConverterAPrivateTemporaryFolder)
{
    ScopedFakeConverter converter;
    TfrmMain& w = makeWindow();
    showWindow();
    // The folder handed over must be two levels below root/tmp, exist while the window lives and
    // be gone once the window is destroyed.
    const fs::path folder = converter.state->temporaryFolder;
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.parent_path().parent_path(), root / "tmp");
    EXPECT_TRUE(fs::is_directory(folder));
    // If the start timer has already fired and stopped, its interval must still be 50.
    EXPECT_TRUE(w.StartTimer->isActive() || w.StartTimer->interval() == 50);
    window.reset();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(MainWindow, PspEditionPutsTheOutputOnTheSourcePageAndCountsTwoSteps)
{
    TfrmMain& w = makeWindow({"-md:psp"});
    showWindow();
    // This edition option gives device mode 2 and takes the window title from text 23.
    EXPECT_EQ(w.State().Catalogue.FDeviceMode, 2);
    EXPECT_EQ(w.Texts[FIds21], w.Text(23));
    EXPECT_EQ(w.windowTitle().toStdString(), w.Text(23));
    // Each output field is moved onto the source page, and the step count drops to two, with
    // progress shown as step 2 of 2.
    for (QWidget* field : std::initializer_list<QWidget*>{w.Pages().Output.txtFileName, w.Pages().Output.txtExtension,
                                                          w.Pages().Output.cmbFileLocation,
                                                          w.Pages().Device.udFileSize1, w.Pages().Device.cmbQuality})
        EXPECT_EQ(field->parentWidget(), &w.Pages().Source) << field->objectName().toStdString();
    EXPECT_EQ(w.Pages().Output.txtExtension->text().toStdString(), ".mp4");
    EXPECT_EQ(w.Pages().Output.txtFileName->geometry(), QRect(100, 154, 163, 21));
    EXPECT_TRUE(w.Pages().Source.Label20->isVisibleTo(&w.Pages().Source));
    EXPECT_FALSE(w.Pages().Source.Label4->isVisibleTo(&w.Pages().Source));
    // With the bit rate beside it hidden, "Output file:" heads the output's fields.
    EXPECT_EQ(w.Pages().Source.Label6->text().toStdString(), w.Text(113));
    EXPECT_TRUE(w.Pages().Source.Label6->font().bold());
    EXPECT_FALSE(w.Pages().Source.lblAudioBitRate->isVisibleTo(&w.Pages().Source));
    EXPECT_EQ(w.lblStepUp->text().toStdString(), w.Texts[FIds11Sp] + "1" + w.Texts[FIds35Sp] + "2");
    // Next carries text FIds18 here, not FIds17 as on the four-step source page.
    EXPECT_EQ(w.btnNext->text().toStdString(), w.Texts[FIds18]);
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Progress;
    w.ShowStep();
    EXPECT_EQ(w.lblStepUp->text().toStdString(), w.Texts[FIds11Sp] + "2" + w.Texts[FIds35Sp] + "2");
    // Back from the destination step skips the parameters step an edition does not have.
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Destination;
    w.ShowStep();
    w.btnPrevClick();
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Source);
}

TEST_F(MainWindow, UserFoldersAreRenumberedAndStaleNumbersRemoved)
{
    {
        // Five old paths are stored first, so the test can see that the numbers no longer used are
        // removed.
        QorvelRegistry user(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey);
        for (int n = 1; n <= 5; ++n) user.WriteString(persisted::value::Path(n), "/old/" + std::to_string(n));
    }
    TfrmMain& w = makeWindow();
    showWindow();
    w.Pages().Output.cmbFileLocation->clear();
    struct Entry {
        const char* path;
        int folderId;
    };
    // Only entries with folder id 0 are expected in the registry. /data/a, /data/b and /data/c go
    // to Path(1), Path(2) and Path(3) in combo order, and Path(4) and Path(5) from before are
    // removed.
    const Entry entries[] = {{"", -1},       {"/home/u/Videos", 14}, {"/data/a", 0}, {"/home/u/Music", 13},
                             {"/data/b", 0}, {"/data/c", 0}};
    for (const Entry& e : entries) {
        w.Pages().Output.cmbFileLocation->addItem(QString::fromUtf8(e.path));
        w.Pages().Output.cmbFileLocation->setItemData(w.Pages().Output.cmbFileLocation->count() - 1,
                                                      QString::fromUtf8(e.path), TfrmMain::kDirPathRole);
        w.Pages().Output.cmbFileLocation->setItemData(w.Pages().Output.cmbFileLocation->count() - 1, e.folderId,
                                                      TfrmMain::kDirFolderIdRole);
    }
    // Index 4 is /data/b. The stored index is the combo's own 4, not its place among the stored
    // paths, which is 2.
    w.Pages().Output.cmbFileLocation->setCurrentIndex(4);
    // Destroying the window writes the folders, so the registry is read only after reset.
    window.reset();

    QorvelRegistry user(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey);
    EXPECT_EQ(user.ReadInteger(persisted::value::Index, -1), 4);
    EXPECT_EQ(user.ReadString(persisted::value::Path(1), ""), "/data/a");
    EXPECT_EQ(user.ReadString(persisted::value::Path(2), ""), "/data/b");
    EXPECT_EQ(user.ReadString(persisted::value::Path(3), ""), "/data/c");
    EXPECT_FALSE(user.ValueExists(persisted::value::Path(4)));
    EXPECT_FALSE(user.ValueExists(persisted::value::Path(5)));
}

TEST_F(MainWindow, UploaderRequestOneMinimisesAndAnyOtherRestores)
{
    TfrmMain& w = makeWindow();
    showWindow();
    // Each request opens a new connection to the server named from the window's uploader handle,
    // then processes events once so the write goes out.
    auto send = [&](const char* request) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(MinimizeRestoreServer::ServerName(w.UploaderHandle())));
        ASSERT_TRUE(socket.waitForConnected(testsupport::kHangMs));
        socket.write(request);
        socket.flush();
        socket.waitForBytesWritten(testsupport::kHangMs);
        QCoreApplication::processEvents();
    };
    // "1\n" minimises, while "0\n" and "2\n" both restore.
    send("1\n");
    EXPECT_TRUE(waitFor([&] { return w.isMinimized(); }));
    send("0\n");
    EXPECT_TRUE(waitFor([&] { return !w.isMinimized(); }));
    send("1\n");
    EXPECT_TRUE(waitFor([&] { return w.isMinimized(); }));
    send("2\n");
    EXPECT_TRUE(waitFor([&] { return !w.isMinimized(); }));
}

TEST_F(MainWindow, ClosingDuringAConversionAnsweredNoKeepsEverythingRunning)
{
    ScopedFakeConverter converter;
    TfrmMain& w = makeWindow();
    showWindow();
    // Status 1 together with FConverting makes close ask before anything else.
    converter.state->status = 1;
    WizardStateSetup::Of(w).Run.FConverting = true;
    // One reply is queued; No must leave the window, the conversion and the converter untouched.
    answers = {mrNo};
    EXPECT_FALSE(w.close());
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, w.Texts[FIds103]);
    EXPECT_EQ(messages[0].type, mtConfirmation);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.State().Run.FConverting);
    EXPECT_FALSE(w.State().Run.FCloseRequested);
    EXPECT_EQ(converter.state->calls["Stop"], 0);
}

TEST_F(MainWindow, ClosingDuringAConversionAnsweredYesStopsTheConverterThenCloses)
{
    ScopedFakeConverter converter;
    TfrmMain& w = makeWindow();
    showWindow();
    converter.state->status = 1;
    converter.state->statusAfterStop = 0;
    WizardStateSetup::Of(w).Run.FConverting = true;
    answers = {mrYes};
    EXPECT_FALSE(w.close());  // not yet: the converter is stopped first
    EXPECT_TRUE(w.State().Run.FCancelled);
    EXPECT_TRUE(w.State().Run.FCloseRequested);
    // The close completes later on the event loop, once Stop has set status to 0, so the test
    // waits for the window to hide.
    EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(converter.state->calls["Stop"], 1);
    EXPECT_FALSE(w.State().Run.FConverting);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MainWindow, AConverterThatDoesNotStopHoldsTheCloseOnlyForTheWaitLimit)
{
    ScopedFakeConverter converter;
    TfrmMain& w = makeWindow();
    showWindow();
    converter.state->status = 1;
    // Status stays 1 after Stop, so only FCloseWaitLimitMs, cut to 300 ms here, lets the close go
    // through; the elapsed time must reach that limit.
    converter.state->statusAfterStop = 1;
    w.FCloseWaitLimitMs = 300;
    WizardStateSetup::Of(w).Run.FConverting = true;
    answers = {mrYes};
    QElapsedTimer timer;
    timer.start();
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(waitFor([&] { return !w.isVisible(); }));
    EXPECT_GE(timer.elapsed(), 300);
    // Closing again while it waits asks nothing more.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MainWindow, EditionOutputChecksRefuseInTheirOrder)
{
    testsupport::TempDir out;
    testsupport::writeFile(out / "taken.mp4", "x");
    const std::string folder = out.path().string();
    struct Case {
        const char* name;
        int location;  // 0 is the browse entry
        std::string source;
        int answer;
        std::string expected;  // the member text or literal shown first
    };
    TfrmMain& w = makeWindow({"-md:psp"});
    showWindow();
    const std::string ids28 = w.Text(28);
    // Each case fails one check and passes the ones before it, so its first message shows which
    // check runs first. The order is: output equal to the source file, the browse entry, the empty
    // name, banned characters, the overwrite question answered No, and last the source length.
    const Case cases[] = {
        {"taken", 1, folder + "/taken.mp4", mrOk, w.Texts[FIds79]},  // before the overwrite question
        {"", 0, "/elsewhere/a.avi", mrOk, ids28},                    // before the empty-name check
        {"", 1, "/elsewhere/a.avi", mrOk, w.Texts[FIds183]},
        {"a:b", 1, "/elsewhere/a.avi", mrOk, w.Texts[FIds29] + " ' < > : \" / \\ | * ? ' " + w.Texts[FIds30]},
        {"taken", 1, "/elsewhere/a.avi", mrNo, w.Texts[FIds31]},
        // The output passes; the empty source is too short.
        {"fresh", 1, "/elsewhere/a.avi", mrOk, w.Text(kShortSourceText)},
    };
    for (const Case& c : cases) {
        w.Pages().Output.cmbFileLocation->clear();
        // Entry 0 has an empty path and entry 1 the folder. Both are rebuilt for each case, so
        // nothing of the last case stays.
        for (const std::string& path : {std::string(), folder}) {
            w.Pages().Output.cmbFileLocation->addItem(QString::fromStdString(path));
            w.Pages().Output.cmbFileLocation->setItemData(w.Pages().Output.cmbFileLocation->count() - 1,
                                                          QString::fromStdString(path), TfrmMain::kDirPathRole);
        }
        w.Pages().Output.cmbFileLocation->setCurrentIndex(c.location);
        w.Pages().Output.txtFileName->setText(QString::fromUtf8(c.name));
        auto setUp = WizardStateSetup::Of(w);
        setUp.Catalogue.FPresetCount = 1;
        setUp.Source.FSourcePath = c.source;
        setUp.Source.FSourceAccepted = true;
        setUp.Window.FCurrentStep = WizardStep::Source;
        messages.clear();
        answers = {c.answer};
        w.btnNextClick();
        EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Source) << c.name;
        ASSERT_FALSE(messages.empty()) << c.name;
        // Only the start of the first message is compared, so a text that goes on after its member
        // text still matches.
        EXPECT_EQ(messages[0].text.substr(0, c.expected.size()), c.expected) << c.name;
        // A No to the overwrite question must leave the source not accepted; for the other cases
        // this check always holds.
        EXPECT_FALSE(w.State().Source.FSourceAccepted && c.answer == mrNo) << c.name;
    }
}

TEST_F(MainWindow, MissingSourceIsAWarningAndKeepsTheSourceStep)
{
    TfrmMain& w = makeWindow();
    showWindow();
    WizardStateSetup::Of(w).Catalogue.FPresetCount = 3;
    WizardStateSetup::Of(w).Source.FSourcePath.clear();
    w.btnNextClick();
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Source);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, w.Texts[FIds85]);
    EXPECT_EQ(messages[0].type, mtWarning);
    EXPECT_TRUE(w.State().Source.FSourceAccepted);  // only an edition clears it here
}

TEST_F(MainWindow, SetComboIndexSilentlyRunsNoHandlerAndClampsNothingIntoRange)
{
    TfrmMain& w = makeWindow();
    QComboBox* combo = w.Pages().Custom.cmbAudioChannels;
    int handled = 0;
    QObject::connect(combo, &QComboBox::activated, [&] { ++handled; });
    // Index 1 selects an item. Index 5, past the items, and index -1 both leave no item current,
    // and activated never fires.
    w.SetComboIndexSilently(1, combo);
    EXPECT_EQ(combo->currentIndex(), 1);
    w.SetComboIndexSilently(5, combo);
    EXPECT_EQ(combo->currentIndex(), -1);
    w.SetComboIndexSilently(-1, combo);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(handled, 0);
}

}  // namespace

namespace {

TEST_F(MainWindow, ContextHelpOpensTheTopicOfEditionAndStep)
{
    // The fake launcher records each help viewer start instead of running one.
    qorvel::shell::FakeHelpLauncher children;
    qorvel::shell::ScopedFake<qorvel::shell::HelpLauncher> scope{children};
    const std::string helpFile = (root / "Help.chm").string();
    // The help file must exist for help to open; removing it further down makes the label do
    // nothing.
    testsupport::writeFile(helpFile, "ITSF");
    QorvelRegistry maker(QorvelRegistry::Hive::LocalMachine, persisted::key::Maker);
    maker.WriteString(persisted::value::HelpPath, helpFile);
    maker.WriteString(persisted::value::HelpViewer, "helpviewer");
    maker.WriteInteger(persisted::value::HelpType, 1);

    TfrmMain& w = makeWindow({"-md:xbox"});
    showWindow();
    w.Label25Click();
    ASSERT_EQ(children.starts.size(), 1u);
    // With help type 1, the edition and step choose a topic, which is joined to the file by "::".
    EXPECT_EQ(children.starts[0].arguments, std::vector<std::string>{helpFile + "::/CliprunnerXbox/stepone.htm"});

    // Help type 0: the file at its own first page, whatever the step.
    maker.WriteInteger(persisted::value::HelpType, 0);
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Progress;
    w.ShowContextHelp();
    ASSERT_EQ(children.starts.size(), 2u);
    EXPECT_EQ(children.starts[1].arguments, std::vector<std::string>{helpFile});

    // A help path naming nothing: the label does nothing.
    fs::remove(helpFile);
    w.Label25Click();
    EXPECT_EQ(children.starts.size(), 2u);
}

TEST_F(MainWindow, WarningsShowOnceUnlessTheUserUnticksTheBox)
{
    TfrmMain& w = makeWindow();
    std::vector<bool> checkedAtFirst;
    bool untick = false;
    // Replaces the dialog. It records each message and whether its box began ticked, checks that
    // the box and its caption are offered, unticks the box when untick is set, and answers OK.
    w.ShowMessageEx = [&](const std::string& text, TMsgDlgType type, TMsgDlgButtonsEx, tagTQorvelMsgDlgParams* p) {
        messages.push_back({text, type});
        checkedAtFirst.push_back(p->Checked);
        EXPECT_TRUE(p->ShowCheckBox);
        EXPECT_EQ(p->CheckBoxCaption, w.Texts[FIds106]);
        if (untick) p->Checked = false;
        return int(mrOk);
    };
    // One processor: the box starts ticked; left ticked, the warning never comes again.
    WizardStateSetup::Of(w).Run.FProcessorCount = 1;
    // Asked for twice, kind 3 appears once, because its box was left ticked.
    w.ShowWarningOnce(3);
    w.ShowWarningOnce(3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, w.Texts[FIds127]);
    EXPECT_EQ(messages[0].type, mtInformation);
    EXPECT_TRUE(checkedAtFirst[0]);

    // Source on a disc with two processors: the box starts clear; left clear, it comes again.
    WizardStateSetup::Of(w).Run.FProcessorCount = 2;
    WizardStateSetup::Of(w).Source.FSourceOnDisc = true;
    w.ShowWarningOnce(2);  // does not apply
    // Left clear, kind 1 shows both times, as the second and third messages.
    w.ShowWarningOnce(1);
    w.ShowWarningOnce(1);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].text, w.Texts[FIds124]);
    EXPECT_FALSE(checkedAtFirst[1]);

    // Kind -1 resets the source facts and is never due.
    WizardStateSetup::Of(w).Source.FSourceSeekable = false;
    WizardStateSetup::Of(w).Output.FVideoPlugin = 20;
    // The reset values are FSourceOnDisc false, FSourceSeekable true and FVideoPlugin 1.
    EXPECT_FALSE(w.IsWarningDue(-1));
    EXPECT_FALSE(w.State().Source.FSourceOnDisc);
    EXPECT_TRUE(w.State().Source.FSourceSeekable);
    EXPECT_EQ(w.State().Output.FVideoPlugin, 1);
    // Kind 5 counts as due, yet ShowWarningOnce shows nothing for it.
    EXPECT_TRUE(w.IsWarningDue(5));
    w.ShowWarningOnce(5);  // not a warning: nothing shown
    EXPECT_EQ(messages.size(), 3u);
}

}  // namespace

namespace {

TEST_F(MainWindow, ClosingRemembersTheFolderOfTheLastOpenedFileUnlessTheSourceIsOnADisc)
{
    struct Case {
        bool sourceOnDisc;
        const char* chosen;
        const char* stored;
    };
    const std::string films = (root / "films").string();
    testsupport::writeFile(root / "films" / "a.avi", "x");
    const Case cases[] = {
        {false, "a.avi", "/"},
        {true, "a.avi", ""},
        {false, "", ""},
    };
    for (const Case& c : cases) {
        // The expected value is films plus the case's suffix, so "/" gives films + "/" for a file
        // opened from films; an empty suffix expects an empty string.
        const std::string expected = *c.stored ? films + c.stored : std::string();
        QorvelRegistry user(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey);
        // Cleared before each window, so a value left by the last case cannot pass for this one.
        user.DeleteValue(persisted::value::InitialDir);
        TfrmMain& w = makeWindow();
        showWindow();
        WizardStateSetup::Of(w).Source.FSourceOnDisc = c.sourceOnDisc;
        if (*c.chosen) {
            w.OpenDialog1->setDirectory(QString::fromStdString(films));
            w.OpenDialog1->selectFile(QString::fromUtf8(c.chosen));
            // setResult marks the dialog accepted without running it, as after the user picked the
            // file.
            w.OpenDialog1->setResult(QDialog::Accepted);
        }
        w.close();
        window.reset();
        EXPECT_EQ(user.ReadString(persisted::value::InitialDir, ""), expected) << c.chosen << c.sourceOnDisc;
    }
}

}  // namespace

namespace {

TEST_F(MainWindow, AConverterThatCannotBeCreatedStopsTheStartWithAReason)
{
    // Every creation of the converter class fails with E_FAIL and a null pointer.
    com::ScopedClassOverride missing(qorvel::converter::CLSID_CQorvelSimpleConverter,
                                     [](REFIID, void** out) -> HRESULT {
                                         *out = nullptr;
                                         return E_FAIL;
                                     });
    // The constructor throws, and frmMain must stay null.
    EXPECT_THROW(makeWindow(), std::runtime_error);
    EXPECT_EQ(frmMain, nullptr);
}

}  // namespace

namespace {

TEST_F(MainWindow, AcceptingASourceInCustomModeChoosesTheTenthPresetOrTheLastOfAShorterList)
{
    testsupport::ClipSpec spec;
    spec.seconds = 6.0;
    const fs::path clip = testsupport::makeClip(spec);
    TfrmMain& w = makeWindow();
    showWindow();
    WizardStateSetup::Of(w).Source.FSourcePath = clip.string();  // the opener's callers name the source first
    ASSERT_TRUE(w.OpenVideoFile(clip.string()));
    ASSERT_GT(w.State().Catalogue.FPresetCount, 0);
    // In custom mode, Next picks a video preset when none is current.
    WizardStateSetup::Of(w).Catalogue.FSimpleMode = false;
    struct Case {
        int items;
        int chosen;
    };
    // Twelve presets give index 9, the tenth; three give index 2, the last.
    for (const Case c : {Case{12, 9}, Case{3, 2}}) {
        w.Pages().Custom.cmbVideoPreset->clear();
        for (int i = 0; i < c.items; ++i) w.Pages().Custom.cmbVideoPreset->addItem(QString::number(i));
        w.Pages().Custom.cmbVideoPreset->setCurrentIndex(-1);
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Source;
        messages.clear();
        w.btnNextClick();
        EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Parameters)
            << c.items << " " << (messages.empty() ? "" : messages[0].text);
        EXPECT_TRUE(w.State().Source.FSourceAccepted);
        EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->currentIndex(), c.chosen) << c.items;
        // The range is kept in seconds once the step is accepted.
        EXPECT_NEAR(w.State().Range.FSelectionDuration, 6.0, 0.2);
        // Back returns to the source step for the next case.
        w.btnPrevClick();
    }
}

}  // namespace

namespace {

TEST_F(MainWindow, ASecondServerUnderTheSameHandleLeavesTheFirstItsRequests)
{
    TfrmMain& first = makeWindow();
    showWindow();
    const uint64_t handle = first.UploaderHandle();
    std::vector<int> secondRequests;
    {
        // Its callback records anything it gets. It must not listen, because the first window's
        // server already holds the name.
        MinimizeRestoreServer second(handle, [&](int w) { secondRequests.push_back(w); });
        EXPECT_FALSE(second.Listening());
    }
    // Connecting after the second server is destroyed shows that its end did not take the first
    // one's server with it.
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(MinimizeRestoreServer::ServerName(handle)));
    ASSERT_TRUE(socket.waitForConnected(testsupport::kHangMs));
    socket.write("1\n");
    socket.flush();
    EXPECT_TRUE(waitFor([&] { return first.isMinimized(); }));
    EXPECT_TRUE(secondRequests.empty());
}

}  // namespace
