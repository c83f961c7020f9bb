#include "platform/media/write/FramePacer.h"

#include "platform/media/ffmpeg/OutputClock.h"

#include <algorithm>
#include <cmath>

namespace qorvel::media {

namespace {
// A time stamp this far from where the output stands is a new clock (a damaged stamp or a
// source that restarts its times), not a gap to fill or a run of frames to drop: the readers
// draw the same line.
constexpr double kDiscontinuityMs = OutputClock::kMaxGapMs;
}  // namespace

FramePacer::FramePacer(AVRational frameRate) : frameMs_(1000.0 * frameRate.den / frameRate.num) {}

int64_t FramePacer::framesFor(double timeStamp, double duration)
{
    if (!std::isfinite(timeStamp)) timeStamp = started_ ? base_ + emittedMs() : 0.0;
    if (!(duration > 0.0) || !std::isfinite(duration)) duration = frameMs_;
    if (!started_) {
        base_ = timeStamp;
        started_ = true;
    }
    double start = timeStamp - base_;
    if (start > emittedMs() + kDiscontinuityMs || start + duration < emittedMs() - kDiscontinuityMs) {
        base_ = timeStamp - emittedMs();
        start = emittedMs();
    }
    shownUntil_ = std::max(shownUntil_, start + duration);
    const int64_t end = OutputClock::framesShown(start + duration, frameMs_);
    int64_t count = end - emitted_;
    if (emitted_ == 0 && count < 1 && OutputClock::opensOutput(start + duration, frameMs_)) count = 1;
    if (count < 0) count = 0;
    emitted_ += count;
    return count;
}

int64_t FramePacer::framesAtEnd()
{
    if (!started_ || emitted_ > 0) return 0;
    emitted_ = 1;
    return 1;
}

}  // namespace qorvel::media
