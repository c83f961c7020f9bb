// The job: the output budget, the job built from the window's choices and set on the converter,
// the start and events, thumbnails and the edition's output list.
#include "wizard/TfrmMain.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "app/WorkFolder.h"
#include "controls/TNCTMTSelection.h"
#include "controls/TNCTMTSelections.h"
#include "controls/TNCTMultyTrim.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "settings/CVideoSettings.h"
#include "wizard/custom/BitrateMath.h"
#include "wizard/run/MarkedRangeEnd.h"
#include "wizard/run/ConversionJobBuilder.h"
#include "wizard/run/ConverterJobSetup.h"
#include "wizard/device/DeviceCatalogue.h"
#include "wizard/device/DeviceTreeDelegate.h"
#include "wizard/run/JobMapping.h"
#include "wizard/output/OutputBookkeeping.h"
#include "wizard/output/OutputBudget.h"
#include "wizard/run/RunProgress.h"
#include "wizard/run/TCQorvelSimpleConverter.h"
#include "wizard/run/Thumbnails.h"
#include "wizard/device/UsageCounters.h"
#include "wizard/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// The last path component; a path ending in a separator gives an empty name.
std::string fileNamePart(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The object of the preset list's entry for the custom settings.
constexpr int kCustomEntry = 255;

// NaN and infinities become 0; finite values are cut toward zero.
int64_t truncated(double value) { return std::isfinite(value) ? static_cast<int64_t>(value) : 0; }

}  // namespace

int TfrmMain::NodeProfileIndex(const QTreeWidgetItem* node) const
{
    // -1 for a null node, a node without an integer position, or a position outside FPresets.
    if (!node) return -1;
    bool ok = false;
    const int index = node->data(0, devicetree::PositionRole).toInt(&ok);
    return ok && index >= 0 && index < static_cast<int>(Catalogue.FPresets.size()) ? index : -1;
}

bool TfrmMain::NodeIsBuiltInProfile(const QTreeWidgetItem* node) const
{
    if (!node || !node->parent()) return false;
    // Top-level nodes are never built-in; a child is built-in when its row under its parent is
    // below FPresetCount.
    return node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node)) < Catalogue.FPresetCount;
}

QTreeWidgetItem* TfrmMain::PresetsCategoryChild(int position) const
{
    int absolute = 0;
    // Counts items in the tree's preorder until the count equals FPresetsNodeIndex, then takes
    // that item's child at `position`; null when the index is never reached or the row is out of
    // range.
    for (QTreeWidgetItemIterator it(spDeviceTreeView); *it; ++it, ++absolute)
        if (absolute == Catalogue.FPresetsNodeIndex)
            return position >= 0 && position < (*it)->childCount() ? (*it)->child(position) : nullptr;
    return nullptr;
}

CVideoSettings* TfrmMain::JobProfile() const
{
    // Simple mode takes the tree's current node; otherwise the preset combo decides.
    if (Catalogue.FSimpleMode) {
        const int index = NodeProfileIndex(spDeviceTreeView->currentItem());
        return index >= 0 ? Catalogue.FPresets[index].get() : nullptr;
    }
    const int item = cmbVideoPreset->currentIndex();
    // The custom entry is known by its object rather than by being last: the list is sorted.
    if (cmbVideoPreset->currentData().toInt() == kCustomEntry) return Catalogue.FCustomSettings.get();
    // Any other combo row is taken as the row of the same child under the presets category.
    const int index = NodeProfileIndex(PresetsCategoryChild(item));
    return index >= 0 ? Catalogue.FPresets[index].get() : nullptr;
}

