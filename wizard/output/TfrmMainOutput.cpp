// Output folders, output file names and the summary of the destination step.
#include "wizard/TfrmMain.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "app/QorvelSelectDirectory.h"
#include "app/SystemImageList.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "wizard/output/OutputFileNames.h"
#include "wizard/output/SummaryFormats.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTreeWidget>

namespace {

// Every default folder ends in this subfolder: each shell folder's path and shown name, and the
// home-based fallback passed to Fill.
constexpr const char* kProgramSubfolder = "/Telvix/Cliprunner";

// A folder the user chose, now or in an earlier run. One that no longer exists is still
// listed under its path; the output step creates it when it is used.
tDirInfo UserFolderRecord(const std::string& path)
{
    tDirInfo record;
    record.Path = path;
    record.DisplayName = path;
    record.FolderId = 0;
    // An existing folder gets the icon that the system image list gives for its path, and a
    // missing one gets the plain folder icon.
    record.ImageIndex = QFileInfo::exists(QString::fromStdString(path)) ? SystemImageList::IndexOf(path, false)
                                                                        : SystemImageList::Folder;
    return record;
}

// The records come in a fixed order: videos, music, pictures, documents. A location that Qt
// reports as empty is skipped, so zero to four records result.
std::vector<tDirInfo> ShellFolderRecords()
{
    // Each shell folder shows its own kind of icon, whether or not it exists yet.
    const struct {
        QStandardPaths::StandardLocation location;
        int csidl;
        int icon;
    } kFolders[] = {
        {QStandardPaths::MoviesLocation, 14, SystemImageList::Videos},
        {QStandardPaths::MusicLocation, 13, SystemImageList::Music},
        {QStandardPaths::PicturesLocation, 39, SystemImageList::Pictures},
        {QStandardPaths::DocumentsLocation, 5, SystemImageList::Documents},
    };
    std::vector<tDirInfo> records;
    for (const auto& folder : kFolders) {
        const QString base = QStandardPaths::writableLocation(folder.location);
        if (base.isEmpty()) continue;
        tDirInfo record;
        record.Path = base.toStdString() + kProgramSubfolder;
        // The path is full, but the shown name keeps only the location's last component before the
        // subfolder. For example, /home/u/Movies is shown as "Movies" followed by the subfolder.
        record.DisplayName = QFileInfo(base).fileName().toStdString() + kProgramSubfolder;
        record.ImageIndex = folder.icon;
        record.IsShellFolder = true;
        record.FolderId = folder.csidl;
        records.push_back(std::move(record));
    }
    return records;
}

// A failed COM read gives an empty string rather than whatever the Bstr holds.
std::string BstrText(HRESULT hr, const com::Bstr& text) { return SUCCEEDED(hr) ? text.toUtf8() : std::string(); }

}  // namespace

void TfrmMain::FillFileLocations()
{
    QorvelRegistry user(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey);
    // Feeds Fill the stored Path<n>; an absent value gives none, so Fill can tell a missing slot
    // from an empty path.
    auto remembered = [&user](int n) -> std::optional<std::string> {
        try {
            if (!user.ValueExists(persisted::value::Path(n))) return std::nullopt;
            return user.ReadString(persisted::value::Path(n), "");
        } catch (const RegistryError&) {
            return std::nullopt;  // a value of the wrong type counts as missing
        }
    };
    // Entry 1 is used when Index is absent or unreadable; the empty catch keeps a bad value from
    // aborting the fill.
    int storedIndex = 1;
    try {
        storedIndex = user.ReadInteger(persisted::value::Index, 1);
    } catch (const RegistryError&) {
    }
    Window.FFolderList.Fill(ShellFolderRecords(), remembered, UserFolderRecord,
                            QDir::homePath().toStdString() + kProgramSubfolder, storedIndex);
    // The browse dialog's start point follows the selection that Fill settled on.
    Window.FFileLocationIndex = Window.FFolderList.selected;
    ShowFolderList(Window.FFolderList.selected);
}

