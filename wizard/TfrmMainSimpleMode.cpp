// Simple mode: showing the chosen device, its quality, medium and capacity, the size estimate
// of an edition, and the device format selection for the opened source.
#include "wizard/TfrmMain.h"

#include "app/TextIds.h"
#include "settings/CVideoSettings.h"
#include "wizard/custom/BitrateMath.h"
#include "wizard/run/ConversionJobBuilder.h"
#include "wizard/device/DeviceCatalogue.h"
#include "wizard/device/DeviceFormat.h"
#include "wizard/device/DevicePictures.h"
#include "wizard/device/DeviceTreeDelegate.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QTreeWidget>

#include <cmath>
#include <limits>

namespace {

// The catalogue names a device's categories in English; each shows in the language shown where
// a category caption of the language file says the same in English.
QString shownCategories(const qorvel::lang::TsiLang& lang, const std::string& english)
{
    // Without a dispatcher or a loaded language file the inner loop never runs, so every part
    // keeps its English text.
    const auto* file = lang.Dispatcher() ? lang.Dispatcher()->File() : nullptr;
    // The English list is split on comma-space, for example "Phones, Tablets" into two parts; each
    // part is matched on its own and joined back with the same separator.
    QStringList parts = QString::fromStdString(english).split(QStringLiteral(", "));
    for (QString& part : parts)
        for (int k = 0; file && k < devicecatalogue::kCategoryCount; ++k) {
            // Category captions use kCategoryCount consecutive text ids starting at
            // kCategoryTextBase; the first text stored under TfrmMain for each key is compared
            // with the English part.
            const std::string key = textids::Key(devicecatalogue::kCategoryTextBase + k);
            const auto* texts = file->find("TfrmMain", key);
            // On a match the part takes the caption in the current language, and a part that
            // matches no caption stays as written.
            if (texts && !texts->empty() && QString::fromStdString(texts->front()) == part)
                part = QString::fromStdString(lang.GetTextOrDefault(key));
        }
    return parts.join(QStringLiteral(", "));
}

// ItemCaption gets the window's text lookup by id, so list captions follow the loaded language.
QString caption(const deviceformat::ListItem& item, const TfrmMain& window)
{
    return QString::fromStdString(deviceformat::ItemCaption(item, [&window](int id) { return window.Text(id); }));
}

QTreeWidgetItem* selectedNode(QTreeWidget* tree)
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    // Yields the first selected item, or null when nothing is selected.
    return selected.isEmpty() ? nullptr : selected.first();
}

int clampToSpin(const QSpinBox* box, int64_t value)
{
    // The 64-bit value is clamped to the box's own range before narrowing to int, so an estimate
    // above the maximum shows as the maximum instead of wrapping.
    return static_cast<int>(std::clamp<int64_t>(value, box->minimum(), box->maximum()));
}

}  // namespace

// The codes arriving here are those SelectDestination builds as kind * 256 + count, or read back
// from the destination combo's item data.
uint8_t TfrmMain::DestinationKindOf(uint16_t code) { return deviceformat::DestinationKindOf(code); }

uint8_t TfrmMain::DestinationFileCountOf(uint16_t code) { return deviceformat::DestinationFileCountOf(code); }

void TfrmMain::spDeviceTreeViewClick()
{
    // The pending flag is set before any early return, so even a click on a category or with no
    // profile records it.
    Catalogue.FTreeClickPending = true;
    QTreeWidgetItem* node = selectedNode(spDeviceTreeView);
    CVideoSettings* profile = SelectedProfile();
    // Category rows and clicks with no selected profile change nothing shown.
    if (!node || devicetree::IsCategory(node) || !profile) return;

    // An index outside the picture list shows no picture.
    DeviceImage->setPixmap(PictureAt(spPNGImageList1, node->data(0, devicetree::ImageRole).toInt()));
    DeviceName->setText(node->text(0));
    Description->setText(QString::fromStdString(profile->Description));
    CategoriesDescription->setText(shownCategories(siLangTLV1, profile->CategoriesDescription));

    {
        // Showing the profile's own size must not write it back.
        const QSignalBlocker detached(udFileSize1);
        cmbFileSize1->clear();
        SetComboIndexSilently(-1, cmbFileSize1);
        cmbDestinationDrive->clear();
        SetComboIndexSilently(-1, cmbDestinationDrive);

        // The destination entries depend on the profile's device; ownSize tells whether one of
        // them is a size the user types, which decides whether Label43 shows.
        const deviceformat::WriteOntoList writeOnto = deviceformat::WriteOntoItems(profile->Device);
        for (const deviceformat::ListItem& item : writeOnto.items)
            cmbDestinationDrive->addItem(caption(item, *this), item.code);
        Label43->setVisible(writeOnto.ownSize);
        // Only the low byte of DriveType and FilesCount forms the code; a match selects the entry
        // and runs cmbDestinationDriveClick, which fills the size list and writes kind and count
        // back.
        SelectDestination(static_cast<uint8_t>(profile->DriveType & 0xff),
                          static_cast<uint8_t>(profile->FilesCount & 0xff));

        cmbQuality->clear();
        // A negative quality gets one fixed entry (text 59); cmbQualityClick then returns early
        // because the combo holds a single item, so the profile's quality is left as it is.
        if (profile->Quality < 0) {
            cmbQuality->addItem(QString::fromStdString(Text(59)));
            SetComboIndexSilently(0, cmbQuality);
        } else {
            // Otherwise three levels are listed and the profile's Quality is taken as the index.
            for (int id : {60, 61, 62}) cmbQuality->addItem(QString::fromStdString(Text(id)));
            SetComboIndexSilently(profile->Quality, cmbQuality);
        }
        // Applies the shown quality and, when a source is open in an edition, refreshes the size
        // estimate.
        cmbQualityClick();

        if (Catalogue.FDeviceMode == -1) {
            // With FDeviceMode at -1 exactly one of the two size inputs shows: the spin box when
            // Label43 is not explicitly hidden, the capacity combo otherwise.
            udFileSize1->setVisible(!Label43->isHidden());
            cmbFileSize1->setVisible(Label43->isHidden());
        }
    }
    // Repaints the destination combo after its items were replaced.
    cmbDestinationDrive->update();
}

