// Custom-mode parameters: the panel switch, applying a preset to every control, the custom
// entry, the change handlers and the codec dialogs.
#include "wizard/TfrmMain.h"

#include "settings/CVideoSettings.h"
#include "settings/TWMVAdvancedForm.h"
#include "settings/TfrmSettingsH264.h"
#include "settings/TfrmXVIDConfigure.h"
#include "wizard/custom/BitrateMath.h"
#include "wizard/custom/CustomChoiceLists.h"
#include "wizard/device/DeviceTreeDelegate.h"
#include "wizard/ProgramForms.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// Stored as the custom entry's item data in cmbVideoPreset. The entry is recognised by
// kCustomEntryRole, not by this value.
constexpr int kCustomEntryCode = 255;
// Marks the custom entry apart from a preset whose profile id happens to be 255 too.
constexpr int kCustomEntryRole = Qt::UserRole + 1;

// Fills a box from a list; only the list decides which entry shows, so Qt's habit of
// choosing the first entry added is undone.
void LoadChoices(QComboBox* box, const ChoiceList& list)
{
    // Blocking signals keeps the clear and refill from reaching the change handlers halfway
    // through a rebuild.
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& entry : list.entries) box->addItem(QString::fromStdString(entry.text), entry.value);
    // A position outside the rebuilt list shows no entry rather than Qt's default first item.
    box->setCurrentIndex(list.chosen >= 0 && list.chosen < box->count() ? list.chosen : -1);
    box->update();
}

// With no current item the data is invalid and reads as 0.
double ChosenValue(const QComboBox* box) { return box->currentData().toDouble(); }

std::vector<double> ListedValues(const QComboBox* box)
{
    std::vector<double> values;
    for (int i = 0; i < box->count(); ++i) values.push_back(box->itemData(i).toDouble());
    return values;
}

// Compares exactly, which works because the stored values come straight from the integer tables.
// Returns the first match, or -1.
int IndexOfValue(const QComboBox* box, double value)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toDouble() == value) return i;
    return -1;
}

// Clamps before narrowing to int, so an 8 GB total on udFileSize2 shows as 8000. Signals are
// blocked so the change handlers do not recompute in a loop.
void SetSilently(QSpinBox* spin, int64_t value)
{
    const QSignalBlocker block(spin);
    spin->setValue(static_cast<int>(std::clamp<int64_t>(value, spin->minimum(), spin->maximum())));
}

// The mode labels take the highlight colour while the mouse is over them.
void SetLinkHover(QLabel* label, bool hover)
{
    // Copies the parent's highlight or text colour, so leaving the label restores the parent's
    // normal colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     label->parentWidget()->palette().color(hover ? QPalette::Highlight : QPalette::WindowText));
    label->setPalette(palette);
}

}  // namespace

// Converts seconds to milliseconds, truncating any fraction of a millisecond.
int64_t TfrmMain::SelectionMs() const { return static_cast<int64_t>(Range.FSelectionDuration * 1000.0); }

bool TfrmMain::IsCustomPresetChosen() const
{
    // The current index is checked first, since an empty box has no item whose role could be read.
    return cmbVideoPreset->currentIndex() >= 0 && cmbVideoPreset->currentData(kCustomEntryRole).toBool();
}

QTreeWidgetItem* TfrmMain::PresetsNodeChild(int position) const
{
    // Walks the tree depth-first, counting down FPresetsNodeIndex to reach that node, then takes
    // its child at `position`. Returns null when either step runs out.
    if (position < 0) return nullptr;
    // The all-profiles category lists every profile in the preset list's order.
    int index = Catalogue.FPresetsNodeIndex;
    for (QTreeWidgetItemIterator it(spDeviceTreeView); *it; ++it)
        if (index-- == 0) return position < (*it)->childCount() ? (*it)->child(position) : nullptr;
    return nullptr;
}

int TfrmMain::CatalogueIndexOfEntry(int position) const
{
    const QTreeWidgetItem* row = PresetsNodeChild(position);
    // The row's PositionRole is its index into Catalogue.FPresets. Without a row the result is -1.
    return row ? row->data(0, devicetree::PositionRole).toInt() : -1;
}

