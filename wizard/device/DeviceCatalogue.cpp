/*
 * Turns the profile catalogue file into an ordered list of loaded profiles and derives from it
 * what the device step shows, without touching widgets. LoadDeviceProfiles fills the catalogue;
 * BuildTreeLayout groups catalogue positions by category and sorts each category's rows through
 * InNameOrder and NameLess. The edition table maps a device mode to a profile id and a model text,
 * which BuiltInPositionOfProfile and FindModel use to locate the matching built-in position or
 * device row. Every result is a catalogue index, so it holds only while the catalogue is
 * unchanged.
 */
#include "wizard/device/DeviceCatalogue.h"

#include "settings/CVideoSettings.h"

#include <algorithm>

namespace devicecatalogue {

namespace {

struct Edition {
    int mode;
    int profileId;
    std::string_view model;
};

constexpr Edition kEditions[] = {
    {1, 19, "Apple iPod Classic"},
    {2, 1, "Sony PSP Handheld"},
    {5, 10, "Creative Zen"},
    {6, 9, "Archos 404"},
    {7, 12, "BlackBerry 81xx Series (Pearl)"},
    {8, 14, "Sony PlayStation 3"},
    {9, 15, "Microsoft Xbox 360"},
};

// Linear search of the edition table; an unknown mode gives nullptr, which both edition lookups
// turn into -1 or an empty view.
const Edition* editionOf(int mode)
{
    for (const Edition& e : kEditions)
        if (e.mode == mode) return &e;
    return nullptr;
}

// Folds only ASCII capitals, so any byte outside 'A'..'Z' compares as it is.
char folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int32_t GetPresetCount(const std::filesystem::path& presetsFile)
{
    return CVideoSettings::CountCatalogueProfiles(presetsFile);
}

Catalogue LoadDeviceProfiles(const std::filesystem::path& presetsFile, int32_t presetCount, int32_t processorCount,
                             int32_t* dropped)
{
    Catalogue catalogue;
    // Counts the profiles that fail to load as well as those whose Use is false.
    int32_t left = 0;
    for (int32_t i = 0; i < presetCount; ++i) {
        auto profile = std::make_unique<CVideoSettings>();
        profile->ProcessorCount = static_cast<int16_t>(processorCount);
        if (profile->LoadPresetFromFile(presetsFile, i) && profile->Use) catalogue.push_back(std::move(profile));
        else ++left;
    }
    if (dropped) *dropped = left;
    return catalogue;
}

bool InCategory(const CVideoSettings& profile, int category)
{
    // Categories hold decimal text, so a user preset's "-1" never matches any category from 0 to
    // 11.
    const std::string text = std::to_string(category);
    return std::find(profile.Categories.begin(), profile.Categories.end(), text) != profile.Categories.end();
}

bool NameLess(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = folded(a[i]), y = folded(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    // A name that is a folded prefix of the other sorts first, e.g. "Zen" before "zen 2".
    if (a.size() != b.size()) return a.size() < b.size();
    // Same folded text and length: the byte compare decides, so "ABC" comes before "abc" because
    // 'A' is below 'a'.
    return a < b;
}

std::vector<int32_t> InNameOrder(const Catalogue& catalogue, std::vector<int32_t> positions)
{
    // Stable, so profiles whose names compare equal keep their catalogue order.
    std::stable_sort(positions.begin(), positions.end(), [&](int32_t x, int32_t y) {
        return NameLess(catalogue[static_cast<size_t>(x)]->Name, catalogue[static_cast<size_t>(y)]->Name);
    });
    return positions;
}

TreeLayout BuildTreeLayout(const Catalogue& catalogue, const std::vector<bool>& mostUsed)
{
    TreeLayout layout;
    for (size_t j = 0; j < catalogue.size(); ++j) {
        const CVideoSettings& profile = *catalogue[j];
        const auto position = static_cast<int32_t>(j);
        // Flags past the end of mostUsed count as false, which covers user presets appended after
        // the built-in profiles.
        const bool flagged = j < mostUsed.size() && mostUsed[j];
        if (flagged || InCategory(profile, kMostUsedCategory)) layout.rows[kMostUsedCategory].push_back(position);
        for (int k = 1; k < kAllProfilesCategory; ++k)
            if (InCategory(profile, k)) layout.rows[static_cast<size_t>(k)].push_back(position);
        layout.rows[kAllProfilesCategory].push_back(position);
    }
    // Only the flags decide whether category 0 exists; with no flag set, even profiles whose
    // Categories contain "0" are cleared from it.
    layout.hasMostUsed = std::find(mostUsed.begin(), mostUsed.end(), true) != mostUsed.end();
    if (!layout.hasMostUsed) layout.rows[kMostUsedCategory].clear();
    // Starts at 1, so category 0 keeps catalogue order, while categories 1 to 11, including the
    // all-profiles list, are sorted by name.
    for (int k = 1; k < kCategoryCount; ++k)
        layout.rows[static_cast<size_t>(k)] = InNameOrder(catalogue, std::move(layout.rows[static_cast<size_t>(k)]));
    return layout;
}

int GetEditionProfileId(int deviceMode)
{
    const Edition* e = editionOf(deviceMode);
    return e ? e->profileId : -1;
}

std::string_view EditionModelName(int deviceMode)
{
    const Edition* e = editionOf(deviceMode);
    return e ? e->model : std::string_view();
}

int FindModel(std::span<const std::string> names, std::string_view model)
{
    if (model.empty()) return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].find(model) != std::string::npos) return static_cast<int>(i);
    return -1;
}

int32_t BuiltInPositionOfProfile(const Catalogue& catalogue, int32_t presetCount, int profileId)
{
    if (profileId < 0) return -1;
    // A negative presetCount limits the search to nothing, and a catalogue shorter than
    // presetCount, for instance after dropped profiles, limits it to its own size.
    const auto limit = std::min<size_t>(catalogue.size(), presetCount > 0 ? static_cast<size_t>(presetCount) : 0);
    for (size_t p = 0; p < limit; ++p)
        if (catalogue[p]->Device == profileId) return static_cast<int32_t>(p);
    return -1;
}

int32_t UsageLineOf(int32_t position, int32_t presetCount, int32_t catalogueSize)
{
    // Positions from presetCount on belong to user presets, which have no usage line.
    if (position < 0 || position >= presetCount || position >= catalogueSize) return -1;
    return position;
}

}  // namespace devicecatalogue
