// The job: the output budget, the job's profile and codec push, the converter's set-up, start
// and events, thumbnails and the edition's output list.
#include "wizard/TfrmMain.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "app/WorkFolder.h"
#include "controls/TNCTMTSelection.h"
#include "controls/TNCTMTSelections.h"
#include "controls/TNCTMultyTrim.h"
#include "platform/com/ClassTable.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/TransformInterfaces.h"
#include "settings/CVideoSettings.h"
#include "settings/TWMVAdvancedForm.h"
#include "settings/TfrmSettingsH264.h"
#include "settings/TfrmXVIDConfigure.h"
#include "wizard/BitrateMath.h"
#include "wizard/DeviceCatalogue.h"
#include "wizard/DeviceFormat.h"
#include "wizard/DeviceTreeDelegate.h"
#include "wizard/JobMapping.h"
#include "wizard/OutputBookkeeping.h"
#include "wizard/OutputBudget.h"
#include "wizard/ProgramForms.h"
#include "wizard/RunProgress.h"
#include "wizard/TCQorvelSimpleConverter.h"
#include "wizard/Thumbnails.h"
#include "wizard/UsageCounters.h"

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

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Returns only the last path component. For a path ending in a separator the result is empty.
std::string fileNamePart(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The object of the preset list's entry for the custom settings.
constexpr int kCustomEntry = 255;

// Non-finite values become 0, and finite ones are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int64_t truncated(double value) { return std::isfinite(value) ? static_cast<int64_t>(value) : 0; }

}  // namespace

// The preset index is stored on the node under PositionRole. The result is -1 for a null node,
// data that is not an integer, or an index outside FPresets.
int TfrmMain::NodeProfileIndex(const QTreeWidgetItem* node) const
{
    if (!node) return -1;
    bool ok = false;
    const int index = node->data(0, devicetree::PositionRole).toInt(&ok);
    return ok && index >= 0 && index < static_cast<int>(FPresets.size()) ? index : -1;
}

// A node counts as built in when its row under its parent is below FPresetCount. Top-level nodes
// never count.
bool TfrmMain::NodeIsBuiltInProfile(const QTreeWidgetItem* node) const
{
    if (!node || !node->parent()) return false;
    return node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node)) < FPresetCount;
}

// Walks every tree item in pre-order, collapsed ones included, and counts them until it reaches
// the FPresetsNodeIndex-th. It then returns that item's child at the given position, or null when
// the position is out of range.
QTreeWidgetItem* TfrmMain::PresetsCategoryChild(int position) const
{
    int absolute = 0;
    for (QTreeWidgetItemIterator it(spDeviceTreeView); *it; ++it, ++absolute)
        if (absolute == FPresetsNodeIndex) return position >= 0 && position < (*it)->childCount() ? (*it)->child(position) : nullptr;
    return nullptr;
}

// Simple mode takes the profile from the selected tree node. Advanced mode takes it from the
// preset combo, whose row is used as the child position under the presets category.
CVideoSettings* TfrmMain::JobProfile() const
{
    if (FSimpleMode) {
        const int index = NodeProfileIndex(spDeviceTreeView->currentItem());
        return index >= 0 ? FPresets[index].get() : nullptr;
    }
    const int item = cmbVideoPreset->currentIndex();
    // The custom entry is known by its object rather than by being last: the list is sorted.
    if (cmbVideoPreset->currentData().toInt() == kCustomEntry) return FCustomSettings.get();
    const int index = NodeProfileIndex(PresetsCategoryChild(item));
    return index >= 0 ? FPresets[index].get() : nullptr;
}

