// The device catalogue, its usage counters and the device tree.
#include "wizard/TfrmMain.h"

#include "settings/CVideoSettings.h"
#include "wizard/device/DeviceCatalogue.h"
#include "wizard/device/DevicePictures.h"
#include "wizard/device/DeviceTreeDelegate.h"
#include "wizard/device/UsageCounters.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

using devicecatalogue::kAllProfilesCategory;
using devicecatalogue::kCategoryCount;
using devicecatalogue::kMostUsedCategory;

// The row keeps the profile's index in FPresets under PositionRole, which SelectedProfile reads
// back, and its picture index under ImageRole, which the delegate draws from.
QTreeWidgetItem* addDeviceRow(QTreeWidgetItem* category, const CVideoSettings& profile, int32_t position)
{
    auto* row = new QTreeWidgetItem(category, {QString::fromStdString(profile.Name)});
    row->setData(0, devicetree::PositionRole, position);
    row->setData(0, devicetree::ImageRole, profile.ImageIndex);
    return row;
}

}  // namespace

void TfrmMain::LoadCategoryCaptions()
{
    // The pictures are read from disk only on the first call; later calls keep the loaded lists.
    // Both plus-minus lists get the same pictures.
    if (spPNGImageList1.isEmpty()) {
        DevicePictureLists pictures = LoadDevicePictures();
        spPNGImageList1 = pictures.large;
        spDeviceImageList = pictures.small;
        PlusMinusImageList = pictures.plusMinus;
        spPlusMinusImageList = pictures.plusMinus;
    }
    // Creates a row for every category, including category 0, which FillDeviceTreeView deletes
    // when it has no rows to show. Caption k has text id kCategoryTextBase + k.
    for (int k = 0; k < kCategoryCount; ++k)
        spDeviceTreeView->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(Text(devicecatalogue::kCategoryTextBase + k))}));

    // The tree draws its own rows, keeps the selection on devices and opens the category of the
    // row that becomes current, closing the others.
    spDeviceTreeView->setRootIsDecorated(false);
    spDeviceTreeView->setIndentation(23);
    spDeviceTreeView->setUniformRowHeights(true);
    spDeviceTreeView->setExpandsOnDoubleClick(false);
    spDeviceTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows end 6 px inside the panel's width: for a 270 px panel, at x 264.
    spDeviceTreeView->setItemDelegate(new DeviceTreeDelegate(spDeviceTreeView, &spDeviceImageList, &PlusMinusImageList,
                                                             [this] { return spDevicePanel->width() - 6; }));
    // The guard makes itself a child of the tree, so nothing here has to keep or free it.
    new DeviceTreeGuard(
        spDeviceTreeView,
        [](const QTreeWidgetItem* from, const QTreeWidgetItem* to) { return devicetree::MayMove(from, to); },
        [this](QTreeWidgetItem* current) { AutoExpandCategory(current); }, [this] { spDeviceTreeViewClick(); });

    // The size per file of a device: whole megabytes up to what one output may hold.
    udFileSize1->setRange(1, 8000);
    udFileSize1->setValue(700);
}

int TfrmMain::GetPresetCount(const std::string& path) { return devicecatalogue::GetPresetCount(path); }

void TfrmMain::LoadDeviceProfiles()
{
    int32_t dropped = 0;
    // Profiles the loader drops are subtracted, so FPresetCount matches the loaded list that the
    // counters are compared against.
    Catalogue.FPresets = devicecatalogue::LoadDeviceProfiles(Catalogue.FPresetsFile, Catalogue.FPresetCount,
                                                             Run.FProcessorCount, &dropped);
    Catalogue.FPresetCount -= dropped;
}

