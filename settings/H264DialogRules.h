#pragma once

#include "settings/ProfileRecords.h"

#include <cstdint>
#include <span>

class CVideoSettings;
struct IQorvelH264VideoFormat;

// What the H.264 settings dialog decides without its widgets: the encoding-type list, which
// controls are enabled for a record, and the property sequence that configures the encoder.
namespace h264rules {

// The encoding-type list: 0 single pass by bitrate, 1 single pass by quantizer, 2 first pass,
// 3 fast first pass, 4 nth pass.
inline constexpr int kEncodingTypeCount = 5;
inline constexpr int kQuantizerItem = 1;

int EncodingTypeItem(const tH264Settings& record);
// Stores the list's item into EncodingType, NumPass and Fast1Pass (the single-pass items keep
// NumPass and Fast1Pass as they are). Items outside the list change nothing.
void StoreEncodingTypeItem(tH264Settings& record, int item);

// The list item that shows `value`: the value itself within 0..count-1, else the first item.
int ListItemOrFirst(int32_t value, int count);

// One control whose enabled state follows the record, by the control's object name.
struct EnableRule {
    const char* control;
    bool (*enabled)(const tH264Settings& record);
};
// Every control of the dialog that is not always enabled.
std::span<const EnableRule> EnableRules();

// Writes the job's H.264 settings into the encoder's format object, property by property, in
// the order the encoder set-up expects. Flags go as 0 / -1; the level is the quality level's.
void ApplyToFormat(const CVideoSettings& settings, IQorvelH264VideoFormat& format);

}  // namespace h264rules
