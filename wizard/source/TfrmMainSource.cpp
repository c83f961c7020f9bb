// Opening and analysing a source, titles, tracks, disc arrival and removal.
#include "wizard/TfrmMain.h"

#include "app/PersistedNames.h"
#include "app/QorvelBrowser.h"
#include "app/QorvelRegistry.h"
#include "app/TfrmProgress.h"
#include "app/tagTQorvelMsgDlgParams.h"
#include "controls/TNCTMultyTrim.h"
#include "converter/ConverterParameterNames.h"
#include "platform/com/Bstr.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/shell/DriveInfo.h"
#include "platform/shell/MountWatcher.h"
#include "platform/shell/OpticalDrive.h"
#include "platform/shell/Seam.h"
#include "wizard/Editions.h"
#include "wizard/preview/CVFPlayerWP.h"
#include "wizard/source/LanguageNames.h"
#include "wizard/source/SourceFormats.h"
#include "wizard/source/SourceMessages.h"
#include "wizard/source/SourcePaths.h"
#include "wizard/source/SourceRange.h"
#include "wizard/run/TCQorvelSimpleConverter.h"
#include "wizard/source/TCVideoFile3.h"
#include "wizard/source/TfrmRegion.h"
#include "wizard/source/TfrmTitlesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;
using qorvel::media::MEDIA_E_ENCRYPTED;
namespace VideoFileType = qorvel::media::VideoFileType;

