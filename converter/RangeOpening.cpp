#include "converter/RangeOpening.h"

#include "platform/media/ffmpeg/OutputClock.h"

namespace qorvel::converter {

RangeOpening RangeOpening::after(double lagMs)
{
    RangeOpening opening(0.0, 0.0);
    opening.placed_ = 2;
    opening.lag_ = lagMs;
    return opening;
}

double RangeOpening::place(double ms, double length)
{
    // As the pacing takes a frame without a duration: one output frame.
    if (!(length > 0.0)) length = frameMs_;
    if (placed_ == 0) {
        openingEnd_ = ms + length - start_;
        placed_ = 1;
        return ms;
    }
    if (placed_ == 1) {
        lag_ = media::OutputClock::openingLag(openingEnd_, ms - start_, ms + length - start_, frameMs_);
        placed_ = 2;
    }
    return ms + lag_;
}

}  // namespace qorvel::converter
