#pragma once

// The wizard's main window, declared once and spread over files by concern. Each section below
// is headed by the file that holds its bodies; add declarations only to your own section.
//
//   TfrmMain.cpp                       life cycle: constructor, FormShow, close query,
//                                      FormClose, destructor, show/hide and the
//                                      minimise/restore request
//   TfrmMainForm.cpp                   the controls: creation, names, places, signal bindings
//   TfrmMainSteps.cpp                  Next, Back, ShowStep, source-step acceptance, enabling
//                                      helpers
//   TfrmMainEdition.cpp                command line and the single-device editions' layout
//   TfrmMainHelp.cpp                   context help, about box, warnings shown once
//   source/TfrmMainSource.cpp          opening and analysing a source, titles, tracks, disc
//                                      changes
//   preview/TfrmMainPreview.cpp        preview panel, playback, trim bar, keys and drops, play
//                                      timer
//   device/TfrmMainCatalogue.cpp       device catalogue, usage counters, device tree, simple
//                                      mode (with TfrmMainSimpleMode.cpp and
//                                      custom/TfrmMainPresets.cpp)
//   custom/TfrmMainCustom.cpp          custom-mode parameters and the computations behind them
//   output/TfrmMainOutput.cpp          output folders, output names, the summary
//   run/TfrmMainRun.cpp                job set-up, converter start and events, thumbnails,
//                                      bookkeeping
//   completion/TfrmMainCompletion.cpp  start timer, completion stage, hand-over, shutdown
//
// The window's state is grouped by concern in the structs of WizardState.h and private; the
// code above reaches a field through its group (Source.FSourcePath), others read State(). The
// steps' controls are private too; others reach them on their pages through Pages().

#include "app/MsgDlgButtons.h"
#include "controls/MultyTrimTypes.h"
#include "converter/QorvelConverterInterfaces.h"
#include "platform/lang/TsiLang.h"
#include "settings/ProfileRecords.h"
#include "wizard/ShownNumbers.h"
#include "wizard/run/ConversionClock.h"
#include "wizard/preview/PreviewKeys.h"
#include "wizard/WizardCodes.h"
#include "wizard/WizardPages.h"
#include "wizard/WizardState.h"
#include "wizard/WizardTexts.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class CVideoSettings;
class TCQorvelSimpleConverter;
class TfrmTitlesForm;
class MinimizeRestoreServer;

namespace qorvel::controls {
class TNCTMultyTrim;
}
namespace qorvel::shell {
struct MountEvent;
}  // namespace qorvel::shell
struct tagTQorvelMsgDlgParams;

class TfrmMain : public QWidget {
    Q_OBJECT

public:
    // ===== TfrmMain.cpp: life cycle =====
    // `arguments`: the program's argument vector, entry 0 the program path.
    explicit TfrmMain(const std::vector<std::string>& arguments, QWidget* owner = nullptr);
    ~TfrmMain() override;

    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    // The window was shown (true) or hidden (false).
    void WMShowWindow(bool shown);
    // The device uploader's request: 1 minimises, any other value restores.
    void WMMinimizeRestore(int wParam);
    void StopFrameShowThread();
    // Ends a conversion the user agreed to abandon while closing: stops the converter, waits
    // (timer-driven, at most about 10 s) for it to report idle, then closes the window again.
    // Safe to call more than once; the play timer calls it too.
    void CloseDuringConversion();
    int FCloseWaitLimitMs = 10000;  // how long that close waits for the converter at most
    // ===== TfrmMainSessionEnd.cpp =====
    // The session ends the program (log-out, shutdown, a signal): the window closes as its
    // close button closes it, asking nothing. Whatever waits for the user's answer is closed
    // unanswered, a run is stopped with its playable part kept, and `whenClosed` runs once
    // the window has closed. Safe to call more than once.
    void EndSession(std::function<void()> whenClosed = {});

