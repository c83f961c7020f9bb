#pragma once

#include <cstdint>

// The warnings shown at most once per computer, and the test by which the job may run the
// converter's parallel pipeline.
namespace warnings {

enum Kind : int {
    kFromDisc = 1,    // source on a CD or DVD drive
    kNotIndexed = 2,  // source cannot be positioned
    kOneProcessor = 3,
    kTwoPass = 4,
    kParallelAllowed = 5,  // not a warning
};

struct Facts {
    int processorCount = 1;
    bool sourceOnDisc = false;
    bool sourceSeekable = true;
    int16_t videoPlugin = 1;
};

inline bool IsDue(int kind, const Facts& f)
{
    const bool several = f.processorCount > 1;
    const bool fromDisk = several && !f.sourceOnDisc;
    switch (kind) {
        case kFromDisc: return several && f.sourceOnDisc;
        case kNotIndexed: return fromDisk && !f.sourceSeekable;
        case kOneProcessor: return f.processorCount == 1;
        case kTwoPass: return fromDisk && f.sourceSeekable && f.videoPlugin == 20;
        case kParallelAllowed: return fromDisk && f.sourceSeekable && f.videoPlugin == 1;
        default: return false;
    }
}

}  // namespace warnings