bool TfrmMain::IsBuiltInPresetChosen() const
{
    const int entry = cmbVideoPreset->currentIndex();
    // Built-in entries occupy the first FPresetCount positions of the preset box.
    return entry >= 0 && entry < Catalogue.FPresetCount && !IsCustomPresetChosen();
}

void TfrmMain::btnParametersModeClick(QObject* sender)
{
    const int tag = sender ? sender->property("Tag").toInt() : -1;
    // Any tag other than 0, including a null sender read as -1, ends in simple mode.
    Catalogue.FSimpleMode = true;
    if (tag == 0) {
        Catalogue.FSimpleMode = false;
        int entry = -1;
        if (QTreeWidgetItem* node = spDeviceTreeView->currentItem())
            entry = cmbVideoPreset->findText(node->text(0), Qt::MatchExactly);
        SetComboIndexSilently(entry, cmbVideoPreset);
        cmbVideoPresetClick();
        // Cleared after the apply, so switching back to simple mode reselects a tree node only if
        // a preset was picked while in custom mode.
        Catalogue.FPresetApplied = false;
    } else if (tag == 1) {
        // In simple mode the tree follows the preset applied in custom mode, through the same
        // click handler the user would trigger.
        if (!IsCustomPresetChosen() && Catalogue.FPresetApplied)
            if (QTreeWidgetItem* node = PresetsNodeChild(cmbVideoPreset->currentIndex())) {
                spDeviceTreeView->setCurrentItem(node);
                spDeviceTreeView->scrollToItem(node, QAbstractItemView::PositionAtTop);
                spDeviceTreeViewClick();
            }
    }
    // The step's panel is replaced so ShowStep shows the panel for the mode just chosen.
    const size_t step = static_cast<size_t>(StepIndex(Window.FCurrentStep));
    Window.FStepPanels[step] = Catalogue.FSimpleMode ? pnlStep31 : pnlStep32;
    pnlStep31->setVisible(Catalogue.FSimpleMode);
    pnlStep32->setVisible(!Catalogue.FSimpleMode);
    ShowStep();
}

void TfrmMain::AdvancedModeMouseEnter() { SetLinkHover(AdvancedMode, true); }
void TfrmMain::AdvancedModeMouseLeave() { SetLinkHover(AdvancedMode, false); }
void TfrmMain::SimpleModeMouseEnter() { SetLinkHover(SimpleMode, true); }
void TfrmMain::SimpleModeMouseLeave() { SetLinkHover(SimpleMode, false); }