void TfrmMain::SelectDestination(uint8_t kind, uint8_t count)
{
    SelectDestinationByCode(static_cast<uint16_t>(kind * 256 + count));
}

void TfrmMain::SelectDestinationByCode(uint16_t code)
{
    std::vector<int32_t> codes;
    // Item data holds each entry's destination code; FindWriteOntoItem picks the index for the
    // wanted code.
    for (int i = 0; i < cmbDestinationDrive->count(); ++i) codes.push_back(cmbDestinationDrive->itemData(i).toInt());
    const int index = deviceformat::FindWriteOntoItem(codes, code);
    // No match, or an index outside the list, leaves the combo and the profile unchanged and runs
    // no handler.
    if (index < 0 || index >= cmbDestinationDrive->count()) return;
    SetComboIndexSilently(index, cmbDestinationDrive);
    cmbDestinationDriveClick();
}

void TfrmMain::cmbDestinationDriveClick()
{
    CVideoSettings* profile = SelectedProfile();
    // Nothing is done with no profile or no destination chosen.
    if (!profile || cmbDestinationDrive->currentIndex() < 0) return;
    const auto code = static_cast<uint16_t>(cmbDestinationDrive->currentData().toInt());
    const uint8_t kind = DestinationKindOf(code);
    const uint8_t count = DestinationFileCountOf(code);

    // The size list is emptied for every kind, so a kind other than the three handled leaves it
    // empty.
    cmbFileSize1->clear();
    SetComboIndexSilently(-1, cmbFileSize1);
    // For an own size the spin box shows the profile's FileSize; its change handler then stores
    // the clamped value back.
    if (kind == deviceformat::kOwnSize) {
        Label43->show();
        udFileSize1->setValue(clampToSpin(udFileSize1, profile->FileSize));
    } else if (kind == deviceformat::kMemoryCard || kind == deviceformat::kCompactDisc) {
        Label43->hide();
        // Memory cards and discs offer fixed capacities with a default entry from the list, and
        // cmbFileSize1Click stores the chosen capacity as the profile's FileSize.
        const deviceformat::CapacityList capacities = deviceformat::CapacityItems(kind);
        for (const deviceformat::ListItem& item : capacities.items)
            cmbFileSize1->addItem(caption(item, *this), item.code);
        cmbFileSize1->setCurrentIndex(capacities.selected);
        cmbFileSize1Click();
    }
    // Kind and file count are written for every destination after the size handling.
    profile->FilesCount = count;
    profile->DriveType = kind;
}

void TfrmMain::cmbFileSize1Click()
{
    CVideoSettings* profile = SelectedProfile();
    if (!profile || cmbFileSize1->currentIndex() < 0) return;
    // The item data of a capacity entry is the size stored in the profile.
    profile->FileSize = cmbFileSize1->currentData().toInt();
}

void TfrmMain::udFileSize1Change()
{
    // Every spin box change writes through unless signals are blocked, as they are while a profile
    // is being shown.
    if (CVideoSettings* profile = SelectedProfile()) profile->FileSize = udFileSize1->value();
}

void TfrmMain::cmbQualityClick()
{
    CVideoSettings* profile = SelectedProfile();
    // The single fixed-quality entry never writes a quality.
    if (cmbQuality->currentIndex() < 0 || cmbQuality->count() == 1 || !profile) return;
    profile->Quality = cmbQuality->currentIndex();
    // Outside an edition (negative FDeviceMode) or with no source path there is no estimate.
    if (Catalogue.FDeviceMode < 0) return;
    if (!Source.FSourcePath.empty()) EstimateOutputSize();
}