namespace {

// The data of the single entry shown when no audio track's format could be read; ChooseAudioEntry
// tests for it to blank the audio facts and disable the audio settings.
constexpr int kNoAudioEntry = 255;

// A value read from the reader; a failed read is logged and answers the fallback, so that a
// source that cannot tell something is judged on what it does tell.
template <typename T, typename Read>
T readValue(Read read, T fallback, const char* what)
{
    // The value starts as the fallback, so a read that succeeds without writing anything also
    // answers the fallback.
    T value = fallback;
    if (FAILED(read(&value))) {
        qWarning("Source: reading %s failed", what);
        return fallback;
    }
    return value;
}

// The titles of a DVD source, 0 for any other source. Only a DVD is asked for its track count:
// a file source need not be open when the steps ask, and would only fill the log.
int32_t dvdTitleCount(IVideoFile3* source)
{
    // The file type is read first; for a file source the track count is never asked.
    if (readValue<int32_t>([&](int32_t* v) { return source->get_VideoFileType(v); }, 0, "file type") !=
        VideoFileType::Dvd)
        return 0;
    return readValue<int32_t>([&](int32_t* v) { return source->get_videoTracksCount(v); }, 0, "video tracks");
}

std::optional<qorvel::shell::DriveDetails> volumeOf(const std::string& path)
{
    // An empty path gives no volume without a drive lookup.
    if (path.empty()) return std::nullopt;
    return qorvel::shell::Seam<qorvel::shell::DriveInfo>::current().volumeOf(path);
}

bool onOpticalDrive(const std::string& path)
{
    auto volume = volumeOf(path);
    // True only when a volume is found and it is optical; an unknown volume counts as not on a
    // disc.
    return volume && volume->kind == qorvel::shell::DriveKind::Optical;
}

std::string withTrailingSlash(std::string folder)
{
    // "/mnt/dvd" becomes "/mnt/dvd/" and an empty folder becomes "/"; the openers strip this last
    // character for display and compare folders in this form.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string lowerExtension(const std::string& path)
{
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// A registry text; a value of another type counts as none rather than stopping the step.
std::string registryText(QorvelRegistry::Hive hive, std::string_view key, std::string_view name)
{
    try {
        return QorvelRegistry(hive, key).ReadString(name, "");
    } catch (const RegistryError&) {
        return {};
    }
}

template <typename Interface>
com::ComPtr<Interface> internalInterface(IVideoFile3* source)
{
    com::ComPtr<IUnknown> inner;
    // A null reader, a failed call or a null inner object all give an empty pointer, and every
    // caller tests the result.
    if (!source || FAILED(source->GetInternalInterface(inner.put())) || !inner) return {};
    return inner.as<Interface>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Browse

void TfrmMain::btnBrowseClick()
{
    // A cancel left over from an earlier analysis would otherwise make the next opening count as
    // cancelled.
    Run.FCancelled = false;
    mnuOpenFileClick();
}

void TfrmMain::mnuOpenFileClick()
{
    // The general entries speak the language shown; the others are names of formats.
    QStringList filters;
    // Taken by value, so renaming a label changes only this copy and not the shared table.
    for (SourceFilterEntry entry : SourceFilterEntries()) {
        if (entry.label == "All video files") entry.label = Text(420, entry.label);
        // The rebuilt label keeps " (*.*)" only to have QtFilterText strip it: "All files (*.*)"
        // reaches the dialog as "All files (*)".
        if (entry.label == "All files (*.*)") entry.label = Text(421, "All files") + " (*.*)";
        filters << QString::fromStdString(QtFilterText(entry));
    }
    OpenDialog1->setNameFilters(filters);
    OpenDialog1->setDefaultSuffix(QStringLiteral("avi"));
    // Only an index within the list is selected; 0, when no filter has been chosen yet, leaves the
    // dialog's default.
    if (Source.FOpenFilterIndex >= 1 && Source.FOpenFilterIndex <= filters.size())
        OpenDialog1->selectNameFilter(filters[Source.FOpenFilterIndex - 1]);

    // The start folder is the product's stored InitialDir, else the user's personal folder from
    // the shell folders key; a value of the wrong type reads as empty.
    std::string initial =
        registryText(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey, persisted::value::InitialDir);
    if (initial.empty())
        initial = registryText(QorvelRegistry::Hive::CurrentUser, persisted::key::ShellFolders,
                               persisted::value::PersonalFolder);
    if (!initial.empty()) OpenDialog1->setDirectory(QString::fromStdString(initial));

    // The dialog is shared with preset files, so every way out of this method puts the XML filter
    // and suffix back.
    auto restore = [this] {
        OpenDialog1->setNameFilters({QString::fromStdString(Text(422, "Preset file") + " (*.xml)")});
        OpenDialog1->setDefaultSuffix(QStringLiteral("xml"));
    };
    // A source given on the command line only sets the path here: no dialog is shown and nothing
    // is opened.
    if (!Source.FCommandLineSource.empty()) {
        Source.FSourcePath = Source.FCommandLineSource;
        restore();
        return;
    }
    // False when the user asked for a title or stopped; either way no open dialog follows.
    if (!AskForDvdTitle()) return;

    if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
        repaint();
        // The filters were built in table order, so the position + 1 is the table index; a filter
        // not found gives -1 and so 0.
        const int index = static_cast<int>(filters.indexOf(OpenDialog1->selectedNameFilter())) + 1;
        SourceChosen(OpenDialog1->selectedFiles().first().toStdString(), index);
        // Stored after SourceChosen, which compares the new index with the previous
        // FOpenFilterIndex to spot the same DVD chosen again.
        Source.FOpenFilterIndex = index;
    }
    restore();
}

void TfrmMain::SourceChosen(const std::string& file, int filterIndex)
{
    // Kept to spot the same source chosen again, which then only asks for a title.
    const std::string previous = Source.FSourcePath;
    std::error_code ec;
    // With the DVD filter the chosen file only names its folder, and the whole disc is opened from
    // there.
    if (filterIndex == kDvdFilterIndex) {
        slPlayFile->Selections().Clear();
        Source.FSourceIsDvd = true;
        // Example: "/media/cd/VIDEO_TS/VTS_01_1.VOB" gives "/media/cd/VIDEO_TS/".
        Source.FSourcePath = withTrailingSlash(fs::path(file).parent_path().string());
        const std::string previousFolder = withTrailingSlash(fs::path(previous).parent_path().string());
        // The previous path is the IFO of the DVD open last time; a file in that same folder,
        // chosen again through the DVD filter, keeps the disc open and only offers its titles.
        if (Source.FOpenFilterIndex == kDvdFilterIndex && !previous.empty() && previousFolder == Source.FSourcePath) {
            if (std::string ifo = FindDvdIfo(Source.FSourcePath); !ifo.empty()) Source.FSourcePath = ifo;
            ChooseDvdTitle(true);
            return;
        }
        if (!fs::is_directory(Source.FSourcePath, ec)) return;
        // Assumed seekable until the analysis reads otherwise.
        Source.FSourceSeekable = true;
        if (OpenDvd(Source.FSourcePath)) {
            ShowFrameAt(0);
            // The DVD's own texts for the summary label and list header; OpenVideoFile sets the
            // file ones.
            Label56->setText(QString::fromStdString(Texts[FIds69]));
            if (auto* model = spSkinHeaderControlSummaryList->model())
                model->setHeaderData(1, Qt::Horizontal, QString::fromStdString(Texts[FIds83]));
            if (slPlayFile->isEnabled()) UpdateSelectionHint();
        } else {
            // ResetSource does nothing while an analysis is still on the stack.
            ResetSource();
        }
        return;
    }

    Source.FSourceIsDvd = false;
    Source.FSourcePath = file;
    // The same file again is taken as a wish for another title; ChooseDvdTitle returns at once for
    // a non-DVD or a single-title source.
    if (Source.FSourcePath == previous) {
        ChooseDvdTitle(true);
        return;
    }
    if (!fs::exists(Source.FSourcePath, ec)) return;
    Source.FSourceSeekable = true;
    slPlayFile->Selections().Clear();
    // The selection hint is updated only when the file opened and the seek bar is enabled.
    if (OpenVideoFile(Source.FSourcePath) && slPlayFile->isEnabled()) UpdateSelectionHint();
}

// ---------------------------------------------------------------------------------------------
// Opening

bool TfrmMain::OpenDvd(const std::string& folderIn)
{
    // The analysis runs the event loop, so a disc arrival or a second click could call in again;
    // such a call fails at once.
    if (Source.FAnalysing) return false;
    setEnabled(false);
    auto finish = [this](bool result) {
        setEnabled(true);
        activateWindow();
        // A disc removed during the opening is tidied away only now, and the opening then counts
        // as failed.
        return !HandlePendingRemoval() && result;
    };

    const std::string folder = withTrailingSlash(folderIn);
    // Either the folder that holds VIDEO_TS or VIDEO_TS itself is accepted.
    std::string ifo = FindDvdIfo(folder);
    if (ifo.empty()) {
        ShowMessage(Texts[FIds41], mtError, {mbOK});
        return finish(false);
    }
    Source.FSourcePath = ifo;

    IsWarningDue(-1);
    Source.FSourceOnDisc = onOpticalDrive(folder);
    QCoreApplication::processEvents();

    std::error_code ec;
    // Checked again after the event loop has run; on a disc the message tells whether its volume
    // is still found, otherwise the missing-file message is shown.
    if (!fs::exists(Source.FSourcePath, ec)) {
        ResetSourceNow();
        if (Source.FSourceOnDisc) ShowMessage(volumeOf(folder) ? Texts[FIds42] : Texts[FIds43], mtError, {mbOK});
        else ShowMessage(Texts[FIds41], mtError, {mbOK});
        return finish(false);
    }

    ShowWarningOnce(1);
    Source.FAnalysing = true;
    // With titles the bar runs to 220: 200 for the opening progress, and 20 that
    // ReadTitlesDuration fills.
    ShowAnalysisProgress(Texts[FIds137], true);
    // Region checking is allowed here, so a disc that fails to open can lead to the region dialog.
    const auto result = AnalysisResult(AnalyseSource(Source.FSourcePath, true));
    bool opened = result == AnalysisResult::Open;
    if (opened) {
        if (Preview.FPlayer) Preview.FPlayer->DisableTransform();
        auto volume = volumeOf(folder);
        // Example: a disc with root "/media/cd" and label "FILM" shows "(/media/cd) FILM" in the
        // source box and proposes "FILM" as the output name.
        if (volume && volume->kind == qorvel::shell::DriveKind::Optical) {
            if (!volume->label.empty())
                txtSourcePath->setText(QString::fromStdString("(" + volume->rootPath + ") " + volume->label));
            else txtSourcePath->setText(QString::fromStdString(folder.substr(0, folder.size() - 1)));
            txtFileName->setText(QString::fromStdString(volume->label));
        } else {
            txtSourcePath->setText(QString::fromStdString(folder.substr(0, folder.size() - 1)));
            // This member overload passes the volume root, so a DVD at the top of its volume gives
            // an empty name and "Movie" is proposed.
            std::string name = GetDvdFolderName(folder);
            txtFileName->setText(QString::fromStdString(name.empty() ? kUnnamedDvdOutput : name));
        }
        EnableOutputControls(true);
        // The size is estimated only when a device mode is chosen, that is when it is 0 or more.
        if (Catalogue.FDeviceMode >= 0) EstimateOutputSize();
    } else {
        // The wait is over before the message says why: no box stands in front of a window
        // that still asks the user to wait.
        CloseProgressWindow();
        // Reported before ResetSourceNow, which clears Run.FCancelled: the message must still see
        // whether the user cancelled.
        ReportAnalysisFailure(int(result), true, Source.FSourcePath);
        ResetSourceNow();
    }
    // A title chooser left without a choice gives the source up.
    opened = CloseAnalysisProgress() && opened;
    Source.FAnalysing = false;
    return finish(opened);
}

bool TfrmMain::OpenVideoFile(const std::string& path)
{
    if (Source.FAnalysing) return false;
    setEnabled(false);
    IsWarningDue(-1);
    Source.FSourceOnDisc = onOpticalDrive(path);
    ShowWarningOnce(1);

    Source.FAnalysing = true;
    // Only an IFO gets its progress window up front; for other files OnProcessVideoFile opens one
    // on the reader's first event.
    if (lowerExtension(path) == ".ifo") ShowAnalysisProgress(Texts[FIds137], true);
    const auto result = AnalysisResult(AnalyseSource(path, false));
    bool opened = result == AnalysisResult::Open;
    if (opened) {
        if (Preview.FPlayer) Preview.FPlayer->DisableTransform();
        txtSourcePath->setText(QString::fromStdString(path));
        // The output name defaults to the file name without its extension.
        std::string name = fs::path(path).stem().string();
        // An IFO stands for its DVD, which is named as when its folder is opened: the IFO's
        // own name is the same on every disc.
        if (lowerExtension(path) == ".ifo") {
            name = GetDvdFolderName(fs::path(path).parent_path().string());
            if (name.empty()) name = kUnnamedDvdOutput;
        }
        txtFileName->setText(QString::fromStdString(name));
        EnableOutputControls(true);
        if (Catalogue.FDeviceMode >= 0) EstimateOutputSize();
        ShowFrameAt(0);
        Label56->setText(QString::fromStdString(Texts[FIds70]));
        if (auto* model = spSkinHeaderControlSummaryList->model())
            model->setHeaderData(1, Qt::Horizontal, QString::fromStdString(Texts[FIds84]));
    } else {
        CloseProgressWindow();
        ReportAnalysisFailure(int(result), false, path);
        ResetSourceNow();
    }
    // As in OpenDvd: the title chooser, when there is one, can still give the source up.
    opened = CloseAnalysisProgress() && opened;
    // Warning 2 is shown only after a successful opening.
    if (opened) ShowWarningOnce(2);
    Source.FAnalysing = false;
    setEnabled(true);
    activateWindow();
    // A disc removed during the opening turns a success into a failure once it has been tidied
    // away.
    return !HandlePendingRemoval() && opened;
}

void TfrmMain::EnableOutputControls(bool enable)
{
    const std::initializer_list<QWidget*> controls = {txtFileName, cmbFileLocation, cmbFileSize1, udFileSize1,
                                                      cmbQuality};
    for (QWidget* w : controls) w->setEnabled(enable);
}

void TfrmMain::ReportAnalysisFailure(int result, bool openingDvd, const std::string& path)
{
    // The folder opener is always treated as a DVD's IFO; only a file is examined.
    const FileContent content = openingDvd ? FileContent::DvdIfo : ContentOfFile(path);
    const SourceMessage message =
        MessageForAnalysis(AnalysisResult(result), Run.FCancelled, openingDvd, bool(Source.FSourceVideoFormat),
                           bool(Source.FSourceAudioFormat), content);
    // The cancel is consumed here, so the next opening starts uncancelled.
    Run.FCancelled = false;
    const std::string shown = MessageText(message, Text(message.textId), Text(kCodeLineText, kCodeLinePattern));
    switch (message.kind) {
        case SourceMessage::Kind::None: return;
        case SourceMessage::Kind::Warning: ShowMessage(shown, mtWarning, {mbOK}); return;
        case SourceMessage::Kind::Error: ShowMessage(shown, mtError, {mbOK}); return;
        // An encrypted disc gets a box with two button captions instead of a plain message.
        case SourceMessage::Kind::EncryptedDisc: break;
    }
    tagTQorvelMsgDlgParams params;
    params.ButtonCaptions = {Texts[FIds129], Texts[FIds117]};
    // An answer of 20 opens the page; the address is read from the local-machine hive and passed
    // through EncryptedDiscPage, so anything but an http or https address with a host opens the
    // built-in page.
    if (ShowMessageEx(Texts[FIds108], mtWarning, {}, &params) == 20) {
        const std::string configured =
            registryText(QorvelRegistry::Hive::LocalMachine, ProductRegistryKey, persisted::value::IEncryptedDVD);
        OpenURLInBrowser(EncryptedDiscPage(configured));
    }
}

std::string TfrmMain::GetDvdFolderName(const std::string& folder)
{
    // The volume root is looked up for the folder, so the free function can refuse a DVD at the
    // top of a mounted volume.
    auto volume = volumeOf(folder);
    return ::GetDvdFolderName(folder, volume ? volume->rootPath : std::string());
}

void TfrmMain::ResetSource()
{
    // An opener still on the stack owns the step until it returns.
    if (Source.FAnalysing) return;
    ResetSourceNow();
}

void TfrmMain::ResetSourceNow()
{
    Source.FSourcePath.clear();
    if (Preview.FPlayer) {
        Preview.FPlayer->Stop();
        Preview.FPlayer->CloseSource();
    }
    // Cleared as well, so a cancel made during the failed opening does not carry over.
    Run.FCancelled = false;
    for (QToolButton* b : {btnPlay, btnPlaySelection, btnBeginSelection, btnEndSelection, btnBeginSelectionToCursor,
                           btnEndSelectionToCursor, btnSelectAll})
        b->setEnabled(false);
    // "0:00:00" with a device mode chosen, "--" without one.
    lblVideoDuration->setText(Catalogue.FDeviceMode < 0 ? QStringLiteral("--") : QStringLiteral("0:00:00"));
    for (QLabel* l :
         {lblVideoSize, lblVideoFrameRate, lblAudioBitRate, lblAudioChannels, lblAudioFrequency, lblAudioDuration})
        l->setText(QStringLiteral("--"));
    lblFilePlayTime->setText(QString::fromStdString(preview::PositionText(0)));
    for (QComboBox* c : {cmbLanguage, cmbSubtitles}) {
        // Blocked so that clearing emits no change signals while no source is open.
        QSignalBlocker quiet(c);
        c->clear();
        c->setEnabled(false);
    }
    EnablePlayControls(false);
    ShowShortSourceNote(false);
    // The hint is no path: it shows greyed, shortened where the box is too narrow for it.
    txtSourcePath->setPlaceholderText(QString::fromStdString(Text(kSourceBoxHint)));
    txtSourcePath->clear();
    txtSourcePath->setToolTip(txtSourcePath->placeholderText());
    txtFileName->clear();
    EnableOutputControls(false);
    // An edition's size box holds the estimate for the source: with none, the smallest size it
    // takes, as for a source too short for any estimate, not the last source's.
    if (Catalogue.FDeviceMode >= 0) udFileSize1->setValue(udFileSize1->minimum());
}

// ---------------------------------------------------------------------------------------------
// Analysis

int TfrmMain::AnalyseSource(const std::string& path, bool allowRegionCheck)
{
    // Cleared first, so nothing of the previous source remains when this opening fails.
    Source.FSourceVideoFormat.reset();
    Source.FSourceAudioFormat.reset();
    if (Preview.FPlayer) Preview.FPlayer->CloseSource();
    IVideoFile3* source = Source.FSource.get();
    // The reader is missing when its class could not be created.
    if (!source) return int(AnalysisResult::NotOpened);
    source->CloseFile();
    // A reader still busy with another opening cannot take this one.
    if (readValue<int32_t>([&](int32_t* v) { return source->get_Status(v); }, 0, "status") != 0)
        return int(AnalysisResult::NotOpened);

    // The encrypted result is tested before the general failure, so it gets its own message.
    HRESULT hr = source->OpenFile(AnsiToBstr(path));
    if (hr == MEDIA_E_ENCRYPTED) return int(AnalysisResult::Encrypted);
    if (FAILED(hr)) {
        // A failed close after a failed open is reported on its own, before any region check.
        if (FAILED(source->CloseFile())) return int(AnalysisResult::CloseFailed);
        // The region dialog is offered only for a disc source, only when the caller allows it, and
        // never after a cancel.
        if (!(Source.FSourceOnDisc && allowRegionCheck) || Run.FCancelled) return int(AnalysisResult::NotOpened);
        // The progress window is closed so that it does not stand in front of the region dialog.
        CloseProgressWindow();
        auto dvd = internalInterface<IDVDFile3>(source);
        if (!dvd) return int(AnalysisResult::NotOpened);
        const int32_t discMask = readValue<int32_t>([&](int32_t* v) { return dvd->get_DVDRegionMask(v); }, 0, "region");
        // Released before the dialog and the retry.
        dvd.reset();
        // The CheckRegion hook, when set, takes the place of CheckDvdRegion.
        const bool retry =
            CheckRegion ? CheckRegion(uint32_t(discMask), path) : CheckDvdRegion(this, uint32_t(discMask), path);
        if (!retry) return int(AnalysisResult::RegionUnchanged);
        ShowAnalysisProgress(Texts[FIds137], true);
        // The retry passes false, so one opening shows the region dialog at most once.
        return AnalyseSource(path, false);
    }

    const int32_t videoTracks =
        readValue<int32_t>([&](int32_t* v) { return source->get_videoTracksCount(v); }, 0, "video tracks");
    const int32_t audioTracks =
        readValue<int32_t>([&](int32_t* v) { return source->get_audioTracksCount(v); }, 0, "audio tracks");
    // A failed count reads as 0 tracks.
    Source.FHasVideo = videoTracks > 0;
    Source.FHasAudio = audioTracks > 0;
    if (!Source.FHasVideo) {
        source->CloseFile();
        return int(Source.FHasAudio ? AnalysisResult::AudioOnly : AnalysisResult::NoStreams);
    }
    // A duration that cannot be read gives 0 and so TooShort; e.g. 800 ms is below the 1000 ms
    // limit.
    if (readValue<double>([&](double* v) { return source->get_videoDuration(v); }, 0.0, "duration") <
        kShortestSourceMs) {
        source->CloseFile();
        return int(AnalysisResult::TooShort);
    }

    const int32_t type = readValue<int32_t>([&](int32_t* v) { return source->get_VideoFileType(v); }, 0, "file type");
    // A Windows Media source is seekable when its indexing is enabled; when its internal interface
    // cannot be had, the opening fails.
    if (type == VideoFileType::WindowsMedia) {
        auto wmv = internalInterface<IWMVFile3>(source);
        if (!wmv) {
            source->CloseFile();
            return int(AnalysisResult::NotOpened);
        }
        Source.FSourceSeekable = readValue<VARIANT_BOOL>([&](VARIANT_BOOL* v) { return wmv->get_IndexingEnabled(v); },
                                                         VARIANT_FALSE, "indexing") != VARIANT_FALSE;
    } else {
        Source.FSourceSeekable = readValue<VARIANT_BOOL>([&](VARIANT_BOOL* v) { return source->get_SeekEnabled(v); },
                                                         VARIANT_FALSE, "seeking") != VARIANT_FALSE;
    }
    // A file read front to back only (recordings joined end to end, whose times name no single
    // place) converts on one thread too: each slice of the parallel mode would read it from its start.
    Source.FSingleThreadSource =
        type == VideoFileType::SingleThreadOnly || (type != VideoFileType::WindowsMedia && !Source.FSourceSeekable);
    // The preview box can be used only for a seekable source and is unticked otherwise.
    chPreview->setEnabled(Source.FSourceSeekable);
    if (!Source.FSourceSeekable) chPreview->setChecked(false);

    com::ComPtr<IUnknown> format;
    if (SUCCEEDED(source->get_videoFormat(format.put())) && format)
        Source.FSourceVideoFormat = format.as<IQorvelVideoFormat>();
    // A source without a readable video format is not opened, even with video tracks.
    if (!Source.FSourceVideoFormat) {
        source->CloseFile();
        return int(AnalysisResult::NotOpened);
    }

    ShowSourceInfo();
    // The player gets the reader only after the source panel is filled.
    if (Preview.FPlayer) Preview.FPlayer->OpenSource(source, path);
    EnablePlayControls(true);
    return int(AnalysisResult::Open);
}

void TfrmMain::OnProcessVideoFile(int32_t, int32_t percent, bool& cancel)
{
    // The first event without a window opens one with a 200 maximum; that event's percent is not
    // shown.
    if (!frmProgress) {
        ShowAnalysisProgress("0", false);
        return;
    }
    // 0 to 100 percent maps to 0 to 200 on the bar; a bar with titles keeps its last 20 for
    // ReadTitlesDuration.
    frmProgress->ZEZSlider1->setValue(int(percent * 2.0));
    // The event loop lets a click on Cancel reach OnCancel, which sets Run.FCancelled; the reader
    // then gets the cancel back.
    QCoreApplication::processEvents();
    if (Run.FCancelled) cancel = true;
}

void TfrmMain::ShowAnalysisProgress(const std::string& caption, bool withTitles)
{
    // At most one progress window exists at a time.
    CloseProgressWindow();
    auto* window = new TfrmProgress(this);
    frmProgress = window;
    // Cancel only sets the flag that OnProcessVideoFile and the openers read.
    window->OnCancel = [this] { Run.FCancelled = true; };
    // "0" stands for the default caption.
    window->setWindowTitle(QString::fromStdString(caption == "0" ? Texts[FIds137] : caption));
    window->show();
    window->repaint();
    QCoreApplication::processEvents();
    QThread::msleep(200);
    // 220 leaves room for the title durations, 200 does not.
    window->ZEZSlider1->setMaximum(withTitles ? 220 : 200);
    window->ZEZSlider1->setValue(0);
    QCoreApplication::processEvents();
}

void TfrmMain::CloseProgressWindow()
{
    if (!frmProgress) return;
    TfrmProgress* window = frmProgress;
    // Cleared before the delete, so no code reads frmProgress while the window goes.
    frmProgress = nullptr;
    // Closing the window counts as its Cancel; this close is not the user's.
    window->OnCancel = nullptr;
    window->hide();
    delete window;
}

bool TfrmMain::CloseAnalysisProgress()
{
    // With no window there are no durations to read and no title to choose.
    if (!frmProgress) return true;
    // Read while the window still shows, so the bar's last 20 can be filled.
    ReadTitlesDuration();
    CloseProgressWindow();
    // False when the chooser is left without a choice; the source is then closed.
    return ChooseDvdTitle(false);
}

// ---------------------------------------------------------------------------------------------
// Titles

void TfrmMain::ReadTitlesDuration()
{
    IVideoFile3* source = Source.FSource.get();
    if (!source) return;
    // Only a DVD with two or more titles has durations to list.
    if (dvdTitleCount(source) < 2) return;
    com::Variant value;
    // A failed call, or a value without a list of doubles, keeps the earlier durations.
    if (FAILED(source->GetAdditionalParam(AnsiToBstr("TitlesDuration"), &value)) || !value.doubles()) return;
    const std::vector<double>& elements = *value.doubles();
    // Element 0 is the main title again; titles are elements 1 to upper.
    Source.FTitleDurations.assign(elements.size() > 1 ? elements.begin() + 1 : elements.end(), elements.end());
    if (Source.FTitleDurations.empty()) return;
    // Example: with 3 titles the step is 6.67, and because setValue takes an int the bar gains 6
    // per title.
    const double step = 20.0 / double(Source.FTitleDurations.size());
    // The loop stops early if the window has gone.
    for (size_t i = 0; i < Source.FTitleDurations.size() && frmProgress; ++i) {
        QProgressBar* gauge = frmProgress->ZEZSlider1;
        gauge->setValue(int(gauge->value() + step));
        gauge->repaint();
    }
}

bool TfrmMain::ChooseDvdTitle(bool resetCursor)
{
    IVideoFile3* source = Source.FSource.get();
    if (!source) return true;
    const int32_t count = dvdTitleCount(source);
    // No reader, a non-DVD or a single-title DVD counts as chosen without a dialog.
    if (count <= 1) return true;

    setEnabled(false);
    bool chosen = false;
    // A title shorter than a second is refused and the choice starts again.
    for (;;) {
        // A new chooser for each round; frmTitlesForm points at it only while it is shown, and is
        // cleared before it goes out of scope.
        TfrmTitlesForm chooser(this);
        frmTitlesForm = &chooser;
        // The reader's current title is preselected.
        const int32_t current =
            readValue<int32_t>([&](int32_t* v) { return source->get_videoTrackNumber(v); }, 0, "title");
        chooser.FillTitles(current, count, Source.FTitleDurations);
        // The ChooseTitle hook, when set, takes the place of exec.
        const bool accepted = (ChooseTitle ? ChooseTitle(chooser) : chooser.exec()) == QDialog::Accepted;
        frmTitlesForm = nullptr;
        if (!accepted) break;
        QCoreApplication::processEvents();
        // The title is set on the reader before its duration is read, so the check applies to the
        // chosen title.
        source->set_videoTrackNumber(chooser.GetSelectedTitle());
        if (readValue<double>([&](double* v) { return source->get_videoDuration(v); }, 0.0, "duration") <
            kShortestSourceMs) {
            ShowMessage(Texts[FIds118], mtWarning, {mbOK});
            continue;
        }
        // The panel is rebuilt for the new title, including a full-range selection when the source
        // is seekable.
        slPlayFile->Selections().Clear();
        ShowSourceInfo();
        if (resetCursor) {
            slPlayFile->SetValue(0);
            ShowFrameAt(0);
        }
        chosen = true;
        break;
    }
    // Leaving without a title closes the reader and clears the step, so the source is given up.
    if (!chosen) {
        source->CloseFile();
        ResetSourceNow();
    }
    setEnabled(true);
    activateWindow();
    return chosen;
}

bool TfrmMain::AskForDvdTitle()
{
    IVideoFile3* source = Source.FSource.get();
    if (!source) return true;
    // Only a DVD with several titles asks anything before the open dialog.
    if (dvdTitleCount(source) <= 1) return true;
    tagTQorvelMsgDlgParams params;
    params.ButtonCaptions = {Texts[FIds265], Texts[FIds264], Texts[FIds117]};
    // An answer of 21 runs the title chooser and 22 ends there, both without the open dialog; any
    // other answer lets the dialog open.
    switch (ShowMessageEx(Texts[FIds263] + " " + Texts[FIds262], mtInformation, {}, &params)) {
        case 21: ChooseDvdTitle(true); return false;
        case 22: return false;
        default: return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Source panel and track choice

void TfrmMain::ShowSourceInfo()
{
    IVideoFile3* source = Source.FSource.get();
    // The video format exists only after a successful analysis.
    if (!source || !Source.FSourceVideoFormat) return;
    const double duration = readValue<double>([&](double* v) { return source->get_videoDuration(v); }, 0.0, "duration");
    lblVideoDuration->setText(QString::fromStdString(FormatHms(duration)));
    // The note shows under 5000 ms: e.g. a 3000 ms source passes the analysis's 1000 ms limit but
    // gets the note.
    ShowShortSourceNote(!sourcerange::Accepted(duration));
    Source.FSourceWidth =
        readValue<int32_t>([&](int32_t* v) { return Source.FSourceVideoFormat->get_Width(v); }, 0, "width");
    Source.FSourceHeight =
        readValue<int32_t>([&](int32_t* v) { return Source.FSourceVideoFormat->get_Height(v); }, 0, "height");
    lblVideoSize->setText(QStringLiteral("%1*%2").arg(Source.FSourceWidth).arg(Source.FSourceHeight));
    Source.FSourceFrameRate = EffectiveFrameRate(
        readValue<double>([&](double* v) { return Source.FSourceVideoFormat->get_FrameRate(v); }, 0.0, "frame rate"));
    // Example: 10000 ms at 25 fps gives 250 frames, so the bar runs from 0 to 249.
    Source.FSourceFrameCount = duration * 0.001 * Source.FSourceFrameRate;
    lblVideoFrameRate->setText(
        QString::fromStdString(Numbers().FrameRate(Source.FSourceFrameRate, ShownNumbers::Decimals::UpToTwo)));

    lblFilePlayTime->setText(QString::fromStdString(preview::PositionText(0)));
    slPlayFile->SetValue(0);
    // Kept at 0 when the count is below 1.
    const int lastFrame = std::max(0, int(Source.FSourceFrameCount - 1.0));
    slPlayFile->SetMaxValue(lastFrame);
    // The full-range selection is made only for a seekable source.
    if (Source.FSourceSeekable) slPlayFile->InsertSelection(0, lastFrame);

    {
        // The blockers end with this block; the entries added below are selected through
        // SetComboIndexSilently, and the handlers are then called directly.
        QSignalBlocker quietLanguage(cmbLanguage);
        QSignalBlocker quietSubtitles(cmbSubtitles);
        cmbLanguage->clear();
        cmbSubtitles->clear();
    }
    // The track ChooseAudioEntry falls back to when a chosen track's format cannot be read.
    Source.FAudioTrack = 0;

    const int32_t type = readValue<int32_t>([&](int32_t* v) { return source->get_VideoFileType(v); }, 0, "file type");
    // The DVD interface is asked for only for a DVD; without it subtitles are disabled and audio
    // has no language.
    com::ComPtr<IDVDFile3> dvd =
        type == VideoFileType::Dvd ? internalInterface<IDVDFile3>(source) : com::ComPtr<IDVDFile3>();

    // A track's language in the language shown where the language file names it.
    const auto languageName = [this](int32_t code) {
        return ShownLanguageName(LanguageCodeText(code), [this](int language) { return Text(410 + language); });
    };

    if (dvd) {
        cmbSubtitles->setEnabled(true);
        // The first entry carries -1, which cmbSubtitlesClick passes on as the stream.
        cmbSubtitles->addItem(QString::fromStdString(Texts[FIds128]), -1);
        // Read before the loop, which moves the reader through every stream.
        const int32_t current =
            readValue<int32_t>([&](int32_t* v) { return dvd->get_dataTrackNumber(v); }, -1, "subpicture");
        // Every stream gets an entry that carries its number, so that the list and the streams
        // never disagree; one without a known language is listed by its number.
        for (int32_t i = 0;
             i < readValue<int32_t>([&](int32_t* v) { return dvd->get_dataTracksCount(v); }, 0, "subpictures"); ++i) {
            dvd->set_dataTrackNumber(i);
            const int32_t code = readValue<int32_t>([&](int32_t* v) { return dvd->get_subpictureLanguageCode(v); }, 0,
                                                    "subpicture language");
            std::string name = languageName(code);
            // Example: a third stream without a known language is listed as "Subtitle 3".
            if (name.empty()) name = Text(402, "Subtitle") + " " + std::to_string(i + 1);
            cmbSubtitles->addItem(QString::fromStdString(name), i);
        }
        // The stream current before the loop is selected again; when it is not listed, the first
        // entry is.
        const int entry = cmbSubtitles->findData(current);
        SetComboIndexSilently(entry >= 0 ? entry : 0, cmbSubtitles);
        // Sets the reader back to the selected stream, which the loop left at the last one, and
        // passes it to the converter.
        cmbSubtitlesClick();
    } else {
        cmbSubtitles->setEnabled(false);
    }

    // Read before the loop, which switches the reader through every track.
    const int32_t currentAudio =
        readValue<int32_t>([&](int32_t* v) { return source->get_audioTrackNumber(v); }, 0, "audio track");
    for (int32_t i = 0;
         i < readValue<int32_t>([&](int32_t* v) { return source->get_audioTracksCount(v); }, 0, "audio tracks"); ++i) {
        source->set_audioTrackNumber(i);
        com::ComPtr<IUnknown> format;
        // A track whose format cannot be read gets no entry, so a position in the list can differ
        // from its track number; each entry carries its number as data.
        if (FAILED(source->get_audioFormat(format.put())) || !format) continue;
        auto audio = format.as<IQorvelAudioFormat>();
        if (!audio) continue;
        com::Bstr codec;
        audio->get_CodecName(&codec);
        std::string language;
        if (dvd)
            language = languageName(
                readValue<int32_t>([&](int32_t* v) { return dvd->get_audioLanguageCode(v); }, 0, "audio language"));
        cmbLanguage->addItem(
            QString::fromStdString(AudioTrackEntry(i, BstrToAnsi(codec), language, Text(401, "Track %1: %2"))), i);
    }
    if (cmbLanguage->count() > 0) {
        const int entry = cmbLanguage->findData(currentAudio);
        SetComboIndexSilently(entry >= 0 ? entry : 0, cmbLanguage);
    } else {
        // With no readable track the list holds the single no-audio entry.
        cmbLanguage->addItem(QString::fromStdString(Texts[FIds133]), kNoAudioEntry);
        SetComboIndexSilently(0, cmbLanguage);
    }
    // Sets the reader back to the selected track, which the loop left at the last one.
    cmbLanguageClick();
    cmbLanguage->setEnabled(true);
}

void TfrmMain::ShowShortSourceNote(bool tooShort)
{
    // An edition's note tells how to go on, which a source too short to convert cannot.
    const bool edition = EditionOf(Catalogue.FDeviceMode) != nullptr;
    // A too-short source shows its note even for an edition; otherwise an edition shows text 116,
    // and with neither the label is hidden.
    if (tooShort) Label20->setText(QString::fromStdString(Text(kShortSourceNote)));
    else if (edition) Label20->setText(QString::fromStdString(Text(116)));
    Label20->setVisible(tooShort || edition);
}

void TfrmMain::cmbLanguageClick() { ChooseAudioEntry(true); }

void TfrmMain::ChooseAudioEntry(bool mayFallBack)
{
    if (cmbLanguage->currentIndex() < 0) return;
    const int track = cmbLanguage->currentData().toInt();
    // The no-audio entry blanks the facts and disables every audio setting.
    if (track == kNoAudioEntry) {
        for (QLabel* l : {lblAudioBitRate, lblAudioChannels, lblAudioFrequency, lblAudioDuration})
            l->setText(QStringLiteral("--"));
        for (QComboBox* c : {cmbAudioFormat, cmbAudioBitrate, cmbAudioFrequency, cmbAudioChannels})
            c->setEnabled(false);
        return;
    }
    for (QComboBox* c : {cmbAudioFormat, cmbAudioBitrate, cmbAudioFrequency, cmbAudioChannels}) c->setEnabled(true);
    // A negative number re-enables the settings but reads nothing.
    if (track < 0) return;
    IVideoFile3* source = Source.FSource.get();
    if (!source) return;
    // The conversion reads the reader's current track: the choice must reach it, not only the
    // preview.
    source->set_audioTrackNumber(track);
    if (Preview.FPlayer) Preview.FPlayer->SetAudioStream(track);

    // Reset so that a failed read leaves no format of the previous track.
    Source.FSourceAudioFormat.reset();
    com::ComPtr<IUnknown> format;
    if (SUCCEEDED(source->get_audioFormat(format.put())) && format)
        Source.FSourceAudioFormat = format.as<IQorvelAudioFormat>();
    if (Source.FSourceAudioFormat) {
        Source.FAudioTrack = track;
        const int32_t bitrate =
            readValue<int32_t>([&](int32_t* v) { return Source.FSourceAudioFormat->get_Bitrate(v); }, 0, "bitrate");
        // Example: 192000 becomes 192.
        Source.FSourceAudioBitrate = bitrate * 0.001;
        // A source that does not tell its sound's rate shows none rather than a rate of 0.
        lblAudioBitRate->setText(bitrate > 0 ? QString::fromStdString(Numbers().Bitrate(Source.FSourceAudioBitrate))
                                             : QStringLiteral("--"));
        const int32_t channels =
            readValue<int32_t>([&](int32_t* v) { return Source.FSourceAudioFormat->get_Channels(v); }, 0, "channels");
        const uint32_t mask = readValue<uint32_t>(
            [&](uint32_t* v) { return Source.FSourceAudioFormat->get_ChannelsMask(v); }, 0u, "channel mask");
        // When ChannelsText gives nothing, the label keeps its text.
        if (auto text = ChannelsText(channels, mask, Text(403, "Mono"), Text(404, "Stereo")))
            lblAudioChannels->setText(QString::fromStdString(*text));
        const int32_t rate = readValue<int32_t>(
            [&](int32_t* v) { return Source.FSourceAudioFormat->get_SampleRate(v); }, 0, "sample rate");
        lblAudioFrequency->setText(QString::fromStdString(Numbers().Frequency(rate)));
        const double audioMs =
            readValue<double>([&](double* v) { return source->get_audioDuration(v); }, 0.0, "audio duration");
        lblAudioDuration->setText(QString::fromStdString(FormatHms(audioMs)));
        return;
    }
    // Back to the last track whose format could be read, once: it may fail as well.
    const int entry = cmbLanguage->findData(Source.FAudioTrack);
    if (!mayFallBack || entry < 0) return;
    SetComboIndexSilently(entry, cmbLanguage);
    ChooseAudioEntry(false);
}

void TfrmMain::cmbSubtitlesClick()
{
    IVideoFile3* source = Source.FSource.get();
    if (!source || cmbSubtitles->currentIndex() < 0) return;
    // Subtitles exist only for a DVD.
    if (readValue<int32_t>([&](int32_t* v) { return source->get_VideoFileType(v); }, 0, "file type") !=
        VideoFileType::Dvd)
        return;
    const int32_t stream = cmbSubtitles->currentData().toInt();
    // The converter gets the stream only when a simple converter exists; -1 is passed on as well.
    if (IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr)
        converter->SetAdditionalParam(AnsiToBstr(qorvel::converter::param::DVDSubPictureStreamIndex),
                                      com::Variant(stream));
    // The reader's current subpicture stream follows the choice.
    if (auto dvd = internalInterface<IDVDFile3>(source)) dvd->set_dataTrackNumber(stream);
}

// ---------------------------------------------------------------------------------------------
// Discs arriving and leaving

void TfrmMain::WMDeviceChange(const qorvel::shell::MountEvent& event)
{
    using Kind = qorvel::shell::MountEvent::Kind;
    // An event without a mount point is ignored.
    if (event.mountPoint.empty()) return;
    // Only discs in a CD/DVD drive count, not sticks, network shares or virtual file systems.
    const bool disc =
        event.fsType == "iso9660" || event.fsType == "udf" || qorvel::shell::isOpticalDevice(event.device);
    if (!disc) return;

    if (event.kind == Kind::Arrival) {
        // A disc is opened by itself only while nothing is being analysed, no source is open and
        // the source step is shown.
        if (Source.FAnalysing || !Source.FSourcePath.empty() || Window.FCurrentStep != WizardStep::Source) return;
        // Only a mount point holding a DVD's IFO is opened.
        if (!FindDvdIfo(event.mountPoint).empty()) OpenDvd(event.mountPoint);
        return;
    }

    // The trailing slash keeps "/media/cd" from matching a source under "/media/cd2"; rfind(root,
    // 0) is a prefix test.
    const std::string root = withTrailingSlash(event.mountPoint);
    // Only removal of the disc the source was opened from counts.
    if (!Source.FSourceOnDisc || Source.FSourcePath.rfind(root, 0) != 0) return;
    if (Source.FAnalysing) {
        // The opener is still on the stack: stop it, and tidy up once it has returned.
        Run.FCancelled = true;
        // The opener checks this flag in HandlePendingRemoval after its analysis returns.
        Source.FRemovalPending = true;
        return;
    }
    SourceDiscRemoved();
}

bool TfrmMain::HandlePendingRemoval()
{
    // True only when it tidied away a removal, which the openers turn into a failure.
    if (!Source.FRemovalPending) return false;
    Source.FRemovalPending = false;
    SourceDiscRemoved();
    return true;
}

void TfrmMain::SourceDiscRemoved()
{
    slPlayFile->Selections().Clear();
    slPlayFile->SetValue(0);
    // The dialog no longer preselects a file from the removed disc.
    OpenDialog1->selectFile(QString());
    if (Preview.FPlayState == PlayState::Playing) btnPlayClick();
    IQorvelSimpleConverter* converter =
        SimpleConverter && SimpleConverter->Connected() ? SimpleConverter->Converter() : nullptr;
    int32_t status = 0;
    // A conversion still running, with a non-zero status, is stopped and the panel is resized to
    // height 245.
    if (converter && SUCCEEDED(converter->get_Status(&status)) && status != 0) {
        converter->Stop();
        Run.FConverting = false;
        ZEZPanel1->resize(ZEZPanel1->width(), 245);
    }
    // The window goes back to the source step with its own Next handler.
    Window.FCurrentStep = WizardStep::Source;
    ShowStep();
    SetNextHandler(&TfrmMain::btnNextClick);
    ResetSourceNow();
    if (Preview.FPlayer) Preview.FPlayer->CloseSource();
    // The reader is closed as well, so it holds nothing from the removed disc.
    if (Source.FSource) Source.FSource->CloseFile();
}