void TfrmMain::ShowFolderList(int selected)
{
    {
        // Signals are blocked while the box is rebuilt, so clear and addItem emit no index changes
        // to connected handlers.
        const QSignalBlocker block(cmbFileLocation);
        cmbFileLocation->clear();
        // Item 0 is the browse entry and carries no path, tooltip or folder id, matching At(0)
        // returning null.
        cmbFileLocation->addItem(QString::fromStdString(Text(52)));
        for (int i = 1; i < Window.FFolderList.Count(); ++i) {
            const tDirInfo* d = Window.FFolderList.At(i);
            cmbFileLocation->addItem(SystemImageList::Icon(d->ImageIndex), QString::fromStdString(d->DisplayName));
            // Combo item i mirrors list entry i, so combo indexes go straight to At and Find.
            cmbFileLocation->setItemData(i, QString::fromStdString(d->Path), kDirPathRole);
            cmbFileLocation->setItemData(i, QString::fromStdString(d->Path), Qt::ToolTipRole);
            cmbFileLocation->setItemData(i, d->FolderId, kDirFolderIdRole);
        }
    }
    SetComboIndexSilently(selected, cmbFileLocation);
    ShowFolderToolTip();
}

void TfrmMain::ShowFolderToolTip()
{
    // For index 0 or -1, At gives null and the tooltip is cleared.
    const tDirInfo* d = Window.FFolderList.At(cmbFileLocation->currentIndex());
    cmbFileLocation->setToolTip(d ? QString::fromStdString(d->Path) : QString());
}

// Qt draws each entry's icon and name from the item itself; nothing is left to paint here.
void TfrmMain::cmbFileLocationListBoxDrawItem() {}
void TfrmMain::cmbFileLocationComboBoxDrawItem() {}

// Picking a folder entry makes it both the browse start and the cancel return point. Picking entry
// 0 opens the folder dialog. The chosen folder must pass the refusal and write checks; it is then
// selected if listed, otherwise inserted at entry 1.
void TfrmMain::cmbFileLocationClick()
{
    const int index = cmbFileLocation->currentIndex();
    // Index -1 (no selection) only refreshes the tooltip.
    if (index != 0) {
        if (index > 0) {
            Window.FFileLocationIndex = index;
            Window.FFolderList.lastPicked = index;
        }
        ShowFolderToolTip();
        return;
    }
    const tDirInfo* start = Window.FFolderList.At(Window.FFileLocationIndex);
    std::string folder = start ? start->Path : std::string();
    // SelectFolder, when set, stands in for the platform dialog; either one updates folder in
    // place.
    const bool chosen = SelectFolder ? SelectFolder(Texts[FIds40], &folder)
                                     : QORVELUTILS::SelectDirectory(Texts[FIds40], &folder, {}, this);
    if (!chosen) {
        // Cancel returns to the last entry picked directly, or to no selection when only the
        // browse entry exists.
        SetComboIndexSilently(Window.FFolderList.Count() < 2 ? -1 : Window.FFolderList.lastPicked, cmbFileLocation);
        ShowFolderToolTip();
        return;
    }
    // One probe serves the refusal, the space check and the volume name in the message.
    const VolumeProbe probe = PlatformVolumeProbe();
    // Optical and RAM-disk folders are refused before any other check, and the list is left
    // unchanged.
    switch (RefusalFor(folder, probe)) {
        case FolderRefusal::OpticalDrive:
            ShowMessage(Texts[FIds194], mtWarning, {mbOK});
            SetComboIndexSilently(Window.FFolderList.lastPicked, cmbFileLocation);
            return;
        case FolderRefusal::RamDisk:
            ShowMessage(Texts[FIds193], mtWarning, {mbOK});
            SetComboIndexSilently(Window.FFolderList.lastPicked, cmbFileLocation);
            return;
        case FolderRefusal::None: break;
    }
    if (!FolderIsWritable(folder)) {
        ShowMessage(FolderNotWritableText(Text(kFolderNotWritableText), folder), mtWarning, {mbOK});
        SetComboIndexSilently(Window.FFolderList.lastPicked, cmbFileLocation);
        return;
    }
    // A shortfall only informs; the folder is still taken. The needed bytes are the files count
    // times the maximum file size, for example 3 × 700000000 = 2100000000, passed as size1 for
    // path1.
    if (CheckDiskSpace(folder, "", false, 0, Output.FFilesCount * Output.FDestinationFileMaxSize, probe) > 0)
        ShowMessage(Texts[FIds33Sp] + VolumeNameOf(folder, probe), mtInformation, {mbOK});

    // A folder already listed is selected rather than added twice. Find stops at entry 1, so the
    // browse entry never matches.
    const int found = Window.FFolderList.Find(folder);
    if (found > 0) {
        SetComboIndexSilently(found, cmbFileLocation);
    } else {
        // Insertion shifts entries down and may drop the oldest user folder. FollowInsert moves
        // lastPicked with that shift, so a later cancel still lands on the same folder, or on the
        // new one if the old one was dropped.
        const int dropped = Window.FFolderList.InsertBrowsed(UserFolderRecord(folder));
        Window.FFolderList.lastPicked = OutputFolderList::FollowInsert(Window.FFolderList.lastPicked, dropped);
        ShowFolderList(1);
    }
    // The next browse starts where this one ended.
    Window.FFileLocationIndex = found > 0 ? found : 1;
    ShowFolderToolTip();
}