void TfrmMain::FillPresetList()
{
    cmbVideoPreset->clear();
    // The counters are reloaded when there are none or their number differs from the profile
    // count, for example after a catalogue with another number of profiles.
    if (static_cast<int>(Catalogue.FUsageCounters.size()) != Catalogue.FPresetCount ||
        Catalogue.FUsageCounters.empty()) {
        // A counter file that cannot be written keeps its counts in memory for this run.
        UsageCounters counters;
        counters.Load(Catalogue.FDevicesIniPath, Catalogue.FPresetCount);
        Catalogue.FUsageCounters = counters.Lines();
    }
    FillDeviceTreeView(true);

    std::vector<int32_t> all(Catalogue.FPresets.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
    // The list takes the tree's name order, so item i and child i of the all-profiles category
    // always show the same profile.
    for (int32_t position : devicecatalogue::InNameOrder(Catalogue.FPresets, std::move(all))) {
        const CVideoSettings& profile = *Catalogue.FPresets[static_cast<size_t>(position)];
        // Each item carries the profile's Device read as a signed byte, so a Device of 200 is
        // stored as -56.
        cmbVideoPreset->addItem(QString::fromStdString(profile.Name),
                                static_cast<int>(static_cast<int8_t>(profile.Device)));
    }
}

int32_t TfrmMain::MaxUsageCountBelow(int32_t limit)
{
    return UsageCounters::FromLines(Catalogue.FUsageCounters).MaxUsageCountBelow(limit);
}

QTreeWidgetItem* TfrmMain::CategoryNode(int category)
{
    if (category < 0 || category >= kCategoryCount) return nullptr;
    if (category == kMostUsedCategory && !Catalogue.FHasMostUsedCategory) return nullptr;
    // Without the most-used category every top-level row moves up one place, so category k sits at
    // row k - 1.
    const int top = Catalogue.FHasMostUsedCategory ? category : category - 1;
    return spDeviceTreeView->topLevelItem(top);
}

void TfrmMain::FillDeviceTreeView(bool full)
{
    // A partial fill only appends rows for the profiles past the all-profiles category's current
    // child count, in load order. For example, 30 children and 32 profiles adds positions 30 and
    // 31. It also sets ProcessorCount on those new profiles only.
    if (!full) {
        QTreeWidgetItem* all = CategoryNode(kAllProfilesCategory);
        if (!all) return;
        for (size_t j = static_cast<size_t>(all->childCount()); j < Catalogue.FPresets.size(); ++j) {
            Catalogue.FPresets[j]->ProcessorCount = static_cast<int16_t>(Run.FProcessorCount);
            addDeviceRow(all, *Catalogue.FPresets[j], static_cast<int32_t>(j));
        }
        return;
    }

    const std::vector<bool> mostUsed = UsageCounters::FromLines(Catalogue.FUsageCounters).FlagMostUsed();
    const devicecatalogue::TreeLayout layout = devicecatalogue::BuildTreeLayout(Catalogue.FPresets, mostUsed);
    // Category 0 is created with the others and removed when nothing has been converted yet.
    const bool rowZeroPresent = spDeviceTreeView->topLevelItemCount() == kCategoryCount;
    if (!layout.hasMostUsed && rowZeroPresent) delete spDeviceTreeView->takeTopLevelItem(0);
    Catalogue.FHasMostUsedCategory = layout.hasMostUsed && rowZeroPresent;
    for (const auto& profile : Catalogue.FPresets) profile->ProcessorCount = static_cast<int16_t>(Run.FProcessorCount);

    int absolute = 0;
    for (int k = 0; k < kCategoryCount; ++k) {
        QTreeWidgetItem* category = CategoryNode(k);
        if (!category) continue;
        // Each full fill rebuilds every category's children from the layout, so rows never pile up
        // across fills.
        qDeleteAll(category->takeChildren());
        for (int32_t position : layout.rows[static_cast<size_t>(k)])
            addDeviceRow(category, *Catalogue.FPresets[static_cast<size_t>(position)], position);
        // FPresetsNodeIndex counts the rows above the all-profiles category when every category is
        // open: each category row plus its children. For example, one category of 3 devices above
        // it gives 4.
        if (k == kAllProfilesCategory) Catalogue.FPresetsNodeIndex = absolute;
        absolute += 1 + category->childCount();
    }
}

bool TfrmMain::HasSelectedChild(QTreeWidgetItem* node) { return devicetree::HasSelectedChild(node); }

CVideoSettings* TfrmMain::SelectedProfile()
{
    const QList<QTreeWidgetItem*> selected = spDeviceTreeView->selectedItems();
    QTreeWidgetItem* node = selected.isEmpty() ? nullptr : selected.first();
    // No selection, a category row, or a position outside FPresets all give null.
    if (!node || devicetree::IsCategory(node)) return nullptr;
    const int position = node->data(0, devicetree::PositionRole).toInt();
    if (position < 0 || position >= static_cast<int>(Catalogue.FPresets.size())) return nullptr;
    return Catalogue.FPresets[static_cast<size_t>(position)].get();
}

void TfrmMain::SelectDeviceRow(QTreeWidgetItem* node)
{
    if (!node) return;
    // setCurrentItem passes through the guard, so a refused move is reverted and an accepted one
    // opens its category.
    spDeviceTreeView->setCurrentItem(node);
    spDeviceTreeView->scrollToItem(node);
}

void TfrmMain::AutoExpandCategory(QTreeWidgetItem* current)
{
    // The category of the current row is the only one open, whoever made the row current.
    QTreeWidgetItem* category = devicetree::IsCategory(current) ? current : current ? current->parent() : nullptr;
    if (!category) return;
    for (int t = 0; t < spDeviceTreeView->topLevelItemCount(); ++t)
        if (spDeviceTreeView->topLevelItem(t) != category) spDeviceTreeView->topLevelItem(t)->setExpanded(false);
    category->setExpanded(true);
}

bool TfrmMain::spDeviceTreeViewChanging(QTreeWidgetItem* node)
{
    return devicetree::MayMove(spDeviceTreeView->currentItem(), node);
}

void TfrmMain::spDeviceTreeViewCustomDrawItem()
{
    // The rows are drawn by the tree's delegate (DeviceTreeDelegate).
    spDeviceTreeView->viewport()->update();
}

void TfrmMain::spDeviceTreeViewExpanding(QTreeWidgetItem* node)
{
    // This acts only on the current category while a click is pending. It selects the category's
    // first device, runs the click handler and clears the flag. An empty category leaves the flag
    // set.
    if (!node || node != spDeviceTreeView->currentItem() || !Catalogue.FTreeClickPending) return;
    if (node->childCount() == 0) return;
    SelectDeviceRow(node->child(0));
    spDeviceTreeViewClick();
    Catalogue.FTreeClickPending = false;
}

bool TfrmMain::spDeviceTreeViewKeyDown(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    const QList<QTreeWidgetItem*> selected = spDeviceTreeView->selectedItems();
    QTreeWidgetItem* node = selected.isEmpty() ? nullptr : selected.first();
    if (!node || devicetree::IsCategory(node)) return false;
    QTreeWidgetItem* category = node->parent();
    const int index = category->indexOfChild(node);
    const int top = spDeviceTreeView->indexOfTopLevelItem(category);
    // Up on a category's first device, or down on its last, jumps over empty categories to the
    // nearest category that has devices. In both directions the first device of that category is
    // selected, and true keeps the tree's own key handling out.
    if (key == Qt::Key_Up && index == 0) {
        // Past a category without devices to the nearest one above that has some.
        for (int t = top - 1; t >= 0; --t)
            if (QTreeWidgetItem* c = spDeviceTreeView->topLevelItem(t); c->childCount() > 0) {
                SelectDeviceRow(c->child(0));
                break;
            }
        return true;
    }
    if (key == Qt::Key_Down && index == category->childCount() - 1) {
        for (int t = top + 1; t < spDeviceTreeView->topLevelItemCount(); ++t)
            if (QTreeWidgetItem* c = spDeviceTreeView->topLevelItem(t); c->childCount() > 0) {
                SelectDeviceRow(c->child(0));
                break;
            }
        return true;
    }
    // Inside a category the tree moves the selection itself.
    return false;
}

bool TfrmMain::spDeviceTreeViewKeyUp(int key)
{
    // The arrow key's release applies the new device through the click handler and clears any
    // pending click.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        spDeviceTreeViewClick();
        Catalogue.FTreeClickPending = false;
    }
    return false;
}

