// The main window's life cycle: construction, the first show, closing and destruction.
#include "wizard/TfrmMain.h"

#include "app/CHelpViewer.h"
#include "app/MessageDlg.h"
#include "app/PersistedNames.h"
#include "app/QorvelFiles.h"
#include "app/QorvelRegistry.h"
#include "app/TLanguageData.h"
#include "app/TextIds.h"
#include "app/TfrmSplash.h"
#include "app/WorkFolder.h"
#include "controls/TNCTMultyTrim.h"
#include "converter/ConverterParameterNames.h"
#include "platform/com/Bstr.h"
#include "platform/lang/FormTranslator.h"
#include "platform/shell/DriveInfo.h"
#include "platform/shell/MountWatcher.h"
#include "platform/shell/NamedLock.h"
#include "platform/shell/Seam.h"
#include "settings/CVideoSettings.h"
#include "settings/TfrmSavePreset.h"
#include "wizard/Editions.h"
#include "wizard/MinimizeRestoreServer.h"
#include "wizard/ProgramForms.h"
#include "wizard/ProgramPriority.h"
#include "wizard/run/TCQorvelSimpleConverter.h"
#include "wizard/source/TCVideoFile3.h"
#include "wizard/run/TemporaryFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <stdexcept>

// Set first thing in the constructor, so code it calls can reach the window; cleared when
// construction fails and by the destructor when it still points at this window.
TfrmMain* frmMain = nullptr;

namespace {

using Hive = QorvelRegistry::Hive;

// Hands every event of the application to the window's key and drop hook.
class AppHook : public QObject {
public:
    explicit AppHook(TfrmMain* window) : window_(window) {}
    // Returning true from AppMessage swallows the event for the whole application, not just for
    // the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override { return window_->AppMessage(watched, event); }

private:
    TfrmMain* window_;
};

// Finds the item at `index` in the tree's pre-order walk, which counts the children of collapsed
// items too. Example: top-level A with child A1, then B: index 0 is A, 1 is A1, 2 is B. A negative
// index or one past the last item gives null.
QTreeWidgetItem* nodeAtAbsoluteIndex(QTreeWidget* tree, int index)
{
    if (index < 0) return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (index-- == 0) return *it;
    return nullptr;
}

}  // namespace

std::string TfrmMain::Text(int id) const { return siLangTLV1.GetTextOrDefault(textids::Key(id)); }

std::string TfrmMain::Text(int id, std::string_view english) const
{
    std::string text = Text(id);
    // A missing text and an empty one both fall back to `english`.
    return text.empty() ? std::string(english) : text;
}

ShownNumbers TfrmMain::Numbers() const
{
    ShownNumbers numbers;
    // The language module made the locale of the language shown Qt's default.
    const QString point = QLocale().decimalPoint();
    // Only a one-character ASCII decimal point is taken; anything else leaves the separator
    // ShownNumbers starts with.
    if (point.size() == 1 && point[0].unicode() < 128) numbers.separator = static_cast<char>(point[0].unicode());
    // Each unit's start value is its fallback, so a language file without the unit keeps it.
    numbers.frameRateUnit = Text(kFrameRateUnitText, numbers.frameRateUnit);
    numbers.bitrateUnit = Text(kBitrateUnitText, numbers.bitrateUnit);
    numbers.frequencyUnit = Text(kFrequencyUnitText, numbers.frequencyUnit);
    return numbers;
}

void TfrmMain::ReadTexts()
{
    Texts = WizardTexts([this](int id) { return Text(id); });
}