// Gathers the step's state into a request and passes it, with the message texts and platform
// hooks, to the free PrepareOutputFiles. The result is then applied: extension and file list, WMA
// profile count, and on failure a step back.
bool TfrmMain::PrepareOutputFiles()
{
    OutputFileRequest request;
    // Entry 0 or no selection leaves request.folder unset.
    if (const tDirInfo* d = Window.FFolderList.At(cmbFileLocation->currentIndex())) request.folder = d->Path;
    request.name = txtFileName->text().toStdString();
    request.container = Output.FOutputFormat;
    request.filesCount = Output.FFilesCount;
    // Edition is true for any device mode of 0 or more.
    request.edition = Catalogue.FDeviceMode >= 0;
    request.sourcePath = Source.FSourcePath;
    request.videoBitrate = Output.FVideoBitrate;
    request.selectionSeconds = Range.FSelectionDuration;
    request.audioFormat = Output.FAudioFormat;
    request.audioBitrate = Output.FAudioBitrate;
    request.audioFrequency = Output.FAudioFrequency;
    request.audioChannels = Output.FAudioChannels;

    OutputFileTexts texts{Text(28),
                          Texts[FIds29],
                          Texts[FIds30],
                          Texts[FIds31],
                          Texts[FIds32],
                          Text(33),
                          Texts[FIds104],
                          Texts[FIds180],
                          Texts[FIds183],
                          Texts[FIds210],
                          Text(kFolderNotWritableText)};
    OutputFileHooks hooks;
    hooks.ask = ShowMessage;
    // Paths in messages are elided in the middle to 300 pixels in lblTask's font, keeping both
    // ends visible.
    hooks.shortenPath = [this](const std::string& path) {
        return QFontMetrics(lblTask->font())
            .elidedText(QString::fromStdString(path), Qt::ElideMiddle, 300)
            .toStdString();
    };
    hooks.volume = PlatformVolumeProbe();
    // Creates the WMA audio format object and reads its profile count twice. The first read comes
    // before the query's settings and counts all profiles; the second comes after them and counts
    // those that fit. A failed creation answers with created false, and a missing audio interface
    // leaves fittingCount at its default.
    hooks.wmaProfiles = [](const WmaProfileQuery& query) {
        WmaProfileAnswer answer;
        com::ComPtr<IQorvelWMAAudioFormat> wma;
        if (FAILED(com::createInstance(qorvel::media::CLSID_CQorvelWMAAudioFormat, wma)) || !wma) return answer;
        answer.created = true;
        if (FAILED(wma->get_ProfileCount(&answer.profileCount))) answer.profileCount = 0;
        com::ComPtr<IQorvelAudioFormat> audio;
        wma->QueryInterface(IQorvelAudioFormat::iid, audio.putVoid());
        if (!audio) return answer;
        // A format tag of 0 is not sent, leaving the object's own tag.
        if (query.formatTag != 0) audio->set_FormatTag(query.formatTag);
        audio->set_Bitrate(query.bitrate);
        audio->set_SampleRate(query.sampleRate);
        audio->set_Channels(query.channels);
        // If the second read fails, fitting stays 0.
        int32_t fitting = 0;
        wma->get_ProfileCount(&fitting);
        answer.fittingCount = fitting;
        return answer;
    };

    const OutputFileResult result = ::PrepareOutputFiles(request, texts, hooks);
    // The extension and file list are taken whenever an extension comes back, even if the result
    // is not ok.
    if (result.extension) {
        txtExtension->setText(QString::fromStdString(*result.extension));
        Run.FOutputFiles = result.files;
    }
    if (result.wmaProfileCount) Catalogue.FWmaProfileCount = *result.wmaProfileCount;
    if (!result.ok) {
        if (result.focusName) txtFileName->setFocus();
        // On failure the wizard goes back one step; focus moves to the name field when the result
        // points at the name.
        Window.FCurrentStep = PreviousStep(Window.FCurrentStep);
        return false;
    }

    // The conversion labels are reset for a new run: the folder is elided to ZEZLabel3's width,
    // and the time and percentage start at zero.
    lblConvertionFileName->setText("--");
    ZEZLabel2->setText(QString());
    const QString folder = QString::fromStdString(*request.folder);
    ZEZLabel3->setText(QFontMetrics(lblTask->font()).elidedText(folder, Qt::ElideMiddle, ZEZLabel3->width()));
    lblTask->setText("--");
    lblElapsed->setText("0:00:00");
    lblRemaining->setText(preview::kNoEstimateText);
    lblComplete->setText("0 %");
    return true;
}

