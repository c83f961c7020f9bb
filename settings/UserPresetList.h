#pragma once

#include "settings/CVideoSettings.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The user presets of the presets folder, as the load-preset dialog lists them: every ".xml"
// file that reads as a user preset, each with the profile read from it. Owns the profiles.
class UserPresetList {
public:
    struct Entry {
        std::filesystem::path file;  // the file the profile was read from
        std::unique_ptr<CVideoSettings> profile;
        std::chrono::system_clock::time_point modified;
    };

    // The device catalogue's file name, which is never a user preset.
    static constexpr const char* kCatalogueFileName = "preset.xml";

    // Lists the files of `folder` whose names end in ".xml" (in any letter case) in name order,
    // leaving out folders, the catalogue file and files that do not read as a user preset.
    // A missing or unreadable folder gives an empty list.
    void Fill(const std::filesystem::path& folder);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& operator[](size_t index) const { return entries_[index]; }

    // Deletes the entry's own file, the one it was read from (a link, not what it points to),
    // and drops the entry; false, with the entry dropped all the same, when the file could not
    // be deleted.
    bool Remove(size_t index);

private:
    std::vector<Entry> entries_;
};