    // How the window shows its messages; the skinned message dialog unless a test puts its own.
    std::function<int(const std::string&, TMsgDlgType, TMsgDlgButtons)> ShowMessage;
    std::function<int(const std::string&, TMsgDlgType, TMsgDlgButtonsEx, tagTQorvelMsgDlgParams*)> ShowMessageEx;

    // ===== TfrmMainForm.cpp: the controls =====
    // The header and the footer are the window's own; each step's controls belong to its page
    // (SourcePage, DevicePage, CustomPage, OutputPage, ProgressPage, PreviewPanel), which lays
    // them out. The window reaches them by the same names, everyone else through Pages().
    // Header and footer
    QFrame* pnlHeader;
    QLabel* imgHeader;
    QLabel* lblStepUp;
    QLabel* lblStepDown;
    QFrame* pnlFooter;
    QLabel* Label25;
    QLabel* Label48;
    QPushButton* btnPrev;
    QPushButton* btnNext;

    WizardPages Pages() const;

private:
    // Source step
    QFrame* pnlStep1;
    QLineEdit* txtSourcePath;
    QPushButton* btnBrowse;
    QComboBox* cmbLanguage;
    QComboBox* cmbSubtitles;
    QLabel* lblVideoSize;
    QLabel* lblVideoFrameRate;
    QLabel* lblVideoDuration;
    QLabel* lblAudioBitRate;
    QLabel* lblAudioChannels;
    QLabel* lblAudioFrequency;
    QLabel* lblAudioDuration;
    QLabel* Label59;
    QLabel* Label10;
    QLabel* Label35;
    QLabel* Label4;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label1;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label20;

    // Parameters step, simple mode
    QFrame* pnlStep31;
    QFrame* spDevicePanel;
    QTreeWidget* spDeviceTreeView;
    QScrollBar* spSkinScrollBar2;
    QFrame* ImagePanel;
    QLabel* DeviceImage;
    QLabel* DeviceName;
    QLabel* Categories;
    QLabel* CategoriesDescription;
    QLabel* Description;
    QGroupBox* spParamGroupBox;
    QComboBox* cmbQuality;
    QLabel* Label41;
    QComboBox* cmbDestinationDrive;
    QLabel* Label19;
    QComboBox* cmbFileSize1;
    QLabel* Label42;
    QSpinBox* udFileSize1;
    QLabel* Label43;
    QLabel* AdvancedMode;

    // Parameters step, custom mode
    QFrame* pnlStep32;
    QComboBox* cmbVideoPreset;
    QPushButton* btnPresetAdvanced;
    QPushButton* btnLoadPreset;
    QPushButton* btnSavePreset;
    QPushButton* btnDeletePreset;
    QComboBox* cmbVideoCodec;
    QComboBox* cmbAdvFilesCount;
    QSpinBox* udFileSize2;
    QComboBox* cmbVideoCodecType;
    QSpinBox* udVideoBitrate;
    QComboBox* cmbFrameRate;
    QComboBox* cmbFrameSize;
    QComboBox* cmbAudioFormat;
    QComboBox* cmbAudioBitrate;
    QComboBox* cmbAudioFrequency;
    QComboBox* cmbAudioChannels;
    QLabel* SimpleMode;
    QLabel* Label16;
    QLabel* Label36;
    QLabel* Label50;
    QLabel* Label51;
    QLabel* Label23;
    QLabel* Label18;
    QLabel* Label54;
    QLabel* Label17;
    QLabel* Label14;
    QLabel* Label55;
    QLabel* Label15;
    QLabel* Label24;
    QLabel* Label21;
    QLabel* Label22;

    // Destination and summary step
    QFrame* pnlStep4;
    QComboBox* cmbFileLocation;
    QLabel* lFileLocation;
    QLineEdit* txtFileName;
    QLabel* lFileName;
    QLineEdit* txtExtension;
    QLabel* Label56;
    QFrame* pnlSummaryList;
    QHeaderView* spSkinHeaderControlSummaryList;
    QTreeWidget* lvSummary;

