#pragma once

#include "settings/ProfileRecords.h"

#include <cstdint>
#include <span>
#include <variant>

class CVideoSettings;

// Tables of the codec record fields as the profile files name them, so that the readers, the
// writer and the tools walk one list instead of repeating every key.
namespace profilefields {

// How a profile file carries a value.
enum class Kind : uint8_t {
    Int32,  // a decimal integer in the 32-bit range
    Int16,  // a decimal integer in the 16-bit range
    Flag,   // "true"/"false" or a number; stored as 1 or 0
};

// Where a field appears (bit set).
enum Use : uint8_t {
    InDocument = 1,       // the built-in codec-settings documents
    InCatalogue = 2,      // a Codec element of the device catalogue
    InUserPreset = 4,     // written to and read from a user preset
    WrittenToPreset = 8,  // written to a user preset, never read back
};

using Member =
    std::variant<int32_t tH264Settings::*, int16_t tH264Settings::*, int32_t tXvidSettings::*, bool tXvidSettings::*,
                 int32_t tWMVSettings::*, int16_t tWMVSettings::*, int32_t tPreset::*, bool tPreset::*>;

// A field of one profile, by address.
using FieldRef = std::variant<int32_t*, int16_t*, bool*>;

struct Field {
    const char* name;
    Member member;
    Kind kind;
    int32_t documentDefault;  // what a codec-settings document reader takes for a missing key
    uint8_t uses;
};

// tH264Settings and tWMVSettings in record order; tXvidSettings in record order; the MPEG-4
// section of a user preset in its written order (it mixes tXvidSettings and tPreset fields);
// tPreset in record order.
std::span<const Field> h264Fields();
std::span<const Field> xvidFields();
std::span<const Field> wmvFields();
std::span<const Field> userPresetMpeg4Fields();
std::span<const Field> presetFields();

// The field that `member` names in `profile` (its H264, Xvid, WMV or Preset record), or in a
// free-standing record of the member's own type (std::logic_error for another record type).
FieldRef refer(CVideoSettings& profile, const Member& member);
FieldRef refer(tH264Settings& record, const Member& member);
FieldRef refer(tWMVSettings& record, const Member& member);
FieldRef refer(tPreset& record, const Member& member);

int64_t valueOf(const FieldRef& field);
// Stores `value` the way the record holds it: int16 fields keep the low 16 bits, flags 1 or 0.
void store(const FieldRef& field, int64_t value);

}  // namespace profilefields
