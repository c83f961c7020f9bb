#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CVideoSettings;

// The profile catalogue as the device step sees it, without widgets: loading the built-in
// profiles, which category lists which profile, the order both lists show, and the editions.
namespace devicecatalogue {

using Catalogue = std::vector<std::unique_ptr<CVideoSettings>>;

// The device tree's categories: 0 the most used, 1 .. 10 the device families, 11 everything.
inline constexpr int kMostUsedCategory = 0;
inline constexpr int kAllProfilesCategory = 11;
inline constexpr int kCategoryCount = 12;
inline constexpr int kCategoryTextBase = 250;  // category k is captioned by IDS_(250 + k)

// Every user preset shows this picture; its Categories hold only "-1", so only category 11 lists it.
inline constexpr int32_t kUserPresetImage = 5;
inline constexpr std::string_view kUserPresetCategory = "-1";

// Number of profiles in a catalogue file; 0 when it cannot be read.
int32_t GetPresetCount(const std::filesystem::path& presetsFile);

// Reads the first `presetCount` profiles of the file in order, each with `processorCount`;
// a profile that does not load or is not marked for use is left out, so the kept ones take
// consecutive positions. `dropped` (when given) receives the number left out.
Catalogue LoadDeviceProfiles(const std::filesystem::path& presetsFile, int32_t presetCount, int32_t processorCount,
                             int32_t* dropped = nullptr);

// The profile's Categories holds the decimal text of `category`.
bool InCategory(const CVideoSettings& profile, int category);

// The one ordering of profile names that the device tree and the preset list share: ASCII
// letters without regard to case, then by bytes, so both lists always agree.
bool NameLess(std::string_view a, std::string_view b);
// Positions of `positions` put in name order (stable: equal names keep catalogue order).
std::vector<int32_t> InNameOrder(const Catalogue& catalogue, std::vector<int32_t> positions);

// What the full build of the device tree puts where: for each category the catalogue
// positions of its rows in the order shown. Category 0 exists only when some profile is used.
struct TreeLayout {
    bool hasMostUsed = false;
    std::array<std::vector<int32_t>, kCategoryCount> rows;
};
// `mostUsed` flags built-in profiles by position (shorter than the catalogue is fine).
TreeLayout BuildTreeLayout(const Catalogue& catalogue, const std::vector<bool>& mostUsed);

// Single-device editions: the profile id of the edition and the model its device row is found
// by; -1 and an empty name for the all-devices mode and any unknown code.
int GetEditionProfileId(int deviceMode);
std::string_view EditionModelName(int deviceMode);
// The index of the first name holding `model` (case-sensitive); -1 when none or no model.
int FindModel(std::span<const std::string> names, std::string_view model);

// The catalogue position of the built-in profile with id `profileId` among the first
// `presetCount` entries; -1 when there is none.
int32_t BuiltInPositionOfProfile(const Catalogue& catalogue, int32_t presetCount, int profileId);
// The usage-counter line of the profile at catalogue position `position`: the position itself
// for a built-in profile, -1 for a user preset or a position outside the catalogue.
int32_t UsageLineOf(int32_t position, int32_t presetCount, int32_t catalogueSize);

}  // namespace devicecatalogue