bool TfrmMain::PrepareConversion()
{
    using namespace outputbudget;
    // Builds the budget request for the current mode, keeps the budget's file count and bytes per
    // file, then builds the job; a failed build steps the wizard back one step.
    Request request;
    request.durationMs = SourceDuration();
    if (!Catalogue.FSimpleMode) {
        request.mode = Mode::Custom;
        request.filesCount = cmbAdvFilesCount->currentIndex() + 1;
        request.capacityBytes = truncated(udFileSize2->value() * double(kMegabyte));
    } else if (Catalogue.FDeviceMode < 0) {
        request.mode = Mode::SimpleAllDevices;
        // All-devices mode: the file count comes from the destination drive entry's data, the
        // capacity from the size combo while it shows, else from the size spin box.
        request.filesCount =
            deviceformat::DestinationFileCountOf(static_cast<uint16_t>(cmbDestinationDrive->currentData().toInt()));
        if (!cmbFileSize1->isHidden()) request.capacityBytes = int64_t(cmbFileSize1->currentData().toInt()) * kMegabyte;
        else request.capacityBytes = truncated(udFileSize1->value() * double(kMegabyte));
    } else {
        request.mode = Mode::SimpleEdition;
        // An edition's request carries only its size in MB.
        request.sizeMB = udFileSize1->value();
    }
    const Budget budget = ComputeBudget(request);
    Output.FFilesCount = static_cast<int16_t>(budget.filesCount);
    Output.FDestinationFileMaxSize = budget.bytesPerFile;
    // Only custom mode reads the frame size from its combo; the other modes take it from the job
    // built next.
    if (!Catalogue.FSimpleMode)
        ::ParseFrameSize(cmbFrameSize->currentText().toStdString(), Source.FSourceWidth, Source.FSourceHeight,
                         Output.FOutputWidth, Output.FOutputHeight);

    if (!BuildConverterSettings()) {
        Window.FCurrentStep = PreviousStep(Window.FCurrentStep);
        return false;
    }
    FillSummary();
    return true;
}

void TfrmMain::RefuseJob() { ShowMessage(Texts[FIds184], mtConfirmation, {mbOK}); }