// Builds the output budget request in one of three ways. Advanced mode uses the file count (combo
// row + 1) and the size spin box in megabytes. Simple mode for all devices (FDeviceMode < 0) uses
// the destination drive's file count and the size combo, or the spin box when the combo is hidden.
// An edition passes the size in megabytes alone.
bool TfrmMain::PrepareConversion()
{
    using namespace outputbudget;
    Request request;
    request.durationMs = SourceDuration();
    if (!FSimpleMode) {
        request.mode = Mode::Custom;
        request.filesCount = cmbAdvFilesCount->currentIndex() + 1;
        request.capacityBytes = truncated(udFileSize2->value() * double(kMegabyte));
    } else if (FDeviceMode < 0) {
        request.mode = Mode::SimpleAllDevices;
        request.filesCount = deviceformat::DestinationFileCountOf(
            static_cast<uint16_t>(cmbDestinationDrive->currentData().toInt()));
        if (!cmbFileSize1->isHidden())
            request.capacityBytes = int64_t(cmbFileSize1->currentData().toInt()) * kMegabyte;
        else
            request.capacityBytes = truncated(udFileSize1->value() * double(kMegabyte));
    } else {
        request.mode = Mode::SimpleEdition;
        request.sizeMB = udFileSize1->value();
    }
    const Budget budget = ComputeBudget(request);
    FFilesCount = static_cast<int16_t>(budget.filesCount);
    FDestinationFileMaxSize = budget.bytesPerFile;
    // Only advanced mode reads the frame size from the combo text. Simple mode gets it from the
    // profile inside BuildConverterSettings.
    if (!FSimpleMode)
        ::ParseFrameSize(cmbFrameSize->currentText().toStdString(), FSourceWidth, FSourceHeight, FOutputWidth,
                         FOutputHeight);

    if (!BuildConverterSettings()) {
        // On refusal the step counter goes back by one and no summary is filled.
        --FCurrentStep;
        return false;
    }
    FillSummary();
    return true;
}

// The computed bitrate is refused only when the source itself exceeds the limit. For a 100 kbps
// limit, a source of 99,999 bps gives 99 and passes, while 150,000 bps gives 150 and is refused.
// Without a source video format the bitrate stays 0 and nothing is refused.
bool TfrmMain::RefuseForBitrate(int limitKbps)
{
    int32_t sourceBps = 0;
    if (FSourceVideoFormat) FSourceVideoFormat->get_Bitrate(&sourceBps);
    if (sourceBps / 1000 <= limitKbps) return false;
    ShowMessage(FIds184, mtConfirmation, {mbOK});
    return true;
}

void TfrmMain::RefuseJob()
{
    ShowMessage(FIds184, mtConfirmation, {mbOK});
}

