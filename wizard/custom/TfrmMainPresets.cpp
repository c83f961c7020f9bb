// User presets: saving the custom settings as a preset, loading one, and taking one out of the
// catalogue again.
#include "wizard/TfrmMain.h"

#include "app/PersistedNames.h"
#include "app/QorvelStrings.h"
#include "app/WorkFolder.h"
#include "settings/CVideoSettings.h"
#include "settings/PresetNameRules.h"
#include "settings/TfrmLoadPreset.h"
#include "settings/TfrmSavePreset.h"
#include "wizard/device/DeviceCatalogue.h"
#include "wizard/device/DeviceTreeDelegate.h"
#include "wizard/ProgramForms.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <system_error>

namespace {

// The object of an item a Load adds, compared with nothing but the custom entry's.
constexpr int kLoadedPresetCode = 5;

// The message for a preset file that could not be written; "%1" stands for the preset's name.
constexpr int kPresetNotSavedText = 435;
constexpr const char* kPresetNotSavedPattern = "The preset \"%1\" could not be saved.";

}  // namespace

std::string TfrmMain::UserPresetsFolder()
{
    return WorkFolderPath() + std::string(persisted::file::UserPresetsFolder) + "/";
}

int TfrmMain::ListIndexOfPosition(int position)
{
    // A built-in profile's list item is found through the all-profiles category, which the
    // list mirrors; a user preset stands at its own position in both.
    if (QTreeWidgetItem* all = CategoryNode(devicecatalogue::kAllProfilesCategory))
        for (int i = 0; i < all->childCount(); ++i)
            if (all->child(i)->data(0, devicetree::PositionRole).toInt() == position) return i;
    return position;
}

void TfrmMain::btnSavePresetClick()
{
    if (!frmSavePreset || !Catalogue.FCustomSettings) return;
    const std::string folder = UserPresetsFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    frmSavePreset->FPresetsFolder = folder;
    frmSavePreset->FCatalogueCount = Catalogue.FPresetCount;
    frmSavePreset->FPresetList.clear();
    for (int i = 0; i < cmbVideoPreset->count(); ++i)
        frmSavePreset->FPresetList.push_back(
            {cmbVideoPreset->itemText(i).toStdString(), i < static_cast<int>(Catalogue.FPresets.size())
                                                            ? cmbVideoPreset->itemData(i).toInt()
                                                            : presetnames::kCustomEntryCode});
    if (frmSavePreset->exec() != QDialog::Accepted) return;

    const std::string name = frmSavePreset->FPresetName;
    auto preset = std::make_unique<CVideoSettings>();
    preset->Assign(*Catalogue.FCustomSettings, false);
    preset->Name = name;
    preset->ImageIndex = devicecatalogue::kUserPresetImage;
    preset->Description = frmSavePreset->PresetDescription();
    preset->CategoriesDescription = Texts[FIds136];
    std::string error;
    if (!preset->SavePreset(folder + name + ".xml", &error)) {
        // Nothing joins the catalogue that would be gone at the next Load.
        ShowMessage(QORVELUTILS::FormatString(Text(kPresetNotSavedText, kPresetNotSavedPattern), name) + "\n" + error,
                    mtError, TMsgDlgButtons{mbOK});
        return;
    }
    preset->Categories.emplace_back(devicecatalogue::kUserPresetCategory);

    int index = -1;
    for (size_t i = static_cast<size_t>(std::max(Catalogue.FPresetCount, 0)); i < Catalogue.FPresets.size(); ++i)
        if (Catalogue.FPresets[i]->Name == name) {
            index = static_cast<int>(i);
            Catalogue.FPresets[i] = std::move(preset);
            break;
        }
    if (index < 0) {
        index = static_cast<int>(Catalogue.FPresets.size());
        Catalogue.FPresets.push_back(std::move(preset));
        // In front of the custom entry, which stays last.
        cmbVideoPreset->insertItem(index, QString::fromStdString(name), 0);
    }
    SetComboIndexSilently(index, cmbVideoPreset);
    FillDeviceTreeView(false);
    cmbVideoPresetClick();
    btnDeletePreset->setEnabled(true);
    btnSavePreset->setEnabled(false);
}

void TfrmMain::btnLoadPresetClick()
{
    auto dialog = std::make_unique<TfrmLoadPreset>(this);
    dialog->FPresetsFolder = UserPresetsFolder();
    if (dialog->exec() != QDialog::Accepted) return;
    const CVideoSettings* chosen = dialog->GetSelectedSettings(-1);
    if (!chosen) return;

    auto preset = std::make_unique<CVideoSettings>();
    preset->Assign(*chosen, false);
    preset->ImageIndex = chosen->ImageIndex;
    int index = -1;
    for (size_t i = 0; i < Catalogue.FPresets.size(); ++i)
        if (Catalogue.FPresets[i]->Name == preset->Name) {
            index = ListIndexOfPosition(static_cast<int>(i));
            break;
        }
    if (index < 0) {
        preset->Categories.emplace_back(devicecatalogue::kUserPresetCategory);
        index = static_cast<int>(Catalogue.FPresets.size());
        // In front of the custom entry when there is one, else at the end: either way at the
        // preset's catalogue position.
        cmbVideoPreset->insertItem(index, QString::fromStdString(preset->Name), kLoadedPresetCode);
        Catalogue.FPresets.push_back(std::move(preset));
    }
    FillDeviceTreeView(false);
    SetComboIndexSilently(index, cmbVideoPreset);
    cmbVideoPresetClick();
}

void TfrmMain::btnDeletePresetClick()
{
    const int index = cmbVideoPreset->currentIndex();
    // Only a user preset goes: never a built-in profile, never the custom entry.
    if (index < Catalogue.FPresetCount || index >= static_cast<int>(Catalogue.FPresets.size())) return;
    Catalogue.FPresets.erase(Catalogue.FPresets.begin() + index);

    QTreeWidgetItem* all = CategoryNode(devicecatalogue::kAllProfilesCategory);
    if (all && all->childCount() > index) delete all->takeChild(index);
    // Every row behind the removed profile points one position earlier now.
    for (int t = 0; t < spDeviceTreeView->topLevelItemCount(); ++t) {
        QTreeWidgetItem* category = spDeviceTreeView->topLevelItem(t);
        for (int c = 0; c < category->childCount(); ++c) {
            QTreeWidgetItem* row = category->child(c);
            const int position = row->data(0, devicetree::PositionRole).toInt();
            if (position > index) row->setData(0, devicetree::PositionRole, position - 1);
        }
    }
    cmbVideoPreset->removeItem(index);
    SetComboIndexSilently(0, cmbVideoPreset);
    cmbVideoPresetClick();
}
