#include "platform/media/ffmpeg/ShownTimes.h"

#include <utility>

namespace qorvel::media {

void ShownTimes::restart()
{
    held_.clear();
    ended_ = false;
    last_ = AV_NOPTS_VALUE;
}

void ShownTimes::push(FramePtr frame, int64_t time)
{
    if (!frame) {
        ended_ = true;
        return;
    }
    held_.push_back({std::move(frame), time});
}

bool ShownTimes::settled(size_t& next) const
{
    for (next = 1; next < held_.size(); ++next)
        if (held_[next].time != AV_NOPTS_VALUE) return true;
    return ended_ || held_.size() > kMaxHeld;
}

FramePtr ShownTimes::pop()
{
    if (held_.empty()) return nullptr;
    if (enabled() && !settle()) return nullptr;
    FramePtr frame = std::move(held_.front().frame);
    held_.pop_front();
    return frame;
}

bool ShownTimes::settle()
{
    Held& first = held_.front();
    int64_t time = first.time;
    // A picture stamped at or before the one shown before it keeps its time: where the times
    // before it were FFmpeg's guesses (MPEG-1/2 pictures between stamps are counted on from the
    // last stamp), the stamp is the file's, and the pictures go on in step with the sound.
    if (time == AV_NOPTS_VALUE && last_ != AV_NOPTS_VALUE) {
        time = last_ + step_;
    } else {
        size_t next = 0;
        if (!settled(next)) return false;
        const bool found = next < held_.size();
        const int64_t later = found ? held_[next].time : AV_NOPTS_VALUE;
        // A picture shown after this one is stamped before it: this one is stamped late, unless
        // that one is stamped at or before the picture shown before this one (it is early).
        if (time != AV_NOPTS_VALUE && found && later <= time && (last_ == AV_NOPTS_VALUE || later > last_))
            time = AV_NOPTS_VALUE;
        if (time == AV_NOPTS_VALUE && last_ != AV_NOPTS_VALUE) time = last_ + step_;
        else if (time == AV_NOPTS_VALUE && found) time = later - int64_t(next) * step_;
    }
    first.frame->pts = first.frame->best_effort_timestamp = time;
    if (time != AV_NOPTS_VALUE) last_ = time;
    return true;
}

}  // namespace qorvel::media