// Fills a working CVideoSettings from the selected profile, pushes it into the matching codec
// settings form, and copies the resulting bitrates, rates, frame size and formats into the members
// that ApplyOutputFormats and LogJob read later. Each refusal shows its message and returns false,
// except for the advanced-mode cancel.
bool TfrmMain::BuildConverterSettings()
{
    using namespace jobmapping;
    CVideoSettings P;
    // For example, 2 files of 700 MB each give a budget of 1,400 MB.
    const int64_t totalBytes = int64_t(FFilesCount) * FDestinationFileMaxSize;
    const int64_t durationMs = truncated(FSelectionDuration * 1000);
    const std::string work = WorkFolderPath();
    const std::string h264Pass = work + std::string(persisted::file::H264Pass2);
    const std::string wmvPass = work + std::string(persisted::file::WmvPass2);
    const std::string xvidPass = work + std::string(persisted::file::XvidPass2);
    // Either value stays empty when there is no source audio format or its getter fails, and the
    // later rules then work without it.
    std::optional<int> sourceRate, sourceChannels;
    if (FSourceAudioFormat) {
        int32_t v = 0;
        if (SUCCEEDED(FSourceAudioFormat->get_SampleRate(&v))) sourceRate = v;
        if (SUCCEEDED(FSourceAudioFormat->get_Channels(&v))) sourceChannels = v;
    }

    // Small files for a long source leave nothing to encode into, whatever the source's bitrate.
    if (totalBytes <= 0) {
        RefuseJob();
        return false;
    }
    if (FSimpleMode) {
        QTreeWidgetItem* node = spDeviceTreeView->currentItem();
        const int index = NodeProfileIndex(node);
        if (index < 0) {
            RefuseJob();
            return false;
        }
        CVideoSettings& catalogueProfile = *FPresets[index];
        // Built-in profiles are sized to the budget: CalcDeviceFormatBySize fills the preset
        // record, the output frame size and both bitrates from the duration and the total bytes.
        if (NodeIsBuiltInProfile(node)) {
            P.Assign(catalogueProfile, false);
            FFrameRate = P.FrameRate;
            tPreset record;
            if (!CalcDeviceFormatBySize(catalogueProfile, P.Quality, record, FOutputHeight, FOutputWidth, FAudioBitrate,
                                        FVideoBitrate, static_cast<uint32_t>(std::max<int64_t>(durationMs, 0)),
                                        totalBytes)) {
                RefuseJob();
                return false;
            }
            P.Preset = record;
            const tPreset& Q = P.Preset;
            if (FVideoBitrate <= 0) {
                RefuseJob();
                return false;
            }
            // Output formats 2 and 3 accept video down to 40 kbps, and the others down to 100
            // kbps. For example, 80 kbps for format 1 is refused only when the source runs above
            // 100 kbps.
            if ((P.CodecNum == 2 || P.CodecNum == 3) && FVideoBitrate < 40) {
                if (RefuseForBitrate(40)) return false;
            } else if (FVideoBitrate < 100) {
                if (RefuseForBitrate(100)) return false;
            }
            if (Q.CodecType == kCodecH264) {
                if (frmSettingsH264) {
                    frmSettingsH264->ApplyToVideoFormat(P, h264Pass);
                    if (auto* f = frmSettingsH264->VideoFormat()) f->set_AppleCompatible(VARIANT_TRUE);
                }
                FVideoPlugin = 1;
            } else if (Q.CodecType == kCodecWmv) {
                if (WMVAdvancedForm) WMVAdvancedForm->ApplyToVideoFormat(P, wmvPass);
                FVideoPlugin = 1;
                // WMV output always gets 44,100 Hz and 128 kbps audio here, overriding the
                // profile.
                P.Frequency = 44100;
                FAudioBitrate = 128.0;
            } else if (frmXVIDConfigure) {
                frmXVIDConfigure->ApplyToVideoFormat(P, xvidPass);
                if (auto* f = frmXVIDConfigure->VideoFormat()) {
                    // The catalogue record's tuning is copied onto the Xvid form's format object.
                    f->set_MotionSearchType(Q.MotionSearchType);
                    f->set_TrellisQuantization(Q.TrellisQuantisation ? 1 : 0);
                    f->set_VHQBMode(static_cast<int16_t>(Q.VHQMode));
                    f->set_ChromaMotion(Q.ChromaMotion ? 1 : 0);
                    f->set_UseBVOP(Q.UseBVOP ? 1 : 0);
                    f->set_QuarterPixel(0);
                    f->set_GlobalMotionCompensation(Q.GlobalMotionCompensation ? 1 : 0);
                    f->set_ZoneChromaOptimizerEnabled(0, Q.ChromaOptimizer ? 1 : 0);
                    // Two passes over less than a minute are not worth their start-up.
                    f->set_Plugin(FSelectionDuration > 60 ? Q.Plugin : 1);
                    // The plug-in is read back from the format object, so FVideoPlugin holds what
                    // the object kept. It stays 1 if the getter writes nothing.
                    int32_t plugin = 1;
                    f->get_Plugin(&plugin);
                    FVideoPlugin = static_cast<int16_t>(plugin);
                }
            }
            // The sample rate comes from the catalogue's rule over these inputs and replaces the
            // profile's own frequency.
            SampleRateInput rate;
            rate.outputFormat = P.CodecNum;
            rate.profileId = P.Device;
            rate.videoCodecType = Q.CodecType;
            rate.audioType = P.AudioType;
            rate.profileRate = P.Frequency;
            rate.audioKbps = FAudioBitrate;
            rate.sourceRate = sourceRate;
            P.Frequency = CatalogueSampleRate(rate);
            FAudioFrequency = P.Frequency;
            FVideoCodecType = static_cast<int16_t>(Q.CodecType);
        } else {
            P.Assign(catalogueProfile, false);
            const int codec = P.Preset.CodecType;
            if (codec == kCodecH264) {
                if (frmSettingsH264) {
                    frmSettingsH264->ApplyToVideoFormat(P, h264Pass);
                    if (auto* f = frmSettingsH264->VideoFormat()) f->set_AppleCompatible(VARIANT_TRUE);
                }
                FVideoPlugin = 1;
            } else if (codec == kCodecWmv) {
                if (WMVAdvancedForm) WMVAdvancedForm->ApplyToVideoFormat(P, wmvPass);
            } else if (frmXVIDConfigure) {
                frmXVIDConfigure->ApplyToVideoFormat(P, xvidPass);
                int32_t plugin = 1;
                if (auto* f = frmXVIDConfigure->VideoFormat()) f->get_Plugin(&plugin);
                FVideoPlugin = static_cast<int16_t>(plugin);
            }
            FVideoBitrate = VideoBitrateFromSize(P.AudioBitrate, durationMs, totalBytes);
            FAudioBitrate = P.AudioBitrate;
            FAudioFrequency = P.Frequency;
            FFrameRate = P.FrameRate;
            FVideoCodecType = static_cast<int16_t>(codec);
            if (FVideoBitrate <= 0) {
                RefuseJob();
                return false;
            }
            if (FVideoBitrate < 40 && RefuseForBitrate(40)) return false;
            if (!::ParseFrameSize(P.FrameSize, FSourceWidth, FSourceHeight, FOutputWidth, FOutputHeight)) {
                RefuseJob();
                return false;
            }
        }
        // Both simple-mode branches end with the channel count adjusted for the source's channels
        // and the codec.
        P.Channels = SimpleModeChannels(P.Channels, sourceChannels, P.Preset.CodecType);
    } else {
        const bool customEntry = cmbVideoPreset->currentData().toInt() == kCustomEntry;
        if (customEntry) {
            if (FCustomSettings) P.Assign(*FCustomSettings, false);
        } else {
            if (FPresetSettings) P.Assign(*FPresetSettings, false);
            // This test reads FOutputFormat and FVideoBitrate as they stand before this call; P's
            // values are copied into them only further down.
            if (cmbVideoPreset->currentIndex() < FPresetCount && (FOutputFormat == 5 || FOutputFormat == 6) &&
                FVideoBitrate < 100) {
                RefuseJob();
                return false;
            }
        }
        // This is the same one-minute rule the Xvid branch applies without asking. Cancel returns
        // false without a refusal message, and OK switches the job to plug-in 1.
        if (FSelectionDuration < 60 && P.Preset.Plugin != 1) {
            if (ShowMessage(FIds78, mtConfirmation, {mbOK, mbCancel}) != mrOk) return false;
            P.Preset.Plugin = 1;
        }
        FVideoPlugin = static_cast<int16_t>(P.Preset.Plugin);
        ShowWarningOnce(4);
        // A profile frame rate of 255.0 leaves FFrameRate as it already was.
        if (P.FrameRate != 255.0) FFrameRate = P.FrameRate;
        FVideoBitrate = P.VideoBitrate;
        FAudioBitrate = P.AudioBitrate;
        FAudioFrequency = P.Frequency;
        FVideoCodecType = static_cast<int16_t>(P.Preset.CodecType);
        if (!::ParseFrameSize(P.FrameSize, FSourceWidth, FSourceHeight, FOutputWidth, FOutputHeight) ||
            FVideoBitrate <= 0) {
            RefuseJob();
            return false;
        }
        const int codec = P.Preset.CodecType;
        if (codec == kCodecH264) {
            if (frmSettingsH264) {
                frmSettingsH264->ApplyToVideoFormat(P, h264Pass);
                if (auto* f = frmSettingsH264->VideoFormat())
                    f->set_AppleCompatible(P.CodecNum == 1 ? VARIANT_FALSE : VARIANT_TRUE);
            }
        } else if (codec == kCodecWmv) {
            if (WMVAdvancedForm) WMVAdvancedForm->ApplyToVideoFormat(P, wmvPass);
        } else if (frmXVIDConfigure) {
            frmXVIDConfigure->ApplyToVideoFormat(P, xvidPass);
        }
    }

    // Only the low byte of CodecNum is kept.
    FOutputFormat = static_cast<int8_t>(P.CodecNum & 0xff);
    FAudioFormat = P.AudioType;
    FAudioChannels = P.Channels;

    const double durationOfSource = SourceDuration();
    // Only the first selection on the trim bar counts. Slider units are scaled to the source
    // duration: with a duration of 120, a maximum of 1000 and a selection of 250 to 750, the job
    // runs from 30 to 90.
    const auto* selection = FSourceSeekable ? slPlayFile->Selections().GetSelection(0) : nullptr;
    const int maxValue = slPlayFile->MaxValue();
    if (selection && maxValue > 0) {
        FSelectionBegin = double(selection->Begin()) * durationOfSource / maxValue;
        FSelectionEnd = double(selection->End()) * durationOfSource / maxValue;
    } else {
        // An unseekable source, or a bar without a selection, converts the whole source.
        FSelectionBegin = 0;
        FSelectionEnd = durationOfSource;
    }
    return true;
}

