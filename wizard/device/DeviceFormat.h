#pragma once

#include "settings/ProfileRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CVideoSettings;

// The simple mode's rules without widgets: the "Write onto:" codes and lists, the capacity
// lists, and the device format selection that turns a built-in profile into a frame size and
// bitrates for the opened source.
namespace deviceformat {

// Write-onto code: the kind in the high byte (1 the profile's own size, 2 memory card, 4 CD),
// the number of output files in the low byte.
inline constexpr uint8_t kOwnSize = 1;
inline constexpr uint8_t kMemoryCard = 2;
inline constexpr uint8_t kCompactDisc = 4;

uint8_t DestinationKindOf(uint16_t code);
uint8_t DestinationFileCountOf(uint16_t code);

// One list item: a localised text by id, `caption` where the language file has none (or when
// textId is 0); and its code (a write-onto code, or megabytes for a capacity). A capacity's
// text is its unit's, shown after `number`: "512 Mo", "1 ГБ".
struct ListItem {
    int textId = 0;
    const char* caption = "";
    int32_t code = 0;
    int32_t number = 0;
};
// The text the list shows for `item`, the language's texts read through `text`.
std::string ItemCaption(const ListItem& item, const std::function<std::string(int)>& text);

// The write-onto items for a profile id, and whether the size box's "MB" label shows.
struct WriteOntoList {
    std::vector<ListItem> items;
    bool ownSize = false;
};
WriteOntoList WriteOntoItems(int profileId);

// The capacity items of a memory card or a CD, with the item chosen when the list is filled;
// empty for the profile's own size.
struct CapacityList {
    std::vector<ListItem> items;
    int selected = -1;
};
CapacityList CapacityItems(uint8_t kind);

// The first item whose kind shares a bit with the code's and whose file count equals it; 0
// when none does, -1 for an empty list.
int FindWriteOntoItem(const std::vector<int32_t>& codes, uint16_t code);

// The reserve added to a size estimate: 30 MB per 90 minutes, one less at an exact multiple
// (29 MB for 90 minutes, 44 MB for 135), 0 for no duration.
int64_t SizeReserveMegabytes(int64_t durationMs);

// The opened source as the selection needs it.
struct SourceVideo {
    // Bit/s; none where the source does not tell it (a pipe, a file written live): such a source
    // limits nothing, the budget and the profile decide as for a source of a high rate.
    std::optional<int64_t> bitrate;
    int32_t aspectX = 0;  // 16 wide, 4 standard, else either
    int32_t width = 0;
    int32_t height = 0;
};
// The aspect class of a picture shown at `displayWidth` x `displayHeight`: 16 for 16:9, 4 for 4:3
// (each within 2 %), otherwise the width itself, which names no class. The readers give a
// source's display size, while the resolution search wants the class.
int32_t AspectClass(int32_t displayWidth, int32_t displayHeight);

struct SourceInfo {
    std::optional<SourceVideo> video;  // none without a video format
    double audioKbps = 0;              // the chosen audio track; 0 when it reports none
    int64_t durationMs = 0;            // the whole video
};

// Lowers an audio bitrate to an allowed value: the ten-value table, the five-value table, or
// (both off) the custom panel's current list.
using SnapAudio = std::function<void(double& kbps, bool tenValues, bool fiveValues)>;

struct DeviceFormatResult {
    int32_t videoKbps = 0;
    double audioKbps = 0;
    int32_t width = 0;  // by size only
    int32_t height = 0;
    tPreset record;
};

// A level outside 0 .. 2 (a profile without levels has -1) is taken as 0.
int ClampQualityLevel(int quality);

double AudioBitrateByQuality(const CVideoSettings& profile, double sourceKbps, const SnapAudio& snap);
double AudioBitrateBySize(const CVideoSettings& profile, double sourceKbps, int64_t budgetBytes,
                          int64_t sourceDurationMs, const SnapAudio& snap);

// Nothing without a source video format. Both set the profile's ResolutionIndex.
std::optional<DeviceFormatResult> CalcDeviceFormatByQuality(CVideoSettings& profile, int quality,
                                                            const SourceInfo& source, const SnapAudio& snap);
std::optional<DeviceFormatResult> CalcDeviceFormatBySize(CVideoSettings& profile, int quality, int64_t budgetBytes,
                                                         uint32_t durationMs, const SourceInfo& source,
                                                         const SnapAudio& snap);

// The resolution search alone: for `videoKbps` and the source frame, the chosen resolution row
// and frame size, and the bitrate capped by that row's level. Nothing for a profile without a
// table.
struct ResolutionChoice {
    int32_t row = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t videoKbps = 0;
};
std::optional<ResolutionChoice> SearchResolution(const CVideoSettings& profile, int quality, int32_t videoKbps,
                                                 const SourceVideo& source);

}  // namespace deviceformat
