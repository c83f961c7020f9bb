#pragma once

#include "platform/media/formats/FormatObjectBase.h"
#include "platform/media/interfaces/FormatInterfaces.h"

namespace qorvel::media {

struct VideoEncoderSetup;

// The Windows Media properties of a format object as the wmv2 encoder receives them. An object
// whose properties were never set (all 0), or none at all, gives the built-in WMV defaults.
struct WmvEncoderSettings {
    QORVEL_WMV_INT_PROPERTIES(QORVEL_INT_FIELD)

    static WmvEncoderSettings defaults();
    static WmvEncoderSettings read(IQorvelWMVVideoFormat* format);

    void applyTo(VideoEncoderSetup& setup) const;
};

}  // namespace qorvel::media