    // Progress step
    QFrame* pnlStep5;
    QLabel* lblTask;
    QLabel* lblFilesCount;
    QLabel* lblElapsed;
    QLabel* lblRemaining;
    QLabel* lblComplete;
    QProgressBar* slProgress;
    QCheckBox* chPreview;
    QLabel* ZEZLabel2;
    QLabel* ZEZLabel3;
    QCheckBox* chShutdownAfterCompleteCheckBox;
    QLabel* lbShutdownAfterCompleteLabel;
    QLabel* Label33;
    QLabel* lblConvertionFileName;
    QLabel* Label26;
    QLabel* Label38;
    QLabel* Label34;
    QLabel* Label27;
    QLabel* Label28;
    QLabel* Label29;
    QLabel* Label47;
    QLabel* Label57;
    QLabel* ZEZLabel1;

    // Preview host, moved between the source and the progress panels
    QFrame* ZEZPanel1;
    QFrame* Shape1;
    QFrame* pnlPlayControls;
    qorvel::controls::TNCTMultyTrim* slPlayFile;
    QLabel* lblFilePlayTime;
    QToolButton* btnPlay;
    QToolButton* btnBeginSelectionToCursor;
    QToolButton* btnEndSelectionToCursor;
    QToolButton* btnBeginSelection;
    QToolButton* btnEndSelection;
    QToolButton* btnPlaySelection;
    QToolButton* btnSelectAll;

public:
    // Components without a window
    QTimer* StartTimer;  // one-shot; 50 ms at start-up, 20 ms for the completion stage
    StartTimerWork StartTimerTag = StartTimerWork::StartUp;
    QTimer* PlayTimer;  // 200 ms
    std::unique_ptr<TCQorvelSimpleConverter> SimpleConverter;
    qorvel::lang::TsiLang siLangTLV1;
    QFileDialog* OpenDialog1;
    // Picture lists, filled by the steps that show them.
    QList<QPixmap> spPNGImageList1;    // device pictures, 64 x 64
    QList<QPixmap> spDeviceImageList;  // the same, 16 x 16
    QList<QPixmap> ilPlay;             // play, pause, mark_in, mark_out, prev, next, play_select, select_all
    QList<QPixmap> ilFormats;          // ir, bluetooth, usb, disk
    QList<QPixmap> spPlusMinusImageList;
    QList<QPixmap> PlusMinusImageList;
    QList<QPixmap> ilSmall;     // folder icons of cmbFileLocation
    QList<QPixmap> ImageList4;  // images of lvSummary

    // Replaces whatever Next runs on a click: btnNextClick normally, StopConversionClick while a
    // conversion runs.
    void SetNextHandler(void (TfrmMain::*handler)());
    // Shows picture `index` of ilPlay on btnPlay (0 play, 1 pause).
    void SetPlayButtonImage(int index);

    // ===== TfrmMainSteps.cpp: steps and navigation =====
    void btnNextClick();
    void btnPrevClick();
    void ShowStep();
    bool ValidateSourceStep();
    void EnablePlayControls(bool enable);
    void EnableSourceControls(bool enable);
    // Sets the item index without running the combo's user-choice handler (-1 or an index
    // outside the list chooses none).
    void SetComboIndexSilently(int index, QComboBox* combo);

    // ===== TfrmMainEdition.cpp: editions and command line =====
    void ParseCommandLine();
    void ApplySingleDeviceLayout();
    // In an edition, once its profile is chosen: shows beside the output name the extension of
    // the file the profile writes, and fits the quality box to the qualities it lists.
    void ShowEditionOutput();

    // ===== TfrmMainHelp.cpp: help, about box, warnings =====
    void ShowContextHelp(const std::string& text = {});
    void Label25Click();
    void Label48Click();
    bool IsWarningDue(int kind);
    void ShowWarningOnce(int kind);