bool TfrmMain::BuildConverterSettings()
{
    using conversionjob::ProfileKind;
    conversionjob::Selection selection;
    // Simple mode: a built-in tree node is a device profile, any other node a user preset.
    if (Catalogue.FSimpleMode) {
        QTreeWidgetItem* node = spDeviceTreeView->currentItem();
        const int index = NodeProfileIndex(node);
        selection.profile = index >= 0 ? Catalogue.FPresets[index].get() : nullptr;
        selection.kind = NodeIsBuiltInProfile(node) ? ProfileKind::Device : ProfileKind::UserPreset;
    } else if (cmbVideoPreset->currentData().toInt() == kCustomEntry) {
        selection.profile = Catalogue.FCustomSettings.get();
        selection.kind = ProfileKind::CustomEntry;
    } else {
        // A preset combo entry uses the shared preset settings object rather than a tree profile.
        selection.profile = Catalogue.FPresetSettings.get();
        selection.kind = ProfileKind::PresetEntry;
        selection.builtInPresetEntry = cmbVideoPreset->currentIndex() < Catalogue.FPresetCount;
    }
    selection.panelOutputFormat = Output.FOutputFormat;
    selection.panelVideoKbps = Output.FVideoBitrate;
    selection.panelFrameRate = Output.FFrameRate;
    selection.selectionSeconds = Range.FSelectionDuration;
    // The entries' own numbers: their texts carry the user's decimal separator.
    for (int i = 0; i < cmbAudioBitrate->count(); ++i)
        selection.listedAudioBitrates.push_back(cmbAudioBitrate->itemData(i).toDouble());
    selection.workFolder = WorkFolderPath();
    const double durationOfSource = SourceDuration();
    // Only a seekable source uses the bar's first selection.
    const auto* range = Source.FSourceSeekable ? slPlayFile->Selections().GetSelection(0) : nullptr;
    const int maxValue = slPlayFile->MaxValue();
    if (range && maxValue > 0) {
        // Bar positions scale to source ms: begin 250 of a max of 1000 on a 120000 ms source gives
        // 30000 ms.
        selection.beginMs = double(range->Begin()) * durationOfSource / maxValue;
        // An end before the bar's maximum is moved on to where the picture on screen at the mark
        // ends; an end at the maximum is the source's end.
        selection.endMs =
            range->End() < maxValue
                ? markedrange::PictureEndAt(Source.FSource.get(), double(range->End()) * durationOfSource / maxValue,
                                            durationOfSource, Source.FSourceFrameRate)
                : durationOfSource;
    } else {
        // An unseekable source, or a bar without a selection, converts the whole source.
        selection.beginMs = 0;
        selection.endMs = durationOfSource;
    }

    const auto source = conversionjob::ReadSourceFacts(Source.FSourceVideoFormat.get(), Source.FSourceAudioFormat.get(),
                                                       Source.FSourceAudioBitrate, Source.FSource.get());
    outputbudget::Budget budget;
    budget.filesCount = Output.FFilesCount;
    budget.bytesPerFile = Output.FDestinationFileMaxSize;
    auto built = conversionjob::BuildConversionJob(source, selection, budget);
    // A refusal that asks a question: Cancel ends here, OK rebuilds with onePassAgreed set, and a
    // refusal from that second build falls to the check below.
    if (const auto* refusal = std::get_if<conversionjob::Refusal>(&built); refusal && refusal->question) {
        if (ShowMessage(Text(refusal->messageId), mtConfirmation, {mbOK, mbCancel}) != mrOk) return false;
        selection.onePassAgreed = true;
        built = conversionjob::BuildConversionJob(source, selection, budget);
    }
    if (const auto* refusal = std::get_if<conversionjob::Refusal>(&built)) {
        ShowMessage(Text(refusal->messageId), mtConfirmation, {mbOK});
        return false;
    }
    Output.FJob = std::get<ConversionJob>(std::move(built));
    // Device profiles also keep their resolution and quality tables from the profile's own arrays.
    if (selection.kind == ProfileKind::Device && selection.profile)
        Catalogue.FProfileTables = std::make_unique<TProfileTables>(
            TProfileTables{selection.profile->Resolutions.data(), selection.profile->ResolutionCount(),
                           selection.profile->PresetQuals.data()});
    // The rest of the window reads the job through these.
    Output.FOutputFormat = static_cast<int8_t>(Output.FJob.outputFormat);
    Output.FVideoCodecType = static_cast<int16_t>(Output.FJob.video.codecType);
    Output.FOutputWidth = Output.FJob.video.width;
    Output.FOutputHeight = Output.FJob.video.height;
    Output.FFrameRate = Output.FJob.video.frameRate;
    Output.FVideoBitrate = Output.FJob.video.kbps;
    Output.FVideoPlugin = static_cast<int16_t>(Output.FJob.video.plugin);
    // Without audio the format is 0 and the other audio members keep their earlier values.
    Output.FAudioFormat = Output.FJob.audio ? Output.FJob.audio->format : 0;
    if (Output.FJob.audio) {
        Output.FAudioBitrate = Output.FJob.audio->kbps;
        Output.FAudioFrequency = Output.FJob.audio->sampleRate;
        Output.FAudioChannels = Output.FJob.audio->channels;
    }
    // StartConversionStep passes this range on to LaunchConversionJob.
    Range.FSelectionBegin = Output.FJob.beginMs;
    Range.FSelectionEnd = Output.FJob.endMs;
    // Warning 4 is only for the combo's entries, never for tree selections.
    if (selection.kind == ProfileKind::CustomEntry || selection.kind == ProfileKind::PresetEntry) ShowWarningOnce(4);
    return true;
}