void TfrmMain::cmbVideoPresetClick()
{
    const int entry = cmbVideoPreset->currentIndex();
    // With no entry chosen, nothing is applied and both flags keep their values.
    if (entry < 0) return;
    Catalogue.FPresetApplied = true;
    // While this flag is set, each handler called below only refills its dependent lists and
    // returns before SwitchToCustomPreset. Without it, applying a preset would turn it into the
    // custom entry. The flag is cleared at the end.
    Catalogue.FApplyingPreset = true;

    const bool custom = IsCustomPresetChosen();
    const bool builtIn = IsBuiltInPresetChosen();
    int k = 0;
    CVideoSettings* p = nullptr;
    // The custom entry edits FCustomSettings directly; it is created on first use.
    if (custom) {
        if (!Catalogue.FCustomSettings) Catalogue.FCustomSettings = std::make_unique<CVideoSettings>();
        p = Catalogue.FCustomSettings.get();
    } else {
        // Other entries work on a copy, so the changes below never reach the catalogue. An index
        // outside FPresets leaves the copy at its defaults.
        auto copy = std::make_unique<CVideoSettings>();
        k = CatalogueIndexOfEntry(entry);
        if (k >= 0 && k < static_cast<int>(Catalogue.FPresets.size()))
            copy->CopyAll(*Catalogue.FPresets[static_cast<size_t>(k)]);
        Catalogue.FPresetSettings = std::move(copy);
        p = Catalogue.FPresetSettings.get();
    }
    // Profiles come from files the user may have edited; the count list has two entries.
    p->FilesCount = std::clamp(p->FilesCount, 1, 2);
    // The count list holds 1 or 2 files at indexes 0 and 1.
    SetComboIndexSilently(p->FilesCount - 1, cmbAdvFilesCount);

    if (builtIn) {
        // The size budget in bytes: for example, 2 files of 700 MB give 1,468,006,400.
        const int64_t bytes = static_cast<int64_t>(p->FilesCount) * p->FileSize * int64_t{1048576};
        tPreset record = p->Preset;
        // Without a source video format nothing is computed and the profile keeps its own
        // level, frame size and bitrate.
        if (CalcDeviceFormatBySize(*p, cmbQuality->currentIndex(), record, Output.FOutputHeight, Output.FOutputWidth,
                                   Output.FAudioBitrate, Output.FVideoBitrate,
                                   static_cast<uint32_t>(std::max<int64_t>(SelectionMs(), 0)), bytes)) {
            // On success the computed level, frame size and bitrates replace the profile's own.
            p->Preset = record;
            p->FrameSize = std::to_string(Output.FOutputWidth) + "*" + std::to_string(Output.FOutputHeight);
            // A computed video bitrate below 50 kbit/s is replaced by 100.
            p->VideoBitrate = Output.FVideoBitrate >= 50 ? Output.FVideoBitrate : 100;
        } else if (!p->Resolutions.empty()) {
            // No source decides the frame: the device's largest standard frame stands for it,
            // rather than a size the device may not play.
            const tResolution& largest = p->Resolutions.front();
            p->FrameSize = std::to_string(largest.PalWidth) + "*" + std::to_string(largest.PalHeight);
        }
        // The source's channel count can only lower the profile's: a mono source on a stereo
        // profile gives 1.
        int32_t channels = 0;
        if (Source.FSourceAudioFormat && SUCCEEDED(Source.FSourceAudioFormat->get_Channels(&channels)) &&
            channels > 0 && channels < p->Channels)
            p->Channels = channels;
        // CodecNum 8 chooses the WMV file type. It forces stereo at 128 kbit/s, overriding the
        // source's channel count.
        if (static_cast<int8_t>(p->CodecNum) == 8) {
            p->Channels = 2;
            Output.FAudioBitrate = 128.0;
        }
        // Copied whether or not the computation succeeded, so a failed one keeps whatever Output
        // held.
        p->AudioBitrate = Output.FAudioBitrate;
        // For the PSP file type with Device 1, codec type 8 (H.264) gets 48000 Hz and any other
        // type gets 24000 Hz.
        if (p->CodecNum == 5 && p->Device == 1) p->Frequency = record.CodecType == 8 ? 48000 : 24000;
        // Built-in presets can be neither deleted nor saved over.
        btnDeletePreset->setEnabled(false);
        btnSavePreset->setEnabled(false);
    } else if (custom) {
        btnDeletePreset->setEnabled(false);
        btnSavePreset->setEnabled(true);
        // The custom entry shows its own stored bitrate.
        SetSilently(udVideoBitrate, p->VideoBitrate);
    } else {
        // A preset that is not built in can be deleted.
        btnDeletePreset->setEnabled(true);
        btnSavePreset->setEnabled(false);
    }

    // The order matters: each click handler refills the next list before its index is set, and max
    // turns a CodecNum of 0 into the first file type.
    SetComboIndexSilently(std::max(p->CodecNum - 1, 0), cmbVideoCodec);
    cmbVideoCodecClick();
    SetComboIndexSilently(FindComboItemByObject(cmbVideoCodecType, static_cast<int16_t>(p->Preset.CodecType)),
                          cmbVideoCodecType);
    cmbVideoCodecTypeClick();
    // AudioType 3 or 5 chooses the second format (AMR or WMA Pro). Any other value chooses the
    // first.
    SetComboIndexSilently(p->AudioType == 3 || p->AudioType == 5 ? 1 : 0, cmbAudioFormat);
    cmbAudioFormatClick();

    // k stays 0 for the custom entry, so this block runs for it as well.
    if (k < Catalogue.FPresetCount) {
        int32_t rate = 0;
        const int kind = p->Device;
        // A lower source rate replaces the profile's frequency: 22050 on a 44100 profile gives
        // 22050. This does not apply for kind 12, for PSP with Device 1, or for WMV.
        if (Source.FSourceAudioFormat && SUCCEEDED(Source.FSourceAudioFormat->get_SampleRate(&rate)) && rate > 0 &&
            rate < p->Frequency && kind != 12 && !(p->CodecNum == 5 && kind == 1) && p->CodecNum != 8)
            p->Frequency = rate;
        // A rate missing from the rebuilt list falls back to 32000. If that is missing too, the
        // index below is -1.
        if (IndexOfValue(cmbAudioFrequency, p->Frequency) < 0) p->Frequency = 32000;
    }
    SetComboIndexSilently(IndexOfValue(cmbAudioFrequency, p->Frequency), cmbAudioFrequency);
    // Refills the bitrate list for the chosen rate, so the snap below works on the right values.
    cmbAudioFrequencyClick();
    SetComboIndexSilently(::SnapAudioBitrate(p->AudioBitrate, ListedValues(cmbAudioBitrate)), cmbAudioBitrate);
    // A channel count of 1 or 2 maps to index 0 or 1.
    SetComboIndexSilently(p->Channels - 1, cmbAudioChannels);

    // No list offers "Original"; the entry at 25 stands for it, as profiles have always shown it.
    // Any other size of the profile is shown, added to the list where the container's lacks it.
    if (p->FrameSize == "Original") SetComboIndexSilently(25, cmbFrameSize);
    else FillFrameSizes(p->FrameSize);
    // The rate list depends on the profile's Device.
    FillFrameRates(static_cast<int8_t>(p->Device));
    // Index 9 stands for a FrameRate of 255, and a rate whose text is not listed falls back to
    // index 7.
    int rate = 9;
    if (p->FrameRate != 255.0) {
        rate = cmbFrameRate->findText(
            QString::fromStdString(Numbers().FrameRate(p->FrameRate, ShownNumbers::Decimals::Shortest)));
        if (rate < 0) rate = 7;
    }
    SetComboIndexSilently(rate, cmbFrameRate);

    // The per-file size is the selection's total divided by the file count in integer division, so
    // it rounds down.
    const int files = std::max(cmbAdvFilesCount->currentIndex(), 0) + 1;
    SetSilently(udFileSize2, FileSizeFromBitrate(static_cast<uint32_t>(std::max(p->VideoBitrate, 0)), p->AudioBitrate,
                                                 SelectionMs()) /
                                 files);
    // Set last, after the file size derived from it.
    SetSilently(udVideoBitrate, p->VideoBitrate);
    Catalogue.FApplyingPreset = false;
}