// Puts the wizard into its running state. Next becomes the Stop button but stays disabled until
// SimpleConverterFileSave enables it. Usage is counted before the launch. The end is passed before
// the begin, matching LaunchConversionJob's parameter order.
void TfrmMain::StartConversionStep()
{
    ShowStep();
    if (FPlayer) PausePreview(false);
    // FailStart restores this panel to a height of 245.
    ZEZPanel1->resize(ZEZPanel1->width(), 200);
    SetNextHandler(&TfrmMain::StopConversionClick);
    btnNext->setText(qs(FIds20));
    btnNext->setEnabled(false);
    btnPrev->setEnabled(false);
    slProgress->setValue(0);
    lblFilesCount->setText(qs("1" + FIds35Sp + std::to_string(FFilesCount)));
    lblTask->setText(qs(FIds53));

    CountProfileUse();
    LaunchConversionJob(FSelectionEnd, FSelectionBegin);
}

// Simple mode counts the built-in tree node. Advanced mode counts the built-in combo row through
// its presets-category child, and custom or user-added entries count nothing.
void TfrmMain::CountProfileUse()
{
    QTreeWidgetItem* node = nullptr;
    if (FSimpleMode && NodeIsBuiltInProfile(spDeviceTreeView->currentItem())) {
        node = spDeviceTreeView->currentItem();
    } else if (cmbVideoPreset->currentIndex() >= 0 && cmbVideoPreset->currentIndex() < FPresetCount) {
        node = PresetsCategoryChild(cmbVideoPreset->currentIndex());
    }
    // The counter line is the node's own catalogue entry: a catalogue that left a profile out
    // moves the later ones, so the profile id's usual position would count the wrong device.
    if (const int index = NodeProfileIndex(node); index >= 0) {
        const int line = devicecatalogue::UsageLineOf(index, FPresetCount, static_cast<int>(FPresets.size()));
        UsageCounters counters = UsageCounters::FromLines(FUsageCounters);
        // The last used device is written only after a successful increment. A registry exception
        // is logged and does not stop the job.
        if (line >= 0 && counters.Increment(line)) {
            FUsageCounters = counters.Lines();
            try {
                QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey)
                    .WriteString(persisted::value::LastUsedDevice, node->text(0).toStdString());
            } catch (const std::exception& e) {
                qWarning("Could not remember the last used device: %s", e.what());
            }
        }
    }
    // The counters are saved on every call, even when nothing was counted. An empty ini path is
    // reported as a failed save.
    if (FDevicesIniPath.empty() || !UsageCounters::FromLines(FUsageCounters).Save(FDevicesIniPath))
        qWarning("Could not save the usage counters");
}