void TfrmMain::SetOutputFormatNames(int8_t code)
{
    // Codes with no mapping leave the extension and codec name as they were.
    if (const auto extension = SummaryExtension(code)) txtExtension->setText(QString::fromStdString(*extension));
    if (const auto name = OutputCodecName(code, Output.FVideoCodecType)) Output.FOutputCodecName = *name;
}

// Rebuilds eleven rows from scratch: a caption per id in column 0, the source value in column 1
// and the output value in column 2. Rows 0 and 6 keep only their captions, as headings.
void TfrmMain::FillSummary()
{
    const ShownNumbers numbers = Numbers();
    constexpr auto kThreeDecimals = ShownNumbers::Decimals::UpToThree;
    // Row i takes caption id kCaptionIds[i].
    const int kCaptionIds[] = {179, 178, 177, 176, 175, 174, 173, 172, 171, 170, 169};
    lvSummary->clear();
    std::vector<QTreeWidgetItem*> rows;
    for (int id : kCaptionIds) {
        auto* row = new QTreeWidgetItem(lvSummary);
        row->setText(0, QString::fromStdString(Text(id)));
        rows.push_back(row);
    }
    auto set = [&rows](int row, const std::string& source, const std::string& output) {
        rows[static_cast<size_t>(row)]->setText(1, QString::fromStdString(source));
        rows[static_cast<size_t>(row)]->setText(2, QString::fromStdString(output));
    };

    int32_t bitrate = 0;
    double frameRate = 0;
    com::Bstr videoCodec;
    // E_POINTER stands unless the codec name is actually read, so without a source format BstrText
    // yields an empty cell.
    HRESULT codecRead = E_POINTER;
    if (Source.FSourceVideoFormat) {
        Source.FSourceVideoFormat->get_Bitrate(&bitrate);
        Source.FSourceVideoFormat->get_FrameRate(&frameRate);
        codecRead = Source.FSourceVideoFormat->get_CodecName(&videoCodec);
    }
    // A source that does not tell its rate shows none rather than a rate of 0.
    set(1, bitrate > 0 ? numbers.Bitrate(bitrate / 1000) : "--", numbers.Bitrate(Output.FVideoBitrate));
    set(2, lblVideoSize->text().toStdString(),
        std::to_string(Output.FOutputWidth) + "*" + std::to_string(Output.FOutputHeight));
    set(3, numbers.FrameRate(frameRate, kThreeDecimals), numbers.FrameRate(Output.FFrameRate, kThreeDecimals));
    set(4, lblVideoDuration->text().toStdString(), FormatClock(Range.FSelectionDuration));
    // Cleared first so that a container and codec pair with no name shows empty rather than a
    // stale name.
    Output.FOutputCodecName.clear();
    SetOutputFormatNames(Output.FOutputFormat);
    set(5, BstrText(codecRead, videoCodec), Output.FOutputCodecName);

    com::ComPtr<IUnknown> audioObject;
    int32_t tracks = 0;
    if (Source.FSource) {
        Source.FSource->get_audioFormat(audioObject.put());
        Source.FSource->get_audioTracksCount(&tracks);
    }
    // Source audio needs both an audio format object and at least one track.
    const bool sourceHasAudio = audioObject && tracks > 0;
    // An output with an audio format carries sound even from a silent source, a silent track,
    // so its cells say what is written while the source's say there is nothing.
    const bool outputHasAudio = Output.FAudioFormat >= 1 && Output.FAudioFormat <= 5;
    std::string sourceCodec = "--";
    if (sourceHasAudio && cmbLanguage->count() > 0) {
        // When the language box shows that text, the codec cell shows Window.FEmptyText instead of
        // a name.
        if (cmbLanguage->currentText().toStdString() == Texts[FIds44]) {
            sourceCodec = Window.FEmptyText;
        } else {
            com::Bstr name;
            sourceCodec = Source.FSourceAudioFormat ? BstrText(Source.FSourceAudioFormat->get_CodecName(&name), name)
                                                    : std::string();
        }
    }
    // In rows 7 to 10, a side without audio shows "--".
    auto source = [sourceHasAudio](const QLabel* label) { return sourceHasAudio ? label->text().toStdString() : "--"; };
    auto output = [outputHasAudio](const std::string& text) { return outputHasAudio ? text : "--"; };
    set(7, source(lblAudioBitRate), output(numbers.Bitrate(Output.FAudioBitrate)));
    set(8, source(lblAudioChannels),
        output(Output.FAudioChannels == 1 ? "1 (" + Text(403, "Mono") + ")" : "2 (" + Text(404, "Stereo") + ")"));
    set(9, source(lblAudioFrequency), output(numbers.Frequency(Output.FAudioFrequency)));
    set(10, sourceCodec, output(GetAudioFormatName(Output.FAudioFormat)));
    // Headings are restyled after every refill, because clear() dropped the old items.
    lvSummaryCustomDrawItem();
}

