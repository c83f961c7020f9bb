/*
 * Exercises the load-preset dialog against a temporary presets folder: which files it lists, which
 * profile GetSelectedSettings hands back for the current selection, and which files Remove
 * deletes. Presets are written with CVideoSettings::SavePreset, so the dialog reads real preset
 * files, and folderOf gives the folder path with the trailing "/" used for FPresetsFolder.
 */
#include "settings/TfrmLoadPreset.h"
#include "tests/support/TempDir.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tfrm_load_preset_gui_test {

namespace fs = std::filesystem;

// The bitrate lets a test tell two presets apart through VideoBitrate.
void savePreset(const fs::path& file, const std::string& name, int32_t bitrate = 900)
{
    fs::create_directories(file.parent_path());
    CVideoSettings profile;
    profile.Name = name;
    profile.VideoBitrate = bitrate;
    std::string error;
    ASSERT_TRUE(profile.SavePreset(file, &error)) << error;
}

// Column 0 texts in list order.
std::vector<std::string> rows(const TfrmLoadPreset& dialog)
{
    std::vector<std::string> names;
    for (int i = 0; i < dialog.lvPresets->topLevelItemCount(); ++i)
        names.push_back(dialog.lvPresets->topLevelItem(i)->text(0).toStdString());
    return names;
}

std::string folderOf(const testsupport::TempDir& dir) { return (dir / "Presets").string() + "/"; }

TEST(TfrmLoadPreset, EmptyOrMissingFolderHandsBackNothing)
{
    testsupport::TempDir dir;
    // First with the folder missing, then with it present but empty; both give no rows.
    for (bool create : {false, true}) {
        if (create) fs::create_directories(dir / "Presets");
        TfrmLoadPreset dialog;
        dialog.FPresetsFolder = folderOf(dir);
        dialog.show();
        EXPECT_EQ(dialog.lvPresets->topLevelItemCount(), 0);
        dialog.btnOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // OK with no rows still accepts, but no profile is handed back.
        EXPECT_EQ(dialog.GetSelectedSettings(-1), nullptr);
    }
}

TEST(TfrmLoadPreset, ListsUserPresetsAndHandsBackTheSelectedOne)
{
    testsupport::TempDir dir;
    savePreset(dir / "Presets" / "a.xml", "Alpha", 700);
    savePreset(dir / "Presets" / "b.xml", "Beta", 1200);
    // preset.xml is left out of the list though it is a valid preset, as is c.xml, which does not
    // parse.
    savePreset(dir / "Presets" / "preset.xml", "Catalogue");
    testsupport::writeFile(dir / "Presets" / "c.xml", "not xml at all");

    TfrmLoadPreset dialog;
    dialog.FPresetsFolder = folderOf(dir);
    dialog.show();
    EXPECT_EQ(rows(dialog), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_FALSE(dialog.lvPresets->topLevelItem(0)->text(1).isEmpty()) << "the Created column";
    // With -1 the profile of the selected row comes back; showing selects the first row.
    ASSERT_NE(dialog.GetSelectedSettings(-1), nullptr) << "the first row is selected on showing";
    EXPECT_EQ(dialog.GetSelectedSettings(-1)->Name, "Alpha");
    // With 0 it returns nullptr here, although row 0 is selected.
    EXPECT_EQ(dialog.GetSelectedSettings(0), nullptr);

    dialog.lvPresets->clearSelection();
    EXPECT_EQ(dialog.GetSelectedSettings(-1), nullptr);
    QTreeWidgetItem* beta = dialog.lvPresets->topLevelItem(1);
    beta->setSelected(true);
    EXPECT_EQ(dialog.GetSelectedSettings(-1)->VideoBitrate, 1200);

    // A double-click accepts the dialog and keeps the clicked row selected.
    emit dialog.lvPresets->itemDoubleClicked(beta, 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedSettings(-1)->Name, "Beta");
}

TEST(TfrmLoadPreset, RemoveDeletesTheListedFilesOnly)
{
    testsupport::TempDir dir;
    savePreset(dir / "Presets" / "one.xml", "One");
    // The row shows "Two" but was read from renamed.xml, which Remove must delete instead of
    // Two.xml.
    savePreset(dir / "Presets" / "renamed.xml", "Two");  // its Name differs from its file's
    savePreset(dir / "Presets" / "three.xml", "Three");
    testsupport::writeFile(dir / "Presets" / "Two.xml", "a file named after the listed Name");

    TfrmLoadPreset dialog;
    dialog.FPresetsFolder = folderOf(dir);
    dialog.show();
    ASSERT_EQ(rows(dialog), (std::vector<std::string>{"One", "Two", "Three"}));
    dialog.lvPresets->topLevelItem(0)->setSelected(true);
    dialog.lvPresets->topLevelItem(1)->setSelected(true);
    // Both selected rows go at once, and nothing stays selected afterwards.
    dialog.btnRemove->click();
    EXPECT_EQ(rows(dialog), std::vector<std::string>{"Three"});
    EXPECT_FALSE(fs::exists(dir / "Presets" / "one.xml"));
    EXPECT_FALSE(fs::exists(dir / "Presets" / "renamed.xml"));
    EXPECT_TRUE(fs::exists(dir / "Presets" / "Two.xml"));
    EXPECT_TRUE(fs::exists(dir / "Presets" / "three.xml"));
    EXPECT_EQ(dialog.GetSelectedSettings(-1), nullptr);

    dialog.lvPresets->topLevelItem(0)->setSelected(true);
    // After the removal the remaining row 0 maps to Three's profile, so rows and loaded profiles
    // shrink together.
    EXPECT_EQ(dialog.GetSelectedSettings(-1)->Name, "Three") << "rows and profiles stay paired";
}

}  // namespace tfrm_load_preset_gui_test