    // ===== source/TfrmMainSource.cpp: source opening and analysis =====
    // Both answer true when the source is open and its panel filled; on false the step is
    // already reset and the message shown.
    bool OpenDvd(const std::string& folder);
    bool OpenVideoFile(const std::string& file);
    void ResetSource();
    void btnBrowseClick();
    void mnuOpenFileClick();
    // What Browse does with the file the open dialog gave and the dialog's filter index.
    void SourceChosen(const std::string& file, int filterIndex);
    void cmbLanguageClick();
    void cmbSubtitlesClick();
    void WMDeviceChange(const qorvel::shell::MountEvent& event);
    void OnProcessVideoFile(int32_t id, int32_t percent, bool& cancel);
    // The result codes of AnalysisResult (SourceMessages.h).
    int AnalyseSource(const std::string& path, bool allowRegionCheck);
    // The caption "0" stands for the default one.
    void ShowAnalysisProgress(const std::string& caption, bool withTitles);
    // Ends the analysis stage and offers a DVD's titles; false when the user gave the source up.
    bool CloseAnalysisProgress();
    void ReadTitlesDuration();
    // False when the chooser was left without a choice (the source is then closed).
    bool ChooseDvdTitle(bool resetCursor);
    bool AskForDvdTitle();
    void ShowSourceInfo();
    std::string GetDvdFolderName(const std::string& folder);
    // Tests answer the region check and the title chooser (its modal result) instead of a user.
    std::function<bool(uint32_t discMask, const std::string& path)> CheckRegion;
    std::function<int(TfrmTitlesForm& chooser)> ChooseTitle;

private:
    void ResetSourceNow();
    // The source page's note: a source shorter than any range Next accepts says so from its
    // opening on; otherwise an edition's note, or none.
    void ShowShortSourceNote(bool tooShort);
    void EnableOutputControls(bool enable);
    void ReportAnalysisFailure(int result, bool openingDvd, const std::string& path);
    void CloseProgressWindow();
    void ChooseAudioEntry(bool mayFallBack);
    // The source's disc went away: back to the first step without a source.
    void SourceDiscRemoved();
    bool HandlePendingRemoval();

public:
    // ===== preview/TfrmMainPreview.cpp: preview, trim bar, keys and drops, play timer =====
    // Shows the time and asks the player for the picture on screen there. A `passing` place (the
    // hand dragging the cursor or an edge) still shows when the player has a newer one waiting by
    // the time its picture is decoded, so the picture follows the hand.
    void ShowFrameAt(double ms, bool passing = false);
    double GetCursorTime();
    // The application-wide key and drop hook; true when the event was consumed.
    bool AppMessage(QObject* watched, QEvent* event);
    void OnPlayerPlayStop();
    void OnPlayTimer();
    void btnPlayClick();
    void btnBeginSelectionClick();
    void btnEndSelectionClick();
    void btnBeginSelectionToCursorClick();
    void btnEndSelectionToCursorClick();
    void btnPlaySelectionClick();
    void btnSelectAllClick();
    void slPlayFileChange();
    void slPlayFileChangeSelection(int index);
    bool slPlayFileChangingSelection(int index, qorvel::controls::TQorvelTLSelChanging type, int begin, int end,
                                     int fadeIn, int fadeOut);
    void slPlayFileStartDragButton();
    void slPlayFileMouseDown(int x, int y);
    void slPlayFileMouseMove(int x, int y);
    void slPlayFileMouseUp(int x, int y);
    // The preview objects' life, called by the life cycle at its fixed points.
    void CreateFrameShowThread();
    void CreatePlayer();
    void DestroyPlayer();
    void EndFrameShowThread();
    void SuspendFrameShowThread();
    void ResumeFrameShowThread();
    // Pauses the preview; with `showStill` the current frame stays as a still picture. Paused
    // from playing, the cursor and the time go to the picture on show (ShowPausedPicture).
    void PausePreview(bool showStill);
    void ShowPausedPicture();
    // Halts the preview and puts it back to the start: the source is to be read by another
    // program or by the converter.
    void StopPreview();
    double TimeToSliderPos(int ms);
    void TogglePlayPause();
    void StopPlayback();
    void GoToSelectionBegin();
    void GoToSelectionEnd();
    void SetSelectionBeginToCursor();
    void SetSelectionEndToCursor();
    void UpdateSelectionHint();
    // The hint for a selection from `begin` to `end` (bar units), shown also while an edge is
    // dragged, before the selection takes the new bound.
    void UpdateSelectionHint(int begin, int end);
    // The selection's end as the cursor and the preview show it (F4, an end edge released).
    void ShowSelectionEnd(int end);
    // The source's video duration in ms; 0 when it cannot be read.
    double SourceDuration();
    // The run's FStartTick, FLastTimerTick, FRemainingMs, FProgress, FShownProgress and
    // FProgressMoved, which the play timer's conversion clock keeps. The job start calls
    // FConversionClock.Start(ClockMembers()), which takes the tick count and sets their start values.
    preview::ConversionClockState ClockMembers();
    // Which Shift key is held: follows the desktop's key events; a test puts its own.
    std::unique_ptr<preview::ShiftSides> FShiftSides;

private:
    preview::ConversionClock FConversionClock;
    preview::KeyPressOnce FKeyPressOnce;

public:
    // ===== device/TfrmMainCatalogue.cpp: device catalogue, device tree, simple mode =====
    void LoadCategoryCaptions();
    int GetPresetCount(const std::string& path);
    void LoadDeviceProfiles();
    void FillPresetList();
    void SelectEditionProfile();
    void SelectEditionDevice();
    int8_t GetEditionProfileId();
    // False refuses moving the selection to `node`.
    bool spDeviceTreeViewChanging(QTreeWidgetItem* node);
    void spDeviceTreeViewClick();
    void spDeviceTreeViewCustomDrawItem();
    void spDeviceTreeViewExpanding(QTreeWidgetItem* node);
    // True when the key was consumed.
    bool spDeviceTreeViewKeyDown(int key);
    bool spDeviceTreeViewKeyUp(int key);
    void cmbQualityClick();
    void cmbDestinationDriveClick();
    void cmbFileSize1Click();
    void udFileSize1Change();
    void btnLoadPresetClick();
    void btnSavePresetClick();
    void btnDeletePresetClick();
    // The catalogue's own helpers (TfrmMainCatalogue.cpp, TfrmMainSimpleMode.cpp and
    // TfrmMainPresets.cpp).
    int32_t MaxUsageCountBelow(int32_t limit);
    void FillDeviceTreeView(bool full);
    bool HasSelectedChild(QTreeWidgetItem* node);
    int FindEditionDevice(int8_t edition);
    // The category row of category 0 .. 11; null for category 0 when it was removed.
    QTreeWidgetItem* CategoryNode(int category);
    // The profile of the selected device row; null when a category row or nothing is selected.
    CVideoSettings* SelectedProfile();
    // Makes a row current and selected; its category opens and the others close.
    void SelectDeviceRow(QTreeWidgetItem* node);
    void AutoExpandCategory(QTreeWidgetItem* current);
    static uint8_t DestinationKindOf(uint16_t code);
    static uint8_t DestinationFileCountOf(uint16_t code);
    void SelectDestination(uint8_t kind, uint8_t count);
    void SelectDestinationByCode(uint16_t code);
    void EstimateOutputSize();
    // The device format selection. `childIndex` is a device row's position among the children of
    // the selected row's category. Each answers false, leaving the outs alone, when there is no
    // such row or the source has no video format.
    bool CalcDeviceFormatByQuality(int childIndex, int quality, int& videoKbps, double& audioKbps, tPreset& record);
    bool CalcNodeDeviceFormatBySize(int childIndex, int quality, tPreset& record, int& height, int& width,
                                    double& audioKbps, int& videoKbps, uint32_t durationMs, int64_t totalBytes);
    bool CalcDeviceFormatBySize(CVideoSettings& profile, int quality, tPreset& record, int& height, int& width,
                                double& audioKbps, int& videoKbps, uint32_t durationMs, int64_t totalBytes);
    // The preset list's item of the profile at catalogue `position`.
    int ListIndexOfPosition(int position);
    // The user-preset folder with a trailing "/": the work folder's "Presets".
    static std::string UserPresetsFolder();
    // SnapAudioBitrate for the device format selection: a table, or the custom panel's list.
    void SnapAudioForSelection(double& kbps, bool tenValues, bool fiveValues);