void TfrmMain::SwitchToCustomPreset()
{
    // Does nothing while a preset is being applied or when the custom entry is already chosen, so
    // the custom settings are replaced only once per switch.
    if (Catalogue.FApplyingPreset || IsCustomPresetChosen()) return;
    const bool builtIn = IsBuiltInPresetChosen();
    const int last = cmbVideoPreset->count() - 1;
    // The custom entry is always kept last, so checking the last item is enough to avoid adding it
    // twice.
    if (last < 0 || !cmbVideoPreset->itemData(last, kCustomEntryRole).toBool()) {
        cmbVideoPreset->addItem(QString::fromStdString(Texts[FIds72]), kCustomEntryCode);
        cmbVideoPreset->setItemData(cmbVideoPreset->count() - 1, true, kCustomEntryRole);
    }
    auto custom = std::make_unique<CVideoSettings>();
    // Without an applied preset the custom entry starts from a fresh profile's defaults.
    if (Catalogue.FPresetSettings) custom->Assign(*Catalogue.FPresetSettings, builtIn);
    // The spin box's value wins over the copied profile's bitrate.
    custom->VideoBitrate = udVideoBitrate->value();
    custom->Quality = -1;
    Catalogue.FCustomSettings = std::move(custom);
    // Chosen silently so cmbVideoPresetClick does not run and overwrite the settings just built.
    SetComboIndexSilently(cmbVideoPreset->count() - 1, cmbVideoPreset);
    btnSavePreset->setEnabled(true);
    btnDeletePreset->setEnabled(false);
}

