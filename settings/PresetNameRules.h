#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The checks a new user preset's name goes through before the main window writes the file.
namespace presetnames {

// One entry of the main window's preset list: its text and its code, the profile's Device for
// a profile, kCustomEntryCode for the entry of the custom settings.
struct PresetListEntry {
    std::string text;
    int32_t code = 0;
};
// Outside the byte range of Device, so no profile's entry can be taken for the custom one
// (user presets often carry Device 255), and independent of the language of its text.
inline constexpr int32_t kCustomEntryCode = 0x100;

// The messages of the save dialog, by their text ids.
inline constexpr int kInvalidNameText = 158;   // a character a file name cannot hold
inline constexpr int kNameTakenText = 159;     // the reserved name or a built-in profile's
inline constexpr int kReservedNameText = 160;  // the custom entry's own text
inline constexpr int kOverwriteText = 161;     // a user preset of that name exists
inline constexpr int kDescriptionText = 162;   // the proposed description

struct NameCheck {
    bool empty = false;         // nothing to check: the dialog stays open without a word
    std::vector<int> errors;    // the error messages to show, in order
    bool askOverwrite = false;  // acceptable only if the user agrees to replace the file
    bool refused() const { return empty || !errors.empty(); }
};

// Checks `name` against the characters a file name cannot hold, the reserved name (the custom
// entry's text in the current language), the built-in profiles (the first `catalogueCount`
// entries of `list`; the custom entry is never compared) and the preset files already in
// `presetsFolder` (with its trailing "/"). Every failing check adds its message.
NameCheck CheckPresetName(const std::string& name, const std::string& reservedName,
                          std::span<const PresetListEntry> list, int catalogueCount, const std::string& presetsFolder);

// The name the save dialog proposes: "My preset " and the number.
std::string ProposedName(int32_t counter);

}  // namespace presetnames