// The order matters: thumbnails, labels, the converter check, the converter's settings, then a
// status check and Start. The clock, the play timer and FConverting are set only after a start the
// converter reported as successful.
void TfrmMain::LaunchConversionJob(double end, double begin)
{
    IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr;
    const std::string first = FOutputFiles.empty() ? std::string() : FOutputFiles[0];
    const double sourceDuration = SourceDuration();

    if (const CVideoSettings* profile = JobProfile(); profile && profile->Device == 1) {
        // Thumbnails are made only for profiles with Device 1. The second one is requested only
        // for two-file jobs; otherwise its path is empty and SaveThumbnail returns at once.
        const double time = thumbnails::TimeFor(begin, end, sourceDuration, FSourceIsDvd);
        SaveThumbnail(thumbnails::PathFor(first, FOutputWidth, FOutputHeight), time);
        const std::string second = FFilesCount == 2 && FOutputFiles.size() > 1 ? FOutputFiles[1] : std::string();
        SaveThumbnail(thumbnails::PathFor(second, FOutputWidth, FOutputHeight), time);
    }

    lblConvertionFileName->setText(qs(fileNamePart(first)));
    ZEZLabel2->setText(qs(fileNamePart(first)));

    // Without a converter the thumbnails are already written, but nothing is sent and FailStart
    // resets the wizard.
    if (!converter) return FailStart(runprogress::kStartRefused);

    std::string destination = first;
    // Only the first two output names are joined with "|", however many files the budget allows.
    // The size limit is sent only in this case.
    if (FFilesCount > 1 && FOutputFiles.size() > 1) {
        destination += "|" + FOutputFiles[1];
        // The limit carries the reserve back; the budget itself stays as computed, so a second
        // start of the same job does not add it again.
        converter->put_DestinationFileMaxSize(outputbudget::SizeLimitKB(FDestinationFileMaxSize, sourceDuration));
    }
    ApplyOutputFormats();
    converter->put_SourceFileBeginTime(begin);
    converter->put_SourceFileEndTime(end);
    converter->put_SourceFile(AnsiToBstr(FSourcePath));
    converter->put_DestinationFile(AnsiToBstr(destination));
    // The threading choice combines the forced flags, whether warning 5 is due, the output format
    // and the single-thread source flag.
    const bool oneThread =
        jobmapping::OneThread(FForceOneThread, FForceMultiThread, IsWarningDue(5), FOutputFormat, FSingleThreadSource);
    converter->put_OneThread(oneThread ? VARIANT_TRUE : VARIANT_FALSE);
    int32_t videoTrack = 0;
    if (FSource) FSource->get_videoTrackNumber(&videoTrack);
    converter->SetAdditionalParam(AnsiToBstr("VideoTrackNumber"), com::Variant(videoTrack));
    if (chPreview->isChecked()) ShowFrameAt(FSelectionBegin);

    LogJob(destination, oneThread);
    int32_t status = 0;
    converter->get_Status(&status);
    // Any nonzero status is treated as a busy converter.
    if (status != 0) return FailStart(runprogress::kConverterBusy);
    // The error is cleared before Start so that SimpleConverterError during the run records only
    // this job's code.
    FConverterError = 0;
    VARIANT_BOOL started = VARIANT_FALSE;
    converter->Start(&started);
    if (started != VARIANT_TRUE) return FailStart(runprogress::kStartRefused);

    // SimpleConverterProcess measures its estimate against this clock and the armed flag.
    FProgress = 0;
    FConversionClock.Start(ClockMembers());
    FEstimateArmed = true;
    lblTask->setText(qs(FIds63));
    PlayTimer->start();
    FConverting = true;
}