void TfrmMain::cmbVideoCodecClick()
{
    if (cmbVideoCodec->currentIndex() < 0) return;
    // The dependent lists are rebuilt even while a preset is being applied. Only the user-change
    // defaults below are skipped.
    FillVideoCodecTypes();
    FillAudioFormats();
    FillFrameSizes();
    if (Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    const int code = cmbVideoCodec->currentData().toInt();
    Catalogue.FCustomSettings->CodecNum = code;
    // Mobile types default to AMR and "128*96"; PSP defaults to size index 10 and the others to
    // index 17, which is "320*180" in the AVI list. The click handlers are then called by hand
    // because the silent index changes fire none.
    const bool mobile = code == 2 || code == 3;
    SetComboIndexSilently(mobile ? 1 : 0, cmbAudioFormat);
    SetComboIndexSilently(mobile ? 1 : code == 5 ? 10 : 17, cmbFrameSize);
    cmbAudioFormatClick();
    cmbFrameSizeClick();
}

void TfrmMain::cmbVideoCodecTypeClick()
{
    if (cmbVideoCodec->currentIndex() < 0 || Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    // Stores the chosen codec-type code.
    if (cmbVideoCodecType->currentIndex() >= 0)
        Catalogue.FCustomSettings->Preset.CodecType = cmbVideoCodecType->currentData().toInt();
}

void TfrmMain::cmbFrameSizeClick()
{
    if (cmbFrameSize->currentIndex() < 0) return;
    // Reads the chosen size into the output dimensions before the applying check, so the outputs
    // follow the list during preset application too.
    ParseFrameSize("", Output.FOutputWidth, Output.FOutputHeight);
    if (Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    Catalogue.FCustomSettings->FrameSize =
        cmbFrameSize->currentText() == "Original"
            ? "Original"
            : std::to_string(Output.FOutputWidth) + "*" + std::to_string(Output.FOutputHeight);
}

void TfrmMain::cmbFrameRateClick()
{
    if (cmbFrameRate->currentIndex() < 0 || Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    // The entry's value is the rate itself, not its text.
    Output.FFrameRate = ChosenValue(cmbFrameRate);
    Catalogue.FCustomSettings->FrameRate = Output.FFrameRate;
}

void TfrmMain::cmbAudioFormatClick()
{
    if (cmbAudioFormat->currentIndex() < 0) return;
    // The frequency and channel lists depend on the format, so they are rebuilt first.
    FillAudioFrequencies();
    FillAudioChannels();
    if (Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    const int code = cmbAudioFormat->currentData().toInt();
    Catalogue.FCustomSettings->AudioType = code;
    // AMR's only rate is index 0; other formats take their second rate, which is 44100 for AAC.
    // The last channel entry is stereo wherever it is offered.
    SetComboIndexSilently(code == 3 ? 0 : 1, cmbAudioFrequency);
    SetComboIndexSilently(cmbAudioChannels->count() - 1, cmbAudioChannels);
    cmbAudioFrequencyClick();
    cmbAudioChannelsClick();
}

void TfrmMain::cmbAudioFrequencyClick()
{
    if (cmbAudioFrequency->currentIndex() < 0) return;
    // The bitrate list depends on the chosen rate, and q is the position it prefers.
    const int q = FillAudioBitrates();
    if (Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    Catalogue.FCustomSettings->Frequency = static_cast<int32_t>(ChosenValue(cmbAudioFrequency));
    // A preferred position past the list's end falls back to the last entry, or to -1 when the
    // list is empty.
    SetComboIndexSilently(q < cmbAudioBitrate->count() ? q : cmbAudioBitrate->count() - 1, cmbAudioBitrate);
    ApplyAudioBitrate();
}

void TfrmMain::cmbAudioBitrateClick()
{
    if (cmbAudioBitrate->currentIndex() < 0) return;
    Output.FAudioBitrate = ChosenValue(cmbAudioBitrate);
    // The MP3 frequency list depends on the bitrate. FillAudioFrequencies keeps the earlier rate
    // when it is still allowed.
    FillAudioFrequencies();
    if (Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    ApplyAudioBitrate();
}

void TfrmMain::cmbAudioChannelsClick()
{
    if (cmbAudioChannels->currentIndex() < 0 || Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    // Index 0 means 1 channel and index 1 means 2.
    Catalogue.FCustomSettings->Channels = cmbAudioChannels->currentIndex() + 1;
}

void TfrmMain::cmbAdvFilesCountClick()
{
    if (Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    // The video bitrate is derived from the file size here, while udVideoBitrateChange derives the
    // size from the bitrate.
    VideoBitrateFromSizeControls();
    Catalogue.FCustomSettings->FilesCount = std::max(cmbAdvFilesCount->currentIndex(), 0) + 1;
    Catalogue.FCustomSettings->VideoBitrate = udVideoBitrate->value();
}

void TfrmMain::udFileSize2Change()
{
    if (Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    VideoBitrateFromSizeControls();
    Catalogue.FCustomSettings->VideoBitrate = udVideoBitrate->value();
    Catalogue.FCustomSettings->FileSize = udFileSize2->value();
}

void TfrmMain::udVideoBitrateChange()
{
    if (Catalogue.FApplyingPreset) return;
    SwitchToCustomPreset();
    // Rounds half up: a total of 1401 over 2 files gives 701, whereas cmbVideoPresetClick
    // truncates.
    const int files = std::max(cmbAdvFilesCount->currentIndex(), 0) + 1;
    const int64_t total = FileSizeFromBitrate(static_cast<uint32_t>(udVideoBitrate->value()),
                                              Catalogue.FCustomSettings->AudioBitrate, SelectionMs());
    SetSilently(udFileSize2, static_cast<int64_t>(static_cast<double>(total) / files + 0.5));
    Catalogue.FCustomSettings->VideoBitrate = udVideoBitrate->value();
    Catalogue.FCustomSettings->FileSize = udFileSize2->value();
}

void TfrmMain::VideoBitrateFromSizeControls()
{
    const int files = std::max(cmbAdvFilesCount->currentIndex(), 0) + 1;
    // The video bitrate that fills the size budget after the custom audio bitrate, over the
    // selection, clamped to the spin box's range.
    const int64_t budget = SizeBudgetBytes(files, udFileSize2->value());
    SetSilently(udVideoBitrate, ::VideoBitrateFromSize(Catalogue.FCustomSettings->AudioBitrate, SelectionMs(), budget));
}

void TfrmMain::ApplyAudioBitrate()
{
    // When no bitrate is chosen, the stored audio bitrate stays as it was.
    if (cmbAudioBitrate->currentIndex() >= 0) Catalogue.FCustomSettings->AudioBitrate = ChosenValue(cmbAudioBitrate);
    // Recomputes the file size for the new audio bitrate and stores both values.
    udVideoBitrateChange();
    Catalogue.FCustomSettings->FileSize = udFileSize2->value();
}

void TfrmMain::btnPresetAdvancedClick()
{
    if (cmbVideoCodecType->currentIndex() < 0) return;
    const int code = cmbVideoCodecType->currentData().toInt();
    // The dialog edits the custom settings or the applied preset's settings, creating whichever is
    // missing.
    const bool custom = IsCustomPresetChosen();
    // Without an applied preset the dialogs edit a fresh profile's defaults.
    if (!custom && !Catalogue.FPresetSettings) Catalogue.FPresetSettings = std::make_unique<CVideoSettings>();
    if (custom && !Catalogue.FCustomSettings) Catalogue.FCustomSettings = std::make_unique<CVideoSettings>();
    const CVideoSettings& source = custom ? *Catalogue.FCustomSettings : *Catalogue.FPresetSettings;
    const bool fromTable = !custom && IsBuiltInPresetChosen();

    auto run = [&](auto* dialog) {
        if (!dialog) return;
        dialog->LoadFromSettings(source, fromTable);
        // Only an accepted dialog switches to the custom entry and writes into its settings, so
        // the preset's own settings stay unchanged.
        if (dialog->exec() != QDialog::Accepted) return;
        SwitchToCustomPreset();
        dialog->SaveToSettings(*Catalogue.FCustomSettings);
    };
    // Codes 1 and 262 (the MPEG-4 types) open the XviD dialog, 8 (H.264) opens the H.264 dialog,
    // and 255 (WMV) opens the WMV dialog. Other codes open nothing.
    if (code == 1 || code == 262) run(frmXVIDConfigure);
    else if (code == 8) run(frmSettingsH264);
    else if (code == 255) run(WMVAdvancedForm);
}

void TfrmMain::FillVideoCodecTypes()
{
    if (cmbVideoCodec->currentIndex() < 0) return;
    LoadChoices(cmbVideoCodecType, VideoCodecTypeChoices(cmbVideoCodec->currentData().toInt()));
    // Stores the rebuilt list's default type, except while a preset is being applied.
    cmbVideoCodecTypeClick();
}

void TfrmMain::FillAudioFormats()
{
    if (cmbVideoCodec->currentIndex() < 0) return;
    LoadChoices(cmbAudioFormat, AudioFormatChoices(cmbVideoCodec->currentData().toInt()));
}

void TfrmMain::FillFrameSizes(const std::string& profileSize)
{
    if (cmbVideoCodec->currentIndex() < 0) return;
    // The built-in profile decides through the same catalogue copy the preset application
    // made, so the list and the applied profile always agree.
    const bool single = IsBuiltInPresetChosen() && Catalogue.FPresetSettings && Catalogue.FPresetSettings->Device == 16;
    // Device 16 on a built-in preset gets the single-size WMV list.
    ChoiceList sizes = FrameSizeChoices(cmbVideoCodec->currentData().toInt(), single);
    // Only a profile's size is spliced in and chosen. A call without a size leaves nothing chosen.
    if (!profileSize.empty()) sizes = WithFrameSize(std::move(sizes), profileSize);
    LoadChoices(cmbFrameSize, sizes);
}

void TfrmMain::FillAudioFrequencies()
{
    // Captured before the rebuild, so the MP3 list can keep the same rate at its new position.
    const int previousPosition = cmbAudioFrequency->currentIndex();
    const auto previousRate = previousPosition >= 0 ? static_cast<int32_t>(ChosenValue(cmbAudioFrequency)) : 0;
    // With no format chosen, the code 0 yields an empty list.
    const int format = cmbAudioFormat->currentIndex() >= 0 ? cmbAudioFormat->currentData().toInt() : 0;
    LoadChoices(cmbAudioFrequency,
                AudioFrequencyChoices(format, Output.FAudioBitrate, previousRate, previousPosition, Numbers()));
}

void TfrmMain::FillFrameRates(int profileKind) { LoadChoices(cmbFrameRate, FrameRateChoices(profileKind, Numbers())); }

int TfrmMain::FillAudioBitrates()
{
    // Read before the early return and before the rebuild, so the old position can be handed on.
    const int remembered = cmbAudioBitrate->currentIndex();
    if (cmbVideoCodec->currentIndex() < 0) return 0;
    const int format = cmbAudioFormat->currentIndex() >= 0 ? cmbAudioFormat->currentData().toInt() : 0;
    const auto rate = static_cast<int32_t>(ChosenValue(cmbAudioFrequency));
    // For MP3 this may move Output.FAudioBitrate onto a listed bitrate.
    ChoiceList list = AudioBitrateChoices(format, rate, Output.FAudioBitrate, remembered, Numbers());
    const int result = list.chosen;
    list.chosen = -1;  // the caller shows its choice
    LoadChoices(cmbAudioBitrate, list);
    return result;
}

void TfrmMain::FillAudioChannels()
{
    const int format = cmbAudioFormat->currentIndex() >= 0 ? cmbAudioFormat->currentData().toInt() : 0;
    ChoiceList channels = AudioChannelChoices(format);
    // The list's words in the language shown; the entries' values say what they choose.
    for (auto& entry : channels.entries) entry.text = Text(entry.value == 1 ? 403 : 404, entry.text);
    LoadChoices(cmbAudioChannels, channels);
}

int TfrmMain::FindComboItemByObject(QComboBox* combo, int16_t code)
{
    std::vector<int64_t> codes;
    // Collects every item's data in order and lets FindItemByCode pick the position for `code`.
    for (int i = 0; i < combo->count(); ++i) codes.push_back(combo->itemData(i).toLongLong());
    return FindItemByCode(codes, code);
}

bool TfrmMain::ParseFrameSize(const std::string& text, int& width, int& height)
{
    std::string size = text;
    if (size.empty()) {
        // No chosen entry (a profile size no list offers) leaves the outputs as they were.
        if (cmbFrameSize->currentIndex() < 0) return true;
        size = cmbFrameSize->currentText().toStdString();
    }
    // The caller's values are written back only when parsing succeeds.
    int32_t w = width;
    int32_t h = height;
    if (!::ParseFrameSize(size, Source.FSourceWidth, Source.FSourceHeight, w, h)) return false;
    width = w;
    height = h;
    return true;
}

int TfrmMain::SnapAudioBitrate(double& bitrate, bool useTen, bool useFive)
{
    // Snaps against the values of the bitrate list currently shown.
    return ::SnapAudioBitrate(bitrate, useTen, useFive, ListedValues(cmbAudioBitrate));
}