void TfrmMain::StartConversionStep()
{
    // Next becomes Stop and both buttons stay disabled until LaunchConversionJob starts the run or
    // FailStart restores them.
    ShowStep();
    StopPreview();
    ZEZPanel1->resize(ZEZPanel1->width(), 200);
    SetNextHandler(&TfrmMain::StopConversionClick);
    btnNext->setText(qs(Texts[FIds20]));
    btnNext->setEnabled(false);
    btnPrev->setEnabled(false);
    slProgress->setValue(0);
    lblFilesCount->setText(qs("1" + Texts[FIds35Sp] + std::to_string(Output.FFilesCount)));
    lblTask->setText(qs(Texts[FIds53]));

    // Counted before the launch, so a start that then fails still counts the profile.
    CountProfileUse();
    LaunchConversionJob(Range.FSelectionEnd, Range.FSelectionBegin);
}

void TfrmMain::CountProfileUse()
{
    QTreeWidgetItem* node = nullptr;
    // A built-in tree node counts in simple mode; otherwise a combo row within the built-in
    // presets counts through the presets category's child at that row.
    if (Catalogue.FSimpleMode && NodeIsBuiltInProfile(spDeviceTreeView->currentItem())) {
        node = spDeviceTreeView->currentItem();
    } else if (cmbVideoPreset->currentIndex() >= 0 && cmbVideoPreset->currentIndex() < Catalogue.FPresetCount) {
        node = PresetsCategoryChild(cmbVideoPreset->currentIndex());
    }
    // The counter line is the node's own catalogue entry: a catalogue that left a profile out
    // moves the later ones, so the profile id's usual position would count the wrong device.
    if (const int index = NodeProfileIndex(node); index >= 0) {
        const int line =
            devicecatalogue::UsageLineOf(index, Catalogue.FPresetCount, static_cast<int>(Catalogue.FPresets.size()));
        UsageCounters counters = UsageCounters::FromLines(Catalogue.FUsageCounters);
        // When Increment refuses, neither the counters nor the last used device change; a registry
        // error is only logged.
        if (line >= 0 && counters.Increment(line)) {
            Catalogue.FUsageCounters = counters.Lines();
            try {
                QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey)
                    .WriteString(persisted::value::LastUsedDevice, node->text(0).toStdString());
            } catch (const std::exception& e) {
                qWarning("Could not remember the last used device: %s", e.what());
            }
        }
    }
    // The counters are saved on every start, whether or not one changed; an empty path only logs
    // the warning.
    if (Catalogue.FDevicesIniPath.empty() ||
        !UsageCounters::FromLines(Catalogue.FUsageCounters).Save(Catalogue.FDevicesIniPath))
        qWarning("Could not save the usage counters");
}