void TfrmMain::EstimateOutputSize()
{
    QTreeWidgetItem* node = selectedNode(spDeviceTreeView);
    // Only a device node that has a parent, with a source open, gets an estimate.
    if (!node || !node->parent() || !Source.FSource) return;
    double duration = 0;
    // The duration must be finite and positive; the cast drops its fraction, and d then serves
    // both the bitrate size and the reserve.
    if (FAILED(Source.FSource->get_videoDuration(&duration)) || !std::isfinite(duration) || duration <= 0) return;
    const auto d = static_cast<int64_t>(duration);
    int video = 0;
    double audio = 0;
    tPreset record;
    // The node's index among its siblings picks the row that CalcDeviceFormatByQuality resolves; a
    // failure leaves the spin box unchanged.
    if (!CalcDeviceFormatByQuality(node->parent()->indexOfChild(node), cmbQuality->currentIndex(), video, audio,
                                   record))
        return;
    // A negative video bitrate counts as zero before the unsigned cast.
    const int64_t size = ::FileSizeFromBitrate(static_cast<uint32_t>(std::max(video, 0)), audio, d);
    // An estimate under half a megabyte comes to none: the smallest size the box takes stands for
    // it, not whatever the box held for another source or a disc.
    udFileSize1->setValue(clampToSpin(udFileSize1, std::max<int64_t>(size, 0) + deviceformat::SizeReserveMegabytes(d)));
}

bool TfrmMain::CalcDeviceFormatByQuality(int childIndex, int quality, int& videoKbps, double& audioKbps,
                                         tPreset& record)
{
    QTreeWidgetItem* node = selectedNode(spDeviceTreeView);
    // The row is the childIndex-th sibling of the selected node; its PositionRole gives the index
    // into FPresets, and an index outside the list returns false with the outputs untouched.
    QTreeWidgetItem* row = node && node->parent() ? node->parent()->child(childIndex) : nullptr;
    const int position = row ? row->data(0, devicetree::PositionRole).toInt() : -1;
    if (position < 0 || position >= static_cast<int>(Catalogue.FPresets.size())) return false;
    CVideoSettings& profile = *Catalogue.FPresets[static_cast<size_t>(position)];
    // The tables are replaced on each call and hold raw pointers into the chosen profile's
    // Resolutions and PresetQuals arrays.
    Catalogue.FProfileTables = std::make_unique<TProfileTables>(
        TProfileTables{profile.Resolutions.data(), profile.ResolutionCount(), profile.PresetQuals.data()});
    // Source facts come from the open source's video format, audio bitrate and source object;
    // audio snapping goes through SnapAudioForSelection.
    const auto result = deviceformat::CalcDeviceFormatByQuality(
        profile, quality,
        conversionjob::ReadSourceFacts(Source.FSourceVideoFormat.get(), nullptr, Source.FSourceAudioBitrate,
                                       Source.FSource.get())
            .info,
        [this](double& kbps, bool ten, bool five) { SnapAudioForSelection(kbps, ten, five); });
    // A failed calculation leaves every output argument as it was.
    if (!result) return false;
    videoKbps = result->videoKbps;
    audioKbps = result->audioKbps;
    record = result->record;
    return true;
}

bool TfrmMain::CalcNodeDeviceFormatBySize(int childIndex, int quality, tPreset& record, int& height, int& width,
                                          double& audioKbps, int& videoKbps, uint32_t durationMs, int64_t totalBytes)
{
    QTreeWidgetItem* node = selectedNode(spDeviceTreeView);
    // The row and preset are resolved as in CalcDeviceFormatByQuality, from the selected node's
    // siblings.
    QTreeWidgetItem* row = node && node->parent() ? node->parent()->child(childIndex) : nullptr;
    const int position = row ? row->data(0, devicetree::PositionRole).toInt() : -1;
    if (position < 0 || position >= static_cast<int>(Catalogue.FPresets.size())) return false;
    return CalcDeviceFormatBySize(*Catalogue.FPresets[static_cast<size_t>(position)], quality, record, height, width,
                                  audioKbps, videoKbps, durationMs, totalBytes);
}

bool TfrmMain::CalcDeviceFormatBySize(CVideoSettings& profile, int quality, tPreset& record, int& height, int& width,
                                      double& audioKbps, int& videoKbps, uint32_t durationMs, int64_t totalBytes)
{
    // As in the quality path, the tables are rebuilt to point into this profile before the
    // calculation uses them.
    Catalogue.FProfileTables = std::make_unique<TProfileTables>(
        TProfileTables{profile.Resolutions.data(), profile.ResolutionCount(), profile.PresetQuals.data()});
    const auto result = deviceformat::CalcDeviceFormatBySize(
        profile, quality, totalBytes, durationMs,
        conversionjob::ReadSourceFacts(Source.FSourceVideoFormat.get(), nullptr, Source.FSourceAudioBitrate,
                                       Source.FSource.get())
            .info,
        [this](double& kbps, bool ten, bool five) { SnapAudioForSelection(kbps, ten, five); });
    // On failure no output is written; on success all five are.
    if (!result) return false;
    record = result->record;
    height = result->height;
    width = result->width;
    audioKbps = result->audioKbps;
    videoKbps = result->videoKbps;
    return true;
}

void TfrmMain::SnapAudioForSelection(double& kbps, bool ten, bool five)
{
    // With neither table the custom panel's current bitrate list is the one to snap to. Its
    // values are the entries' own numbers: their texts carry the user's decimal separator.
    SnapAudioBitrate(kbps, ten, five);
}
