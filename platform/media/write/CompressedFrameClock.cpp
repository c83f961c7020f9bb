#include "platform/media/write/CompressedFrameClock.h"

#include <algorithm>
#include <cmath>

namespace qorvel::media {

CompressedFrameClock::CompressedFrameClock(AVRational frameRate, int reorderDelay)
    : frameMs_(1000.0 * frameRate.den / frameRate.num), nextDts_(-std::max(0, reorderDelay))
{
}

CompressedFrameClock::Stamps CompressedFrameClock::next(double timeStamp)
{
    if (!started_ || !std::isfinite(timeStamp)) {
        if (!started_) origin_ = std::isfinite(timeStamp) ? timeStamp : 0.0;
        if (!std::isfinite(timeStamp)) timeStamp = origin_ + double(end_) * frameMs_;
        started_ = true;
    }
    Stamps s;
    s.pts = std::llround((timeStamp - origin_) / frameMs_) + shift_;
    s.dts = nextDts_;
    // A frame that would show before it can be decoded (slices that overlap, or times that run
    // back) moves the rest of the stream later instead of breaking the file.
    if (s.pts < s.dts) {
        shift_ += s.dts - s.pts;
        s.pts = s.dts;
    }
    nextDts_ = s.dts + 1;
    end_ = std::max(end_, s.pts + 1);
    return s;
}

}  // namespace qorvel::media