// The message is filled from text 405's pattern with the given code. The wizard then returns to
// step 0 with both navigation buttons usable.
void TfrmMain::FailStart(const char* code)
{
    const std::string text = runprogress::InternalErrorText(Text(405, runprogress::kInternalErrorPattern), code);
    qWarning("The conversion did not start: %s", text.c_str());
    ShowMessage(text, mtError, {mbOK});
    // Back to a usable wizard: Next works again and the source step shows.
    SetNextHandler(&TfrmMain::btnNextClick);
    btnNext->setEnabled(true);
    btnPrev->setEnabled(true);
    ZEZPanel1->resize(ZEZPanel1->width(), 245);
    FConverting = false;
    FCurrentStep = 0;
    ShowStep();
}

void TfrmMain::LogJob(const std::string& destination, bool oneThread) const
{
    qInfo("Conversion: source %s [%.0f ms .. %.0f ms], destination %s, container %d, video codec %d %dx%d "
          "%.3f fps %d kbps plug-in %d, audio format %d %.1f kbps %d Hz %d channels, %d file(s) of %lld bytes, %s",
          FSourcePath.c_str(), FSelectionBegin, FSelectionEnd, destination.c_str(), int(FOutputFormat),
          int(FVideoCodecType), FOutputWidth, FOutputHeight, FFrameRate, FVideoBitrate, int(FVideoPlugin),
          FAudioFormat, FAudioBitrate, FAudioFrequency, FAudioChannels, int(FFilesCount),
          static_cast<long long>(FDestinationFileMaxSize), oneThread ? "one thread" : "parallel pipeline");
}