TfrmMain::TfrmMain(const std::vector<std::string>& arguments, QWidget* owner)
    : QWidget(owner),
      ShowMessage(ShowMessageDlg),
      ShowMessageEx(ShowMessageDlgEx),
      siLangTLV1("TfrmMain", LanguageData ? &LanguageData->LangDispatcher : nullptr),
      FArguments(arguments)
{
    frmMain = this;
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Controls are created and bound before the translator runs, since it finds each control by
    // the object name given at creation; the texts are read before FitTexts, which sizes controls
    // to them.
    CreateControls();
    BindControls();
    qorvel::lang::FormTranslator::Apply(siLangTLV1, this);

    Catalogue.FProfileTables = std::make_unique<TProfileTables>();
    ReadTexts();
    FitTexts();
    OpenDialog1->setNameFilter(QString::fromStdString(Text(422, "Preset file") + " (*.xml)"));
    ParseCommandLine();
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(Texts[FIds21]));
    QCoreApplication::processEvents();

    // The converter is created here, by its first use; from now on it counts sizes in kilobytes.
    SimpleConverter = std::make_unique<TCQorvelSimpleConverter>();
    IQorvelSimpleConverter* converter = SimpleConverter->Converter();
    if (!converter) {
        // Cleared before throwing so the global never points at a window that was not constructed.
        frmMain = nullptr;
        throw std::runtime_error("The conversion engine QorvelConverter cannot be created.");
    }
    converter->SetAdditionalParam(AnsiToBstr(qorvel::converter::param::FileMaxSizeInKB), com::Variant(true));
    // The handlers capture `this`; the destructor resets SimpleConverter before the window's
    // members are gone.
    SimpleConverter->OnProcess = [this](int32_t v) { SimpleConverterProcess(v); };
    SimpleConverter->OnError = [this](int32_t v) { SimpleConverterError(v); };
    SimpleConverter->OnStop = [this](int32_t v) { SimpleConverterStop(v); };
    SimpleConverter->OnFileSave = [this](int32_t v) { SimpleConverterFileSave(v); };
    SimpleConverter->OnNewDestinationFile = [this](int32_t v) { SimpleConverterNewDestinationFile(v); };

    LoadCategoryCaptions();

    // A marker only: a second instance of the same edition starts as usual.
    const Edition* edition = EditionOf(Catalogue.FDeviceMode);
    // The lock name is the edition's, or the all-devices name when EditionOf finds no edition for
    // the device mode.
    Window.FInstanceMutex = qorvel::shell::NamedLock::tryAcquire(
        std::string(edition ? edition->instanceName : kAllDevicesInstanceName), qorvel::shell::NamedLock::Mode::Shared);

    ShowSplash(Catalogue.FDeviceMode);
    ApplySingleDeviceLayout();
    QCoreApplication::processEvents();

    Window.FHelpViewer = std::make_unique<CHelpViewer>();
    Window.FHelpViewer->HelpFile =
        QorvelRegistry(Hive::LocalMachine, persisted::key::Maker).ReadString(persisted::value::HelpPath, "");

    const QColor stepColour = Label5->palette().color(QPalette::WindowText);
    for (QLabel* l : {Label48, lblStepUp, lblStepDown}) {
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, stepColour);
        l->setPalette(palette);
    }

    programpriority::setIdle(true);

    // Start values of the state groups; FormShow sets the step to Source again before showing it.
    Window.FCurrentStep = WizardStep::Source;
    Window.FWindowHidden = false;
    Source.FSourceSeekable = true;
    Run.FConverting = false;
    Run.FCloseRequested = false;
    Source.FSourceIsDvd = true;
    CreateFrameShowThread();

    Source.FOpenFilterIndex = -1;
    Catalogue.FWmaProfileCount = -1;
    Source.FSourceAccepted = true;
    Source.FSingleThreadSource = false;
    Window.FSummaryLeftRow1Or5 = true;
    Window.FSummaryLeftRow7 = true;
    // The step pages in order: source, simple-mode parameters, destination and summary, progress.
    Window.FStepPanels = {pnlStep1, pnlStep31, pnlStep4, pnlStep5};
    Catalogue.FSimpleMode = true;
    Preview.FWasPlaying = false;

    setWindowTitle(QString::fromStdString(Texts[FIds21]));
    Label48->show();

    FAppHook = std::make_unique<AppHook>(this);
    qApp->installEventFilter(FAppHook.get());
    txtSourcePath->setAcceptDrops(true);
    slPlayFile->JumpWhenClick = false;

    // Held by raw pointer; FormClose clears its callback and deletes it.
    Source.FVideoFile = new TCVideoFile3();
    Source.FVideoFile->OnProcessVideoFile = [this](int32_t id, int32_t percent, bool& cancel) {
        OnProcessVideoFile(id, percent, cancel);
    };
    Source.FSource = Source.FVideoFile->DefaultInterface();

    CreatePlayer();
    Preview.FPlayingSelection = false;
    Preview.FPlayState = PlayState::Stopped;

    // max keeps the count at 1 or more whatever Qt reports.
    Run.FProcessorCount = std::max(1, QThread::idealThreadCount());

    const std::string workFolder = WorkFolderPath();
    std::error_code ignored;
    std::filesystem::create_directories(workFolder, ignored);
    Catalogue.FDevicesIniPath = workFolder + std::string(persisted::file::DevicesIni);
    Catalogue.FPresetsFile = ExecutableFolderPath() + std::string(persisted::beside::PresetsFolder) + "/" +
                             std::string(persisted::beside::CatalogueFile);
    Catalogue.FPresetCount = GetPresetCount(Catalogue.FPresetsFile);
    LoadDeviceProfiles();

    FMinimizeRestoreServer = std::make_unique<MinimizeRestoreServer>(MinimizeRestoreServer::ProcessHandle(),
                                                                     [this](int wParam) { WMMinimizeRestore(wParam); });
    qorvel::shell::Seam<qorvel::shell::MountWatcher>::current().watch(
        [this](const qorvel::shell::MountEvent& event) { WMDeviceChange(event); });

    // Centred on the screen, at its fixed size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmMain::FormShow()
{
    // Runs once, from the first showEvent. Output folders and the temporary folder are set up
    // before the step is shown, and the preset list is filled before a device row is chosen from
    // it.
    FillFileLocations();
    CreateTemporaryFolder();
    Window.FCurrentStep = WizardStep::Source;
    ShowStep();
    ResetSource();
    FillPresetList();

    // A negative device mode is the all-devices program: it reselects the device last used,
    // searched first among the children of the most-used category (the first top-level row), then
    // by its position in cmbVideoPreset under the all-profiles row.
    if (Catalogue.FDeviceMode < 0) {
        const std::string lastUsed =
            QorvelRegistry(Hive::CurrentUser, ProductRegistryKey).ReadString(persisted::value::LastUsedDevice, "");
        QTreeWidgetItem* presetsNode = nodeAtAbsoluteIndex(spDeviceTreeView, Catalogue.FPresetsNodeIndex);
        QTreeWidgetItem* chosen = nullptr;
        if (!lastUsed.empty()) {
            const QString name = QString::fromStdString(lastUsed);
            if (Catalogue.FHasMostUsedCategory && spDeviceTreeView->topLevelItemCount() > 0) {
                QTreeWidgetItem* mostUsed = spDeviceTreeView->topLevelItem(0);
                for (int i = 0; i < mostUsed->childCount(); ++i)
                    if (mostUsed->child(i)->text(0) == name) chosen = mostUsed->child(i);
            }
            if (!chosen && presetsNode) {
                // A name the preset list lacks gives -1 from findText, which max turns into 0, the
                // first preset; an index beyond the node's children gives null and selects
                // nothing.
                const int index = std::max(0, cmbVideoPreset->findText(name, Qt::MatchExactly));
                chosen = presetsNode->child(index);
            }
        } else if (presetsNode) {
            chosen = presetsNode->child(0);
        }
        // With an empty catalogue there is nothing to select; the start timer reports it.
        if (chosen) spDeviceTreeView->setCurrentItem(chosen);
    } else {
        SelectEditionProfile();
    }
    spDeviceTreeViewClick();
    if (frmSavePreset) frmSavePreset->FCatalogueCount = static_cast<int32_t>(Catalogue.FPresets.size());
    HideSplash();
    if (Catalogue.FDeviceMode >= 0) {
        SelectEditionDevice();
        ShowEditionOutput();
    }

    // Start-up work continues from the start timer 50 ms later, once the event loop runs.
    StartTimerTag = StartTimerWork::StartUp;
    StartTimer->setInterval(50);
    StartTimer->start();
}

