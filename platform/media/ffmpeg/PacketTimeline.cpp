#include "platform/media/ffmpeg/PacketTimeline.h"

#include "platform/media/ffmpeg/FrameRate.h"

#include <algorithm>
#include <cmath>

namespace qorvel::media {

namespace {

// Times this near the stream's latest are its own course: a variable frame rate's gaps, and
// the back and forth of presentation times in decoding order (containers that store no
// decoding times) stay well inside it.
constexpr int64_t kCourseMs = 1000;
constexpr int64_t kCourseSteps = 8;
// A jump waits for a timed packet behind at most this many untimed ones.
constexpr size_t kMaxUntimed = 64;

int64_t keyOf(const AVPacket* packet) { return packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts; }
int64_t shownOf(const AVPacket* packet) { return packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts; }

void shift(AVPacket* packet, int64_t delta)
{
    if (packet->pts != AV_NOPTS_VALUE) packet->pts += delta;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts += delta;
}

}  // namespace

void PacketTimeline::setStream(AVRational timeBase, int64_t step, bool marksJumps)
{
    enabled_ = timeBase.num > 0 && timeBase.den > 0;
    step_ = std::max<int64_t>(step, 0);
    tolerance_ = enabled_ ? std::max(av_rescale_q(kCourseMs, {1, 1000}, timeBase), kCourseSteps * step_) : 0;
    joinGap_ = enabled_ && marksJumps ? std::max(av_rescale_q(kJoinMs, {1, 1000}, timeBase), tolerance_) : 0;
    restart();
}

void PacketTimeline::setStream(AVFormatContext* context, AVStream* stream)
{
    int64_t step = 0;
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && stream->time_base.num > 0)
        step = std::llround(1.0 / streamFrameRate(context, stream) / av_q2d(stream->time_base));
    setStream(stream->time_base, step, context->iformat->flags & AVFMT_TS_DISCONT);
}

void PacketTimeline::restart()
{
    while (!queue_.empty()) pop();
    ready_ = 0;
    ended_ = false;
    offset_ = 0;
    top_ = shown_ = decoded_ = AV_NOPTS_VALUE;
    place_ = -1;
}

void PacketTimeline::pop()
{
    if (queue_.empty()) return;
    PacketPtr packet = std::move(queue_.front());
    queue_.pop_front();
    if (ready_ > 0) --ready_;
    av_packet_unref(packet.get());
    spare_.push_back(std::move(packet));
}

HRESULT PacketTimeline::push(AVPacket* packet)
{
    if (!packet) {
        ended_ = true;
        if (holding()) resolve(nullptr);
        return S_OK;
    }
    PacketPtr slot;
    if (!spare_.empty()) {
        slot = std::move(spare_.back());
        spare_.pop_back();
    } else if (!(slot = makePacket())) {
        return E_OUTOFMEMORY;
    }
    av_packet_move_ref(slot.get(), packet);
    AVPacket* added = slot.get();
    if (enabled_ && holding()) {
        // Untimed packets wait behind the one held; the first timed one decides on it.
        const int64_t key = keyOf(added);
        if (key == AV_NOPTS_VALUE && queue_.size() - ready_ < kMaxUntimed) {
            queue_.push_back(std::move(slot));
            return S_OK;
        }
        const int64_t next = key + offset_;
        resolve(key == AV_NOPTS_VALUE ? nullptr : &next);
    }
    queue_.push_back(std::move(slot));
    if (enabled_) judge(added);
    else ready_ = queue_.size();
    return S_OK;
}

void PacketTimeline::judge(AVPacket* packet)
{
    const int64_t key = keyOf(packet);
    if (key == AV_NOPTS_VALUE) {
        ready_ = queue_.size();
        return;
    }
    shift(packet, offset_);
    const int64_t time = key + offset_;
    // A picture is shown a few frames after it is decoded at most; a presentation time far
    // from its decoding time (which Matroska leaves FFmpeg to derive) is damage.
    if (packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE &&
        std::abs(packet->pts - packet->dts) > tolerance_) {
        damage(packet);
        ready_ = queue_.size();
        return;
    }
    // A stream may run on past its stated end; it does not jump there, but where the container
    // marks its clock's jumps the next packet tells a join from damage.
    if (top_ != AV_NOPTS_VALUE && near(time, top_)) accept(packet);
    else if (pastEnd(time) && (joinGap_ == 0 || top_ == AV_NOPTS_VALUE)) damage(packet);
    else if (top_ == AV_NOPTS_VALUE) accept(packet);
    else return;  // held: the next timed packet decides
    ready_ = queue_.size();
}

void PacketTimeline::resolve(const int64_t* next)
{
    AVPacket* held = queue_[ready_].get();
    const int64_t time = keyOf(held);
    // The stream goes on from the jump when it does not return to its course: a stream whose
    // pictures come seconds apart keeps going forward, one started again stays behind.
    const bool goesOn = next && (time > top_ ? *next >= time - tolerance_ : *next < top_ - tolerance_);
    // The last picture may come long after the one before it (a screen recording that waits
    // for a change); the stated end tells whether the stream lasts that long.
    const bool lastWithinEnd = ended_ && time > top_ && end_ != AV_NOPTS_VALUE && time <= end_;
    const bool joined = goesOn && (time < top_ || (joinGap_ > 0 && time - top_ > joinGap_ && acrossJoin(held)));
    if (joined) {
        // Started again, or went on far ahead: the rest follows the last picture accepted.
        // Neither shown nor decoded before the last of the old clock: a stream that leaves
        // its last presentation times out (MPEG-PS) says where it ends by its decoding times.
        int64_t delta = shown_ - shownOf(held);
        if (decoded_ != AV_NOPTS_VALUE && keyOf(held) != AV_NOPTS_VALUE)
            delta = std::max(delta, decoded_ - keyOf(held));
        shift(held, delta);
        offset_ += delta;
        ++restarts_;
        accept(held);
    } else if ((goesOn || lastWithinEnd) && !pastEnd(time)) {
        accept(held);
    } else {
        damage(held);
    }
    ready_ = queue_.size();
}

void PacketTimeline::accept(AVPacket* packet)
{
    const int64_t key = keyOf(packet);
    top_ = top_ == AV_NOPTS_VALUE ? key : std::max(top_, key);
    const int64_t shown = shownOf(packet) + (packet->duration > 0 ? packet->duration : step_);
    shown_ = shown_ == AV_NOPTS_VALUE ? shown : std::max(shown_, shown);
    const int64_t decoded = key + (packet->duration > 0 ? packet->duration : step_);
    decoded_ = decoded_ == AV_NOPTS_VALUE ? decoded : std::max(decoded_, decoded);
    place_ = std::max(place_, packet->pos);
}

void PacketTimeline::damage(AVPacket* packet) { packet->pts = packet->dts = AV_NOPTS_VALUE; }

bool PacketTimeline::pastEnd(int64_t time) const { return end_ != AV_NOPTS_VALUE && time > end_ + tolerance_; }

bool PacketTimeline::acrossJoin(const AVPacket* packet) const
{
    if (!joins_.known) return true;
    return place_ >= 0 && packet->pos >= 0 && joins_.between(place_, packet->pos);
}

bool PacketTimeline::near(int64_t time, int64_t course) const
{
    return time >= course - tolerance_ && time <= course + tolerance_;
}

}  // namespace qorvel::media
