#pragma once

#include "platform/media/formats/FormatObjectBase.h"
#include "platform/media/interfaces/FormatInterfaces.h"

namespace qorvel::media {

struct VideoEncoderSetup;

// The MPEG-4 Part 2 properties of a format object as libxvid or FFmpeg's mpeg4 encoder receive
// them. An object whose properties were never set (all 0), or none at all, gives the defaults
// of a new profile; zone settings are those of zone 0, the whole clip.
struct Mpeg4EncoderSettings {
    QORVEL_MPEG4_INT_PROPERTIES(QORVEL_INT_FIELD)
    int32_t Grayscale = 0;
    int32_t CartoonMode = 0;
    int32_t ChromaOptimizer = 0;

    static Mpeg4EncoderSettings defaults();
    static Mpeg4EncoderSettings read(IQorvelMPEG4VideoFormat* format);

    // Fills the codec settings of `setup` (encoder, container and size already chosen),
    // including the device rule: the QuickTime family gets MPEG-4 simple profile.
    void applyTo(VideoEncoderSetup& setup) const;
};

}  // namespace qorvel::media