    // ===== custom/TfrmMainCustom.cpp: custom-mode parameters =====
    void cmbVideoPresetClick();
    void btnParametersModeClick(QObject* sender);
    void AdvancedModeMouseEnter();
    void AdvancedModeMouseLeave();
    void SimpleModeMouseEnter();
    void SimpleModeMouseLeave();
    void btnPresetAdvancedClick();
    void cmbVideoCodecClick();
    void cmbAdvFilesCountClick();
    void udFileSize2Change();
    void cmbVideoCodecTypeClick();
    void udVideoBitrateChange();
    void cmbFrameRateClick();
    void cmbFrameSizeClick();
    void cmbAudioFormatClick();
    void cmbAudioBitrateClick();
    void cmbAudioFrequencyClick();
    void cmbAudioChannelsClick();
    // The first change after a preset makes the custom entry current, with a copy of the preset.
    void SwitchToCustomPreset();
    // The audio bitrate's share of a change: the size per file follows, the video bitrate stays.
    void ApplyAudioBitrate();
    // The choice lists; each empties its box first.
    void FillVideoCodecTypes();
    void FillAudioFormats();
    // `profileSize`: the applied profile's size, chosen, and listed where the container's list
    // lacks it.
    void FillFrameSizes(const std::string& profileSize = {});
    void FillAudioFrequencies();
    void FillFrameRates(int profileKind);
    int FillAudioBitrates();  // the position for the caller to choose
    void FillAudioChannels();
    // The entry whose code is `code`: -1 for an empty box, 0 when none matches.
    int FindComboItemByObject(QComboBox* combo, int16_t code);
    // Width and height from a frame-size text, or from the chosen frame size when `text` is
    // empty (no chosen entry leaves both as they are); false for a malformed text.
    bool ParseFrameSize(const std::string& text, int& width, int& height);
    // SnapAudioBitrate over the ten- or five-value table, else over cmbAudioBitrate's entries.
    int SnapAudioBitrate(double& bitrate, bool useTen, bool useFive);
    bool IsCustomPresetChosen() const;
    // A built-in catalogue profile is chosen in cmbVideoPreset.
    bool IsBuiltInPresetChosen() const;
    // The device row at `position` under the all-profiles category, and its catalogue position.
    QTreeWidgetItem* PresetsNodeChild(int position) const;
    int CatalogueIndexOfEntry(int position) const;
    int64_t SelectionMs() const;
    void VideoBitrateFromSizeControls();