void TfrmMain::LaunchConversionJob(double end, double begin)
{
    // Converter() creates the object on its first call, so the first start also makes the
    // connection.
    IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr;
    const std::string first = Run.FOutputFiles.empty() ? std::string() : Run.FOutputFiles[0];
    const double sourceDuration = SourceDuration();

    // Device profiles get thumbnails before the converter is checked, from the first output file
    // and, for two files, the second; SaveThumbnail skips an empty path.
    if (const CVideoSettings* profile = JobProfile(); profile && profile->Device == 1) {
        const double time = thumbnails::TimeFor(begin, end, sourceDuration, Source.FSourceIsDvd);
        SaveThumbnail(thumbnails::PathFor(first, Output.FOutputWidth, Output.FOutputHeight), time);
        const std::string second =
            Output.FFilesCount == 2 && Run.FOutputFiles.size() > 1 ? Run.FOutputFiles[1] : std::string();
        SaveThumbnail(thumbnails::PathFor(second, Output.FOutputWidth, Output.FOutputHeight), time);
    }

    lblConvertionFileName->setText(qs(fileNamePart(first)));
    ZEZLabel2->setText(qs(fileNamePart(first)));

    // Without a converter the start fails with the refused code.
    if (!converter) return FailStart(runprogress::kStartRefused);

    // The run's part of the job: the source and its range and tracks, the files it goes to and
    // the threads it runs on.
    Output.FJob.source = Source.FSourcePath;
    Output.FJob.beginMs = begin;
    Output.FJob.endMs = end;
    Output.FJob.destinations = {first};
    // The size limit is cleared first, so a one-file run does not keep a limit from an earlier
    // two-file run.
    Output.FJob.sizeLimitKB.reset();
    if (Output.FFilesCount > 1 && Run.FOutputFiles.size() > 1) {
        Output.FJob.destinations.push_back(Run.FOutputFiles[1]);
        // The limit carries the reserve back; the budget itself stays as computed, so a second
        // start of the same job does not add it again.
        Output.FJob.sizeLimitKB = outputbudget::SizeLimitKB(Output.FDestinationFileMaxSize, sourceDuration);
    }
    // The one-processor warning's condition, warning 5 being due, stands for the pipeline being
    // allowed.
    Output.FJob.oneThread = jobmapping::OneThread(Output.FForceOneThread, Output.FForceMultiThread, IsWarningDue(5),
                                                  Output.FJob.outputFormat, Source.FSingleThreadSource);
    Output.FJob.videoTrack = 0;
    Output.FJob.audioTrack = 0;
    // Both tracks stay 0 unless a source reports its own.
    if (Source.FSource) {
        Source.FSource->get_videoTrackNumber(&Output.FJob.videoTrack);
        Source.FSource->get_audioTrackNumber(&Output.FJob.audioTrack);
    }
    Output.FJob.subpicture.reset();
    // A subpicture track is only set for a DVD source with a subtitle entry chosen.
    if (Source.FSourceIsDvd && Source.FSource && cmbSubtitles->currentIndex() >= 0)
        Output.FJob.subpicture = cmbSubtitles->currentData().toInt();
    // A failure to set the format objects is only logged; the start still goes on.
    ApplyOutputFormats();
    if (chPreview->isChecked()) ShowFrameAt(Range.FSelectionBegin);

    LogJob();
    int32_t status = 0;
    // A non-zero status means the converter is still busy with a run, so no new start is tried.
    converter->get_Status(&status);
    if (status != 0) return FailStart(runprogress::kConverterBusy);
    // Cleared before the start, so an error left stored afterwards comes from this run.
    Run.FConverterError = 0;
    VARIANT_BOOL started = VARIANT_FALSE;
    converter->Start(&started);
    if (started != VARIANT_TRUE) return FailStart(runprogress::kStartRefused);

    // Progress, clock and estimate restart, and the armed flag lets the first checkpoint band take
    // its estimate.
    Run.FProgress = 0;
    FConversionClock.Start(ClockMembers());
    Run.FEstimateArmed = true;
    lblTask->setText(qs(Texts[FIds63]));
    PlayTimer->start();
    Run.FConverting = true;
    // The engine leaves a playable file or none whenever it is stopped, so Stop is offered from
    // the start: waiting for its first saved part kept a parallel run unstoppable to its end.
    btnNext->setEnabled(true);
}

void TfrmMain::FailStart(const char* code)
{
    // Text 405 is the pattern, with the English pattern passed alongside it, and the code fills
    // its "%1".
    const std::string text = runprogress::InternalErrorText(Text(405, runprogress::kInternalErrorPattern), code);
    qWarning("The conversion did not start: %s", text.c_str());
    ShowMessage(text, mtError, {mbOK});
    // Back to a usable wizard: Next works again and the source step shows.
    SetNextHandler(&TfrmMain::btnNextClick);
    btnNext->setEnabled(true);
    btnPrev->setEnabled(true);
    ZEZPanel1->resize(ZEZPanel1->width(), 245);
    Run.FConverting = false;
    // The wizard returns to the source step with both buttons enabled and the panel at its usual
    // height.
    Window.FCurrentStep = WizardStep::Source;
    ShowStep();
}