void TfrmMain::CreateTemporaryFolder()
{
    std::string base;
    // Falls back to the work folder when the system temporary path cannot be read or is empty.
    if (!QORVELUTILS::GetTempPathA(base) || base.empty()) base = WorkFolderPath();
    // An instance ended by force (killed, or the machine losing power) had no time to remove its own.
    temporaryfolder::RemoveAbandoned(base);
    FTemporaryFolder = temporaryfolder::Create(base);
    if (FTemporaryFolder.empty()) return;
    if (IQorvelSimpleConverter* converter = SimpleConverter->Converter())
        converter->put_TemporaryFolder(AnsiToBstr(FTemporaryFolder));
}

void TfrmMain::FormCloseQuery(bool& CanClose)
{
    if (!Run.FConverting) {
        CanClose = true;
        return;
    }
    CanClose = false;
    if (Run.FCloseRequested) return;  // already on its way out
    // The session's end asks nothing: the run stops as after Yes, also when the question was
    // open and closed unanswered.
    int answer = mrYes;
    if (!Window.FSessionEnding) {
        Run.FCloseQuestionOpen = true;
        answer = ShowMessage(Texts[FIds103], mtConfirmation, {mbYes, mbNo});
        Run.FCloseQuestionOpen = false;
    }
    // A run that ended while the question was open closed the question: its end is shown instead.
    if ((answer == mrYes || Window.FSessionEnding) && Run.FConverting) {
        Run.FCancelled = true;
        Run.FCloseRequested = true;
        // The converter is stopped from the event loop, not from inside this close request.
        QTimer::singleShot(0, this, &TfrmMain::CloseDuringConversion);
    }
}