    // ===== output/TfrmMainOutput.cpp: output folders, names, summary =====
    // Each cmbFileLocation item carries its folder and its shell-folder id (0: a folder the user
    // added) in these roles.
    static constexpr int kDirPathRole = Qt::UserRole;
    static constexpr int kDirFolderIdRole = Qt::UserRole + 1;
    void FillFileLocations();
    void cmbFileLocationClick();
    void cmbFileLocationListBoxDrawItem();
    void cmbFileLocationComboBoxDrawItem();
    bool PrepareOutputFiles();
    void FillSummary();
    void lvSummaryCustomDrawItem();
    void lvSummarySelectItem(QTreeWidgetItem* item);
    // Rebuilds cmbFileLocation from FFolderList and chooses `selected`.
    void ShowFolderList(int selected);
    void ShowFolderToolTip();
    // The extension box and FOutputCodecName for a container code.
    void SetOutputFormatNames(int8_t code);
    // The folder dialog; a test may answer in its place.
    std::function<bool(const std::string& caption, std::string* folder)> SelectFolder;

    // ===== run/TfrmMainRun.cpp: job set-up, converter, thumbnails, bookkeeping =====
    bool PrepareConversion();
    bool BuildConverterSettings();
    void StartConversionStep();
    void LaunchConversionJob(double end, double begin);
    void ApplyOutputFormats();
    void StopConversionClick();
    void SimpleConverterProcess(int32_t value);
    void SimpleConverterError(int32_t code);
    void SimpleConverterStop(int32_t code);
    void SimpleConverterFileSave(int32_t value);
    void SimpleConverterNewDestinationFile(int32_t index);
    void ShowConversionError(int32_t code);
    // A negative time takes the picture at the source's current position.
    void SaveThumbnail(const std::string& file, double timeMs);
    void RememberOutputFiles();
    void DeleteTempOutputFiles();
    // The job's profile: the selected catalogue or user profile in simple mode, the entry of the
    // preset list in custom mode; null when none is chosen.
    CVideoSettings* JobProfile() const;

private:
    int NodeProfileIndex(const QTreeWidgetItem* node) const;
    bool NodeIsBuiltInProfile(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* PresetsCategoryChild(int position) const;
    void RefuseJob();
    void CountProfileUse();
    void FailStart(const char* code);  // one of runprogress's start codes
    void LogJob() const;

public:
    // ===== completion/TfrmMainCompletion.cpp: start timer, run end, hand-over, shutdown =====
    void StartTimerTimer();
    void StartDiscBurner();
    // Hands the outputs to the upload service; false, after saying so with `lead` before it,
    // when the service is missing or did not start.
    bool StartDeviceUploader(unsigned code, const std::string& lead = {});
    // The handle the upload service gets after "-hp:", under which the window takes its
    // minimise and restore requests.
    uint64_t UploaderHandle() const;
    void ShutdownComputer();
    void RegisterAfterShutdownRun();

private:
    int WriteOntoKind() const;
    const std::string& CompletionText(int id) const;
    void OpenOutputFolder();
    bool OfferShutdown(const std::string& settings, bool withOutputs);
    void ResetAfterConversion();
    void StartUpWork();

private:
    // ===== The state, by concern (wizard/WizardState.h); TfrmMain.cpp sets the start values =====
    SourceState Source;
    RangeState Range;
    OutputState Output;
    CatalogueState Catalogue;
    RunState Run;
    PreviewState Preview;
    WindowState Window;
    // Tests set up the state a step starts from through this (tests/wizard/WizardStateSetup.h).
    friend struct WizardStateSetup;

public:
    // The state, read-only.
    WizardStateView State() const { return {Source, Range, Output, Catalogue, Run, Preview, Window}; }

    // The localised texts, read once by the constructor; the table names them as the window
    // always has, e.g. Texts[FIds17].
    using enum WizardTexts::Id;
    WizardTexts Texts;

    // The text of an id of the window's language component ("IDS_28" and the like).
    std::string Text(int id) const;
    // The same, or `english` when no language file gives the id a text.
    std::string Text(int id, std::string_view english) const;
    // How the window writes numbers and units in the language shown.
    ShownNumbers Numbers() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // TfrmMainForm.cpp
    void CreateControls();
    // The pages own their controls; the window reaches them by the same names as its own.
    void BindPages(SourcePage& source, DevicePage& device, CustomPage& custom, OutputPage& output,
                   ProgressPage& progress, PreviewPanel& preview);
    void BindControls();
    // Sizes the controls to their texts in the language shown; the constructor calls it once
    // the texts are read.
    void FitTexts();
    // TfrmMain.cpp
    void ReadTexts();
    void CreateTemporaryFolder();
    // TfrmMainSessionEnd.cpp
    void EndSessionStep();

    std::vector<std::string> FArguments;
    bool FShownOnce = false;
    bool FClosed = false;
    std::string FTemporaryFolder;  // the converter's, created by this process
    QTimer* FSessionEndTimer = nullptr;
    std::function<void()> FSessionClosed;
    std::unique_ptr<MinimizeRestoreServer> FMinimizeRestoreServer;
    std::unique_ptr<QObject> FAppHook;  // the application-wide filter that calls AppMessage
    void (TfrmMain::*FNextHandler)() = &TfrmMain::btnNextClick;
};

// The main window of the running program; null before it is created and after it is gone.
extern TfrmMain* frmMain;
