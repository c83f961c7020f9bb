/*
 * Tests UserPresetList on real files in a temporary folder: Fill lists the readable presets of one
 * folder, and Remove deletes exactly the file an entry came from, whatever name the preset inside
 * carries. Presets come from CVideoSettings::SavePreset, and hand-written files supply damaged or
 * incomplete XML.
 */
#include "settings/UserPresetList.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace user_preset_list_test {

namespace fs = std::filesystem;

void savePreset(const fs::path& file, const std::string& name)
{
    // Parent folders are made first, so folder.xml/inner.xml makes a directory named folder.xml.
    fs::create_directories(file.parent_path());
    CVideoSettings profile;
    profile.Name = name;
    std::string error;
    ASSERT_TRUE(profile.SavePreset(file, &error)) << error;
}

std::vector<std::string> namesOf(const UserPresetList& list)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) names.push_back(list[i].profile->Name);
    return names;
}

TEST(UserPresetList, ListsReadablePresetsOnly)
{
    testsupport::TempDir dir;
    savePreset(dir / "b.xml", "Beta");
    savePreset(dir / "A.XML", "Alpha");
    // The test expects Preset.xml to be listed and preset.xml left out, and A.XML to be listed, so
    // the extension matches in any case.
    savePreset(dir / "Preset.xml", "Not the catalogue");
    savePreset(dir / "preset.xml", "The catalogue's name");
    savePreset(dir / "preset.txt", "Not xml");
    // Neither the .xml-named directory nor the file inside it is listed.
    savePreset(dir / "folder.xml" / "inner.xml", "In a folder");
    testsupport::writeFile(dir / "damaged.xml", "<presets><preset uid=\"1\"><Device>");
    testsupport::writeFile(dir / "no-audio.xml", "<presets><preset uid=\"1\"><VideoSettings/></preset></presets>");
    testsupport::writeFile(
        dir / "bad-number.xml",
        "<presets><preset uid=\"x\"><AudioSettings><Type>one</Type></AudioSettings></preset></presets>");
    testsupport::writeFile(dir / "empty.xml", "");
    testsupport::writeFile(dir / ".xml", "<presets/>");

    UserPresetList list;
    list.Fill(dir.path());
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"Alpha", "Beta", "Not the catalogue"}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].file, dir / "A.XML");
    EXPECT_EQ(list[0].profile->ImageIndex, 5);
    // The difference is compared as an absolute value, so a write time slightly ahead of now still
    // passes.
    const auto age = std::chrono::system_clock::now() - list[0].modified;
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5)) << "the file's write time";

    // The earlier three entries go too: Fill replaces the list rather than adding to it.
    list.Fill(dir / "missing");
    EXPECT_TRUE(list.empty());
}

TEST(UserPresetList, RemoveDeletesExactlyTheListedFile)
{
    testsupport::TempDir dir;
    const fs::path presets = dir / "Presets";
    // Names inside the files that differ from the file names, one pointing out of the folder.
    savePreset(presets / "listed.xml", "victim");
    savePreset(presets / "escape.xml", "../outside");
    savePreset(presets / "victim.xml", "Victim's own");
    savePreset(dir / "outside.xml", "Outside");

    UserPresetList list;
    list.Fill(presets);
    ASSERT_EQ(namesOf(list), (std::vector<std::string>{"../outside", "victim", "Victim's own"}));
    // Index 1 is listed.xml, whose preset is named victim, and after that index 0 is escape.xml,
    // named ../outside; neither name may steer which file is deleted.
    EXPECT_TRUE(list.Remove(1));
    EXPECT_TRUE(list.Remove(0));
    EXPECT_FALSE(fs::exists(presets / "listed.xml"));
    EXPECT_FALSE(fs::exists(presets / "escape.xml"));
    EXPECT_TRUE(fs::exists(presets / "victim.xml"));
    EXPECT_TRUE(fs::exists(dir / "outside.xml"));
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"Victim's own"});

    // A file that went meanwhile: the entry goes all the same.
    fs::remove(presets / "victim.xml");
    // The file is already gone, so Remove reports false yet still drops the entry; on an empty
    // list it reports false too.
    EXPECT_FALSE(list.Remove(0));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.Remove(0));
}

TEST(UserPresetList, RemoveTakesALinkNotItsTarget)
{
    testsupport::TempDir dir;
    savePreset(dir / "target" / "kept.xml", "Kept");
    fs::create_directories(dir / "Presets");
    fs::create_symlink(dir / "target" / "kept.xml", dir / "Presets" / "link.xml");

    UserPresetList list;
    list.Fill(dir / "Presets");
    ASSERT_EQ(namesOf(list), std::vector<std::string>{"Kept"});
    EXPECT_TRUE(list.Remove(0));
    // symlink_status checks the link itself, where plain exists would follow it to the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "Presets" / "link.xml")));
    EXPECT_TRUE(fs::exists(dir / "target" / "kept.xml"));
}

}  // namespace user_preset_list_test
