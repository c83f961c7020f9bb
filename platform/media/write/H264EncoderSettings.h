#pragma once

#include "platform/media/formats/FormatObjectBase.h"
#include "platform/media/interfaces/FormatInterfaces.h"

namespace qorvel::media {

struct VideoEncoderSetup;

// The H.264 properties of a format object as libx264 receives them. An object whose H.264
// properties were never set (all 0), or no H.264 object at all, gives the defaults of the
// built-in H.264 settings; a value out of its range gives that setting's default.
struct H264EncoderSettings {
    QORVEL_H264_INT_PROPERTIES(QORVEL_INT_FIELD)
    bool appleCompatible = false;

    static H264EncoderSettings defaults();
    static H264EncoderSettings read(IQorvelH264VideoFormat* format);

    // Fills the libx264 parameters of `setup`, whose container and size are already known,
    // including the device rules of the container.
    void applyTo(VideoEncoderSetup& setup) const;
};

}  // namespace qorvel::media