void TfrmMain::LogJob() const
{
    const ConversionJob& j = Output.FJob;
    std::string destinations;
    // Destinations are joined with "|" in their order.
    for (const std::string& d : j.destinations) destinations += (destinations.empty() ? "" : "|") + d;
    qInfo(
        "Conversion: source %s [%.0f ms .. %.0f ms], destination %s, container %d, video codec %d %dx%d "
        "%.3f fps %d kbps plug-in %d%s, audio format %d %.1f kbps %d Hz %d channels, %d file(s) of %lld bytes, %s",
        j.source.c_str(), j.beginMs, j.endMs, destinations.c_str(), j.outputFormat, j.video.codecType, j.video.width,
        j.video.height, j.video.frameRate, j.video.kbps, j.video.plugin,
        j.cropScale.value_or(0) == 1 ? " between borders" : "", j.audio ? j.audio->format : 0,
        j.audio ? j.audio->kbps : 0.0, j.audio ? j.audio->sampleRate : 0, j.audio ? j.audio->channels : 0, j.filesCount,
        static_cast<long long>(j.bytesPerFile), j.oneThread ? "one thread" : "parallel pipeline");
}

void TfrmMain::ApplyOutputFormats()
{
    IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr;
    // Without a converter nothing is set and nothing is logged.
    if (converter && FAILED(SetJobOnConverter(converter, Output.FJob)))
        qWarning("The job's format objects cannot all be created (container %d, audio format %d)",
                 Output.FJob.outputFormat, Output.FJob.audio ? Output.FJob.audio->format : 0);
}

void TfrmMain::StopConversionClick()
{
    btnNext->setEnabled(false);
    // Clearing FConverting here makes the converter's later stop event return early, so the
    // completion runs once, from the timer started here after 20 ms.
    Run.FCancelled = true;
    if (IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr) converter->Stop();
    StartTimerTag = StartTimerWork::Completion;
    StartTimer->setInterval(20);
    StartTimer->start();
    Run.FConverting = false;
}

void TfrmMain::SimpleConverterProcess(int32_t p)
{
    // A zero progress event changes nothing, neither the gauge nor the estimate.
    if (p == 0) return;
    Run.FProgress = p;
    // The gauge is capped at 10000 hundredths; PercentText clamps on its own.
    slProgress->setValue(runprogress::GaugePosition(std::min(p, 10000)));
    lblComplete->setText(qs(runprogress::PercentText(p, Numbers())));
    runprogress::CheckpointEstimate(p, FConversionClock.Now() - Run.FStartTick, Run.FRemainingMs, Run.FEstimateArmed);
    // No event pumping here: the converter's events already arrive through the event loop,
    // and the Stop button and the timers run between them.
}

void TfrmMain::SimpleConverterFileSave(int32_t)
{
    // Ignored once the run is no longer marked as converting.
    if (!Run.FConverting) return;
    IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr;
    VARIANT_BOOL begun = VARIANT_FALSE;
    if (converter) converter->get_FileSaveBegined(&begun);
    // The task label shows FIds53's text again once the converter reports the file save has begun.
    if (begun == VARIANT_TRUE) lblTask->setText(qs(Texts[FIds53]));
}

void TfrmMain::SimpleConverterNewDestinationFile(int32_t index)
{
    // `index` counts from 0, so the first file shows as 1; the file name changes only for an index
    // inside the output list.
    lblFilesCount->setText(qs(std::to_string(index + 1) + Texts[FIds35Sp] + std::to_string(Output.FFilesCount)));
    if (index >= 0 && index < static_cast<int>(Run.FOutputFiles.size()))
        ZEZLabel2->setText(qs(fileNamePart(Run.FOutputFiles[index])));
}

// The code is only stored here; ShowConversionError turns a code into its message.
void TfrmMain::SimpleConverterError(int32_t code) { Run.FConverterError = code; }

