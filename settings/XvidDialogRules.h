#pragma once

#include <array>
#include <cstdint>
#include <string>

class CVideoSettings;
struct IQorvelMPEG4VideoFormat;

// What the XviD settings dialog decides without its widgets: the profile-level list, the
// processor-optimisation page, and the property sequence that configures the MPEG-4 encoder.
namespace xvidrules {

inline constexpr int kProfileLevelCount = 15;
inline constexpr int kUnrestrictedLevel = 14;
inline constexpr int kOptimizationCount = 6;  // MMX, Integer SSE, SSE, SSE2, 3DNow!, 3DNow! 2

// The list item of a profile level: the level itself when it is listed, else "Unrestricted".
int ProfileLevelItem(int32_t level);

// The optimisation page: "automatic" or "forced" with one box per optimisation.
struct OptimizationPage {
    bool force = false;
    std::array<bool, kOptimizationCount> boxes{};
};
// Shows `cpuFlags` on the page as it stands: flags force the optimisations of their bits 0 to 5;
// 0 selects automatic detection and leaves the boxes as they were.
OptimizationPage ShowCpuFlags(int32_t cpuFlags, const OptimizationPage& shown);
// The flags the page stands for: 0 for automatic detection, else the ticked boxes' bits; bits
// above 5 of `previous` (which the page cannot show) are kept.
int32_t CpuFlagsOf(const OptimizationPage& page, int32_t previous);
// The six boxes can be changed only while the optimisations are forced.
inline bool OptimizationBoxesEnabled(const OptimizationPage& page) { return page.force; }

// Writes the job's MPEG-4 settings into the encoder's format object, property by property, in
// the order the encoder set-up expects. Flags go as 1 / 0, zone settings for zone 0; quarter-
// pixel search is always off. `statFile` is the first-pass statistics file.
void ApplyToFormat(const CVideoSettings& settings, const std::string& statFile, IQorvelMPEG4VideoFormat& format);

}  // namespace xvidrules