void TfrmMain::lvSummaryCustomDrawItem()
{
    // The two headings span the row in bold; the list draws the others as they are.
    for (int row : {0, 6}) {
        QTreeWidgetItem* item = lvSummary->topLevelItem(row);
        if (!item) continue;
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
        item->setFirstColumnSpanned(true);
    }
}

// The row just left updates the flags, and the row entered may redirect the selection off a
// heading. For example, moving down from 5 to 6 sets the first flag on leaving 5, and entering 6
// then returns 7, so the selection jumps to 7. Moving up from 7 to 6 lands on 5.
void TfrmMain::lvSummarySelectItem(QTreeWidgetItem* item)
{
    const int previous = Window.FSummaryCurrentRow;
    // A null item records -1, so the next call skips the leaving step.
    const int row = item ? lvSummary->indexOfTopLevelItem(item) : -1;
    Window.FSummaryCurrentRow = row;
    if (previous >= 0) SummaryRowLeft(previous, Window.FSummaryLeftRow1Or5, Window.FSummaryLeftRow7);
    if (row < 0) return;
    const int target = SummaryRowEntered(row, Window.FSummaryLeftRow1Or5, Window.FSummaryLeftRow7);
    if (target < 0) return;
    if (QTreeWidgetItem* next = lvSummary->topLevelItem(target)) {
        lvSummary->setCurrentItem(next);
        next->setSelected(true);
    }
}