// The container follows the output format and the video codec. The video format object is the
// settings form's own, so what ApplyToVideoFormat set is kept, while the size, frame rate and
// bitrate are overwritten here.
void TfrmMain::ApplyOutputFormats()
{
    using namespace jobmapping;
    IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr;
    if (!converter) return;
    const ContainerSettings container = ContainerFor(FOutputFormat, FVideoCodecType);
    converter->put_DestinationFileType(container.destinationFileType);
    if (container.qtFileType) converter->SetAdditionalParam(AnsiToBstr("QTFileType"), com::Variant(*container.qtFileType));

    IQorvelVideoFormat* video = nullptr;
    switch (container.encoder) {
    case VideoEncoder::H264: video = frmSettingsH264 ? frmSettingsH264->VideoFormat() : nullptr; break;
    case VideoEncoder::Xvid: video = frmXVIDConfigure ? frmXVIDConfigure->VideoFormat() : nullptr; break;
    case VideoEncoder::Wmv: video = WMVAdvancedForm ? WMVAdvancedForm->VideoFormat() : nullptr; break;
    }
    if (video) {
        video->set_fccHandler(FourccValue(container.fourcc));
        video->set_Width(FOutputWidth);
        video->set_Height(FOutputHeight);
        video->set_FrameRate(::SnapFrameRate(FFrameRate));
        // Bitrates are held in kbps and sent in bits per second, so 800 becomes 800,000.
        video->set_Bitrate(FVideoBitrate * 1000);
        // The aspect ratio is set to the output's pixel dimensions, which gives square pixels.
        video->set_AspectRatioX(FOutputWidth);
        video->set_AspectRatioY(FOutputHeight);
        com::ComPtr<IUnknown> unknown;
        if (SUCCEEDED(video->QueryInterface(IUnknown::iid, unknown.putVoid()))) converter->put_VideoFormat(unknown.get());
    }

    const auto audioSettings = AudioFor(FAudioFormat);
    // An audio format with no settings returns before the audio stream number is set.
    if (!audioSettings) return;
    auto audio = com::createInstance<IQorvelAudioFormat>(audioSettings->clsid);
    if (!audio) {
        qWarning("The audio format object %d cannot be created", FAudioFormat);
        return;
    }
    if (audioSettings->formatTag) audio->set_FormatTag(audioSettings->formatTag);
    // The snapped bitrate is written back to FAudioBitrate. LogJob runs after this call, so the
    // log shows the snapped value.
    FAudioBitrate = SnappedAudioBitrate(FAudioBitrate, audioSettings->snap);
    audio->set_Bitrate(static_cast<int32_t>(truncated(FAudioBitrate * 1000)));
    audio->set_SampleRate(FAudioFrequency);
    audio->set_Channels(FAudioChannels);
    com::ComPtr<IUnknown> unknown;
    if (SUCCEEDED(audio->QueryInterface(IUnknown::iid, unknown.putVoid()))) converter->put_AudioFormat(unknown.get());
    int32_t audioTrack = 0;
    if (FSource) FSource->get_audioTrackNumber(&audioTrack);
    converter->put_SourceFileAudioStream(audioTrack);
}

// Clearing FConverting here makes the converter's later stop event return early. The completion
// runs through StartTimer with tag 2 after 20 ms.
void TfrmMain::StopConversionClick()
{
    btnNext->setEnabled(false);
    FCancelled = true;
    if (IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr) converter->Stop();
    StartTimerTag = 2;
    StartTimer->setInterval(20);
    StartTimer->start();
    FConverting = false;
}

// A progress of 0 is ignored. Only the gauge is clamped to 10000; FProgress and the percent text
// keep the raw value.
void TfrmMain::SimpleConverterProcess(int32_t p)
{
    if (p == 0) return;
    FProgress = p;
    slProgress->setValue(runprogress::GaugePosition(std::min(p, 10000)));
    lblComplete->setText(qs(runprogress::PercentText(p)));
    runprogress::CheckpointEstimate(p, FConversionClock.Now() - FStartTick, FRemainingMs, FEstimateArmed);
    // No event pumping here: the converter's events already arrive through the event loop,
    // and the Stop button and the timers run between them.
}

void TfrmMain::SimpleConverterFileSave(int32_t)
{
    // Once Next is enabled this returns at once. Next is enabled only after the converter reports
    // that saving has begun.
    if (btnNext->isEnabled()) return;
    IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr;
    VARIANT_BOOL begun = VARIANT_FALSE;
    if (converter) converter->get_FileSaveBegined(&begun);
    if (begun != VARIANT_TRUE) return;
    btnNext->setEnabled(true);
    lblTask->setText(qs(FIds53));
}

