#pragma once

#include "platform/com/Unknown.h"

#include <cstdint>

namespace qorvel::converter {

// A rectangle cut out of every source frame before it is encoded: pixel coordinates, both
// edges inclusive. -1 means unset, and a rectangle with any unset edge crops nothing.
struct CropRectangle {
    int32_t Left = -1;
    int32_t Top = -1;
    int32_t Right = -1;
    int32_t Bottom = -1;

    // This rectangle with its edges ordered and negative left and top edges moved to 0
    // (an unset right or bottom edge stays unset).
    static CropRectangle Normalize(const CropRectangle& from);

    bool IsSet() const { return Left != -1 && Top != -1 && Right != -1 && Bottom != -1; }

    // Crops an IQorvelUncompressedVideoFrame in place: its planes move into the existing
    // buffer and its size shrinks, nothing is copied. The frame then declares square pixels.
    // False, with the frame unchanged, when there is nothing to crop or fewer than 4 columns
    // or rows would be left.
    bool ApplyToFrame(IUnknown* frame) const;
};

}  // namespace qorvel::converter
