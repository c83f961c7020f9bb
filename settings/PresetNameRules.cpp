/*
 * Runs a new preset name through the save dialog's checks and builds the name the dialog proposes.
 */
#include "settings/PresetNameRules.h"

#include "app/QorvelFiles.h"

namespace presetnames {

NameCheck CheckPresetName(const std::string& name, const std::string& reservedName,
                          std::span<const PresetListEntry> list, int catalogueCount, const std::string& presetsFolder)
{
    NameCheck check;
    if (name.empty()) {
        check.empty = true;
        return check;
    }
    // No return here, so a bad character and a taken name can both be reported.
    if (!QORVELUTILS::CheckFileName(name)) check.errors.push_back(kInvalidNameText);
    if (name == reservedName) {
        check.errors.push_back(kNameTakenText);
        return check;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // Only the first non-custom entry with this text counts. A match at or past catalogueCount
        // adds no error and leaves the name to the overwrite question.
        if (list[i].code == kCustomEntryCode || list[i].text != name) continue;
        if (static_cast<int64_t>(i) < catalogueCount) check.errors.push_back(kNameTakenText);
        break;
    }
    if (check.errors.empty() && QORVELUTILS::FileExists(presetsFolder + name + ".xml") != 0) check.askOverwrite = true;
    return check;
}

std::string ProposedName(int32_t counter) { return "My preset " + std::to_string(counter); }

}  // namespace presetnames