void TfrmMain::SimpleConverterNewDestinationFile(int32_t index)
{
    // The index is zero-based: index 1 of a two-file job shows 2 of 2. The file name changes only
    // for an index inside FOutputFiles.
    lblFilesCount->setText(qs(std::to_string(index + 1) + FIds35Sp + std::to_string(FFilesCount)));
    if (index >= 0 && index < static_cast<int>(FOutputFiles.size()))
        ZEZLabel2->setText(qs(fileNamePart(FOutputFiles[index])));
}

void TfrmMain::SimpleConverterError(int32_t code)
{
    // The code is only stored here.
    FConverterError = code;
}

void TfrmMain::SimpleConverterStop(int32_t)
{
    // A stop already handled by the Stop button must not run the completion twice.
    if (!FConverting) return;
    // Same completion path as the Stop button: tag 2 on StartTimer after 20 ms.
    StartTimerTag = 2;
    StartTimer->setInterval(20);
    StartTimer->start();
    FConverting = false;
}

void TfrmMain::ShowConversionError(int32_t code)
{
    // A code of 0 means no error and shows nothing.
    if (code == 0) return;
    ShowMessage(runprogress::ConverterErrorMessage(code, FIds211, Text(405, runprogress::kInternalErrorPattern)), mtError, {mbOK});
}

// A time of zero or more seeks there, reads one frame and seeks back to the previous position. A
// negative time reads at the current position. Every failure returns silently, and only a failed
// save is logged.
void TfrmMain::SaveThumbnail(const std::string& file, double time)
{
    if (file.empty() || !FSource) return;
    com::ComPtr<IUnknown> frame;
    if (time >= 0) {
        double current = 0;
        FSource->get_videoCurrentTime(&current);
        FSource->Seek(time);
        FSource->ReadVideo(frame.put());
        FSource->Seek(current);
    } else {
        FSource->ReadVideo(frame.put());
    }
    if (!frame) return;
    // The picture gets its own format: the source's stays as the rest of the program knows it.
    com::ComPtr<IUnknown> sourceFormat;
    FSource->get_videoFormat(sourceFormat.put());
    com::ComPtr<IDiravuRarazFormat> duplicable;
    if (!sourceFormat || FAILED(sourceFormat->QueryInterface(IDiravuRarazFormat::iid, duplicable.putVoid()))) return;
    com::ComPtr<IUnknown> copy;
    if (FAILED(duplicable->CreateDuplicate(copy.put())) || !copy) return;
    com::ComPtr<IQorvelVideoFormat> target;
    if (FAILED(copy->QueryInterface(IQorvelVideoFormat::iid, target.putVoid()))) return;
    // The duplicated format is resized to the thumbnail size, and the transform scales the frame
    // to it.
    target->set_Width(thumbnails::kWidth);
    target->set_Height(thumbnails::kHeight);
    auto transform = com::createInstance<IQorvelVideoFrameTransform>(qorvel::media::CLSID_CQorvelVideoFrameTransform);
    if (!transform || FAILED(transform->SetVideoFormat(copy.get()))) return;
    com::ComPtr<IUnknown> scaled;
    if (FAILED(transform->TransformFrame(frame.get(), scaled.put())) || !scaled) return;
    auto image = com::createInstance<IImageFile3>(qorvel::media::CLSID_CImageFile3);
    if (!image) return;
    if (FAILED(image->SaveImage2(scaled.get(), 3, AnsiToBstr(file)))) qInfo("No thumbnail written to %s", file.c_str());
}

void TfrmMain::RememberOutputFiles()
{
    // Delegates the recording of the output files to outputbookkeeping::Remember, together with
    // the output format and size.
    outputbookkeeping::Remember(FTempOutputFiles, FOutputFiles, FOutputFormat, FOutputWidth, FOutputHeight);
}

void TfrmMain::DeleteTempOutputFiles()
{
    // Delegates the deletion of the files listed in FTempOutputFiles.
    outputbookkeeping::DeleteListed(FTempOutputFiles);
}