void TfrmMain::SimpleConverterStop(int32_t)
{
    // A stop already handled by the Stop button must not run the completion twice.
    if (!Run.FConverting) return;
    // A close asked for during the run closes the window on the next event-loop pass instead of
    // showing the completion.
    if (Run.FCloseRequested) {
        // The run ended before the stop asked for at close reached it: the close goes on.
        Run.FConverting = false;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // The question "stop it and close?" has nothing left to stop: it goes, and the run's end
    // is shown as any other.
    if (Run.FCloseQuestionOpen)
        if (QWidget* question = QApplication::activeModalWidget()) question->close();
    // The completion runs from the timer after 20 ms, the same path the Stop button takes.
    StartTimerTag = StartTimerWork::Completion;
    StartTimer->setInterval(20);
    StartTimer->start();
    Run.FConverting = false;
}

void TfrmMain::ShowConversionError(int32_t code)
{
    if (code == 0) return;
    // Codes without their own text get the general text, and the message then adds the internal
    // error line.
    const std::string text = Text(runprogress::ConverterErrorTextId(code));
    ShowMessage(runprogress::ConverterErrorMessage(code, text, Text(405, runprogress::kInternalErrorPattern)), mtError,
                {mbOK});
}

void TfrmMain::SaveThumbnail(const std::string& file, double time)
{
    // No file name or no source: no thumbnail.
    if (file.empty() || !Source.FSource) return;
    com::ComPtr<IUnknown> frame;
    // A non-negative time seeks there, reads one picture and seeks back; a negative time reads at
    // the current position.
    if (time >= 0) {
        double current = 0;
        Source.FSource->get_videoCurrentTime(&current);
        Source.FSource->Seek(time);
        Source.FSource->ReadVideo(frame.put());
        Source.FSource->Seek(current);
    } else {
        Source.FSource->ReadVideo(frame.put());
    }
    if (!frame) return;
    // The picture gets its own format: the source's stays as the rest of the program knows it.
    com::ComPtr<IUnknown> sourceFormat;
    Source.FSource->get_videoFormat(sourceFormat.put());
    com::ComPtr<IDiravuRarazFormat> duplicable;
    // The duplicate format is resized to the thumbnail size and used only by the transform, so the
    // source's format is left untouched.
    if (!sourceFormat || FAILED(sourceFormat->QueryInterface(IDiravuRarazFormat::iid, duplicable.putVoid()))) return;
    com::ComPtr<IUnknown> copy;
    if (FAILED(duplicable->CreateDuplicate(copy.put())) || !copy) return;
    com::ComPtr<IQorvelVideoFormat> target;
    if (FAILED(copy->QueryInterface(IQorvelVideoFormat::iid, target.putVoid()))) return;
    target->set_Width(thumbnails::kWidth);
    target->set_Height(thumbnails::kHeight);
    auto transform = com::createInstance<IQorvelVideoFrameTransform>(qorvel::media::CLSID_CQorvelVideoFrameTransform);
    if (!transform || FAILED(transform->SetVideoFormat(copy.get()))) return;
    com::ComPtr<IUnknown> scaled;
    // Any failure from here to the scaled picture ends silently; only a failed save is logged.
    if (FAILED(transform->TransformFrame(frame.get(), scaled.put())) || !scaled) return;
    auto image = com::createInstance<IImageFile3>(qorvel::media::CLSID_CImageFile3);
    if (!image) return;
    if (FAILED(image->SaveImage2(scaled.get(), 3, AnsiToBstr(file)))) qInfo("No thumbnail written to %s", file.c_str());
}

void TfrmMain::RememberOutputFiles()
{
    // Records the output files with the output format and frame size in the temporary file list.
    outputbookkeeping::Remember(Run.FTempOutputFiles, Run.FOutputFiles, Output.FOutputFormat, Output.FOutputWidth,
                                Output.FOutputHeight);
}

// Deletes the files recorded in the temporary output file list.
void TfrmMain::DeleteTempOutputFiles() { outputbookkeeping::DeleteListed(Run.FTempOutputFiles); }