void TfrmMain::CloseDuringConversion()
{
    // Returns at once unless a close was agreed and the run still counts as converting, so a
    // second call does nothing.
    if (!Run.FCloseRequested || !Run.FConverting) return;
    btnNext->setEnabled(false);
    // Cleared before the wait so that the close() at its end passes FormCloseQuery.
    Run.FConverting = false;
    PlayTimer->stop();
    IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr;
    if (converter) converter->Stop();
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    // Shared so the lambda's copy keeps the clock alive for every tick.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // Polls every 50 ms until the converter reports status 0 or FCloseWaitLimitMs has passed, then
    // closes. Example: with the 10000 ms limit and a converter that never goes idle, about 200
    // ticks pass before close(); with no converter the status stays 0 and the first tick closes.
    connect(poll, &QTimer::timeout, this, [this, poll, started, converter] {
        int32_t status = 0;
        if (converter) converter->get_Status(&status);
        if (status != 0 && started->elapsed() < FCloseWaitLimitMs) return;
        poll->stop();
        poll->deleteLater();
        close();
    });
    poll->start();
}

void TfrmMain::FormClose()
{
    Catalogue.FTreeClickPending = false;
    Run.FDeleteOutputOnExit = false;
    if (Catalogue.FDeviceMode >= 0 && !Run.FTempOutputFiles.empty() && !Window.FSessionEnding) {
        // The copies here may be the only ones: deleting them takes a deliberate Yes, which a
        // session that ends does not give.
        tagTQorvelMsgDlgParams params;
        params.DefaultButton = 1;
        Run.FDeleteOutputOnExit =
            ShowMessageEx(Texts[FIds123], mtConfirmation, TMsgDlgButtonsEx{mbYes, mbNo}, &params) == mrYes;
    }

    if (!Source.FSourceOnDisc) {
        // Only a file the user confirmed counts; the dialog's selection alone may be a default.
        const QStringList chosen =
            OpenDialog1->result() == QDialog::Accepted ? OpenDialog1->selectedFiles() : QStringList();
        const std::string file = chosen.isEmpty() ? std::string() : chosen.first().toStdString();
        // The folder keeps its trailing slash: "/media/films/a.mp4" gives "/media/films/"; a name
        // without a slash gives an empty folder, which writes nothing.
        const std::string folder =
            file.substr(0, file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
        const auto drive = folder.empty() ? std::nullopt : qorvel::shell::DriveInfo::platformDefault().volumeOf(folder);
        const bool onOptical = drive && drive->kind == qorvel::shell::DriveKind::Optical;
        const bool network = file.rfind("//", 0) == 0 || (drive && drive->kind == qorvel::shell::DriveKind::Network);
        // Folders on optical discs or network shares, including paths starting with "//", are not
        // remembered as the initial folder.
        if (!folder.empty() && !onOptical && !network)
            QorvelRegistry(Hive::CurrentUser, ProductRegistryKey).WriteString(persisted::value::InitialDir, folder);
    }

    // The window is disabled and pending events are handled before the player and the frame thread
    // are torn down.
    setEnabled(false);
    programpriority::setIdle(false);
    QCoreApplication::processEvents();

    // Unhooked first so no mouse move reaches a player being destroyed.
    slPlayFile->OnMouseMove = nullptr;
    DestroyPlayer();
    StopFrameShowThread();
    QCoreApplication::processEvents();

    Source.FSourceVideoFormat = nullptr;
    Source.FSourceAudioFormat = nullptr;
    if (Source.FVideoFile) {
        Source.FSource = nullptr;
        // The callback is cleared and the interface pointer dropped before the object is deleted.
        Source.FVideoFile->OnProcessVideoFile = nullptr;
        delete Source.FVideoFile;
        Source.FVideoFile = nullptr;
    }
    if (FAppHook) qApp->removeEventFilter(FAppHook.get());
    qorvel::shell::Seam<qorvel::shell::MountWatcher>::current().unwatch();
    FMinimizeRestoreServer.reset();
    // Marks the teardown done; closeEvent and the destructor check it so it runs once.
    FClosed = true;
}

TfrmMain::~TfrmMain()
{
    // A window destroyed without being closed still goes through FormClose.
    if (!FClosed) FormClose();
    HideSplash();  // a window destroyed before it was ever shown

    // The user's own output folders, renumbered from 1 without gaps; numbers left above them
    // from an earlier run would come back as folders the user removed.
    QorvelRegistry user(Hive::CurrentUser, ProductRegistryKey);
    user.WriteInteger(persisted::value::Index, cmbFileLocation->currentIndex());
    int written = 0;
    // Item 0 is skipped, as are items with a shell-folder id. Example: items 1 user A, 2 shell
    // folder, 3 user B write Path(1) = A and Path(2) = B; the loop below then deletes Path(3),
    // Path(4) and so on while they exist.
    for (int i = 1; i < cmbFileLocation->count(); ++i) {
        if (cmbFileLocation->itemData(i, kDirFolderIdRole).toInt() != 0) continue;
        const QString path = cmbFileLocation->itemData(i, kDirPathRole).toString();
        user.WriteString(persisted::value::Path(++written), path.toStdString());
    }
    for (int n = written + 1; user.ValueExists(persisted::value::Path(n)); ++n)
        user.DeleteValue(persisted::value::Path(n));

    Source.FTitleDurations.clear();
    Catalogue.FCustomSettings.reset();
    Catalogue.FPresetSettings.reset();
    Run.FOutputFiles.clear();
    Catalogue.FProfileTables.reset();
    // Output files are deleted only after the Yes asked for in FormClose.
    if (Run.FDeleteOutputOnExit) DeleteTempOutputFiles();
    Window.FHelpViewer.reset();
    Catalogue.FUsageCounters.clear();
    if (!FTemporaryFolder.empty()) temporaryfolder::Remove(FTemporaryFolder);
    Catalogue.FPresets.clear();
    SimpleConverter.reset();
    // Cleared only when the global still names this window.
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::StopFrameShowThread()
{
    EndFrameShowThread();
    QCoreApplication::processEvents();
}

void TfrmMain::WMShowWindow(bool shown)
{
    if (shown) {
        // The display name is set again each time the window is shown.
        QGuiApplication::setApplicationDisplayName(QString::fromStdString(Texts[FIds21]));
        Window.FWindowHidden = false;
    } else {
        Window.FWindowHidden = true;
    }
}

void TfrmMain::WMMinimizeRestore(int wParam)
{
    if (wParam == 1) {
        showMinimized();
    } else {
        showNormal();
        // Any value other than 1 restores the window, then brings it to the front and gives it
        // focus.
        raise();
        activateWindow();
    }
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    WMShowWindow(true);
    // FormShow runs on the first show only; later shows just record visibility.
    if (!FShownOnce) {
        FShownOnce = true;
        FormShow();
    }
}

void TfrmMain::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    WMShowWindow(false);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // FormCloseQuery refuses while a run is going; an agreed close comes back later through
    // CloseDuringConversion's close().
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    if (!FClosed) FormClose();
    event->accept();
}