int8_t TfrmMain::GetEditionProfileId()
{
    return static_cast<int8_t>(devicecatalogue::GetEditionProfileId(Catalogue.FDeviceMode));
}

void TfrmMain::SelectEditionProfile()
{
    // By the profile's own position, so a catalogue with a profile left out still finds it.
    const int32_t position =
        devicecatalogue::BuiltInPositionOfProfile(Catalogue.FPresets, Catalogue.FPresetCount, GetEditionProfileId());
    // The profile is looked up by name among the all-profiles category's rows; with duplicate
    // names the first row wins.
    QTreeWidgetItem* all = CategoryNode(kAllProfilesCategory);
    if (position < 0 || !all) return;
    const QString name = QString::fromStdString(Catalogue.FPresets[static_cast<size_t>(position)]->Name);
    for (int i = 0; i < all->childCount(); ++i)
        if (all->child(i)->text(0) == name) {
            SelectDeviceRow(all->child(i));
            return;
        }
}

int TfrmMain::FindEditionDevice(int8_t edition)
{
    const std::string_view model = devicecatalogue::EditionModelName(edition);
    const QList<QTreeWidgetItem*> selected = spDeviceTreeView->selectedItems();
    // A selected category has no parent, so with no selection or a category selected the result is
    // -1.
    QTreeWidgetItem* parent = selected.isEmpty() ? nullptr : selected.first()->parent();
    if (model.empty() || !parent) return -1;
    std::vector<std::string> names;
    for (int i = 0; i < parent->childCount(); ++i) {
        // Rows with a position outside FPresets get an empty name, so the names stay aligned with
        // the child indexes FindModel returns.
        const int position = parent->child(i)->data(0, devicetree::PositionRole).toInt();
        names.push_back(position >= 0 && position < static_cast<int>(Catalogue.FPresets.size())
                            ? Catalogue.FPresets[static_cast<size_t>(position)]->Name
                            : std::string());
    }
    return devicecatalogue::FindModel(names, model);
}

void TfrmMain::SelectEditionDevice()
{
    const int i = FindEditionDevice(Catalogue.FDeviceMode);
    const QList<QTreeWidgetItem*> selected = spDeviceTreeView->selectedItems();
    QTreeWidgetItem* parent = selected.isEmpty() ? nullptr : selected.first()->parent();
    QTreeWidgetItem* all = CategoryNode(kAllProfilesCategory);
    // The index found in the selected row's category is used as a child index of the all-profiles
    // category, so it is checked against both child counts.
    if (i < 0 || !parent || !all || i >= parent->childCount() || i >= all->childCount()) return;
    SelectDeviceRow(all->child(i));
    // The quality is set to item 1 through SetComboIndexSilently, and the quality handler is then
    // called directly.
    SetComboIndexSilently(1, cmbQuality);
    cmbQualityClick();
}
