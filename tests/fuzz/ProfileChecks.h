#pragma once

// Comparisons of profile values for the profile-file fuzz targets: every codec field through
// the field tables, so a field added to a table is compared without touching the targets.

#include "settings/CVideoSettings.h"
#include "settings/ProfileFields.h"
#include "tests/fuzz/FuzzSupport.h"

#include <span>

namespace fuzzsupport {

inline bool sameFields(CVideoSettings& a, CVideoSettings& b, std::span<const profilefields::Field> fields)
{
    for (const auto& field : fields)
        if (profilefields::valueOf(profilefields::refer(a, field.member)) !=
            profilefields::valueOf(profilefields::refer(b, field.member)))
            return false;
    return true;
}

inline bool sameCodecFields(CVideoSettings& a, CVideoSettings& b)
{
    return sameFields(a, b, profilefields::h264Fields()) && sameFields(a, b, profilefields::xvidFields()) &&
           sameFields(a, b, profilefields::wmvFields()) && sameFields(a, b, profilefields::presetFields());
}

// A frame size the wizard can use: "Original" or width*height.
inline bool usableFrameSize(const std::string& text)
{
    int32_t width = 0, height = 0;
    return text == "Original" || CVideoSettings::ParseResolution(text, width, height);
}

}  // namespace fuzzsupport
