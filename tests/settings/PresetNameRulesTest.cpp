#include "settings/PresetNameRules.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using presetnames::PresetListEntry;

constexpr int kInvalid = presetnames::kInvalidNameText;
constexpr int kTaken = presetnames::kNameTakenText;

TEST(PresetNameRules, NameChecksInOrder)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "Mine.xml", "<presets/>");
    testsupport::writeFile(dir / "Other.xml", "<presets/>");
    testsupport::writeFile(dir / "PSP.xml", "<presets/>");
    const std::string folder = dir.path().string() + "/";

    // Two built-in profiles, two user presets (one of them with the Device 255 that custom
    // settings carry), and the custom entry.
    const std::vector<PresetListEntry> list = {
        {"PSP", 1}, {"Zen:Vision", 10}, {"Mine", 5}, {"Ghost", 255}, {"Custom ...", presetnames::kCustomEntryCode},
    };
    struct Case {
        const char* name;
        std::vector<int> errors;
        bool askOverwrite;
    };
    const Case cases[] = {
        {"My preset 1", {}, false},
        {"a:b", {kInvalid}, false},
        {"a/b", {kInvalid}, false},
        {"..\\Mine", {kInvalid}, false},
        {"PSP", {kTaken}, false},                   // a built-in profile, even with a file of its name
        {"Zen:Vision", {kInvalid, kTaken}, false},  // both messages, in order
        {"Custom ...", {kTaken}, false},            // the reserved name
        {"Mine", {}, true},                         // a user preset: replace it?
        {"Ghost", {}, false},                       // listed, but its file is gone
        {"Other", {}, true},                        // a file that is not listed
        {"mine", {}, false},                        // names are compared exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const presetnames::NameCheck check = presetnames::CheckPresetName(c.name, "Custom ...", list, 2, folder);
        EXPECT_FALSE(check.empty);
        EXPECT_EQ(check.errors, c.errors);
        EXPECT_EQ(check.askOverwrite, c.askOverwrite);
        EXPECT_EQ(check.refused(), !c.errors.empty());
    }

    const presetnames::NameCheck empty = presetnames::CheckPresetName("", "Custom ...", list, 2, folder);
    EXPECT_TRUE(empty.empty);
    EXPECT_TRUE(empty.refused());
    EXPECT_TRUE(empty.errors.empty());
}

TEST(PresetNameRules, TheCustomEntryIsKnownByItsCodeInEveryLanguage)
{
    testsupport::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    const std::string reserved = "Пользовательский ...";
    // The custom entry's text in the current language, and a built-in profile that happens to be
    // called "Custom ...": only the code tells them apart.
    const std::vector<PresetListEntry> list = {{"Custom ...", 3}, {reserved, presetnames::kCustomEntryCode}};
    EXPECT_EQ(presetnames::CheckPresetName("Custom ...", reserved, list, 1, folder).errors, std::vector<int>{kTaken});
    EXPECT_EQ(presetnames::CheckPresetName(reserved, reserved, list, 1, folder).errors, std::vector<int>{kTaken});

    // Wherever the custom entry stands, it is never taken for a built-in profile.
    const std::vector<PresetListEntry> customFirst = {{"Settings", presetnames::kCustomEntryCode}, {"PSP", 1}};
    EXPECT_TRUE(presetnames::CheckPresetName("Settings", reserved, customFirst, 2, folder).errors.empty());
}

TEST(PresetNameRules, ProposedNamesCount)
{
    EXPECT_EQ(presetnames::ProposedName(1), "My preset 1");
    EXPECT_EQ(presetnames::ProposedName(12), "My preset 12");
}

}  // namespace
