#include "platform/media/ffmpeg/PacketTimeline.h"

#include "platform/media/ffmpeg/FrameRate.h"

#include <algorithm>
#include <cmath>

namespace qorvel::media {

namespace {

// A jump waits for a timed packet behind at most this many untimed ones.
constexpr size_t kMaxUntimed = 64;
// Encoders put at most 16 pictures between two they refer to: a picture that all this many
// after it in decoding order are shown before is shown after the stream's own course.
constexpr int kMaxReordered = 16;
// Pictures remembered for judging the next one's presentation time, per picture of reorder depth.
constexpr size_t kRecentPerDepth = 2;

int64_t keyOf(const AVPacket* packet) { return packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts; }
int64_t shownOf(const AVPacket* packet) { return packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts; }
// Shown at another time than it is decoded: a picture reordered, whose presentation time is
// judged apart from its decoding time.
bool reordered(const AVPacket* packet)
{
    return packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && packet->pts != packet->dts;
}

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
    depth_ = 1;
    restart();
}

void PacketTimeline::setStream(AVFormatContext* context, AVStream* stream)
{
    int64_t step = 0;
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && stream->time_base.num > 0)
        step = std::llround(1.0 / streamFrameRate(context, stream) / av_q2d(stream->time_base));
    setStream(stream->time_base, step, context->iformat->flags & AVFMT_TS_DISCONT);
    setReorderDepth(stream->codecpar->video_delay);
}

void PacketTimeline::restart()
{
    while (!queue_.empty()) pop();
    ready_ = cleared_ = 0;
    recent_.clear();
    ended_ = false;
    offset_ = 0;
    top_ = shown_ = decoded_ = left_ = AV_NOPTS_VALUE;
    place_ = -1;
}

void PacketTimeline::pop()
{
    if (queue_.empty()) return;
    PacketPtr packet = std::move(queue_.front());
    queue_.pop_front();
    if (ready_ > 0) --ready_;
    if (cleared_ > 0) --cleared_;
    av_packet_unref(packet.get());
    spare_.push_back(std::move(packet));
}

HRESULT PacketTimeline::push(AVPacket* packet)
{
    if (!packet) {
        ended_ = true;
        if (holding()) resolve(nullptr);
        clearShown();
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
    else ready_ = cleared_ = queue_.size();
    if (enabled_) clearShown();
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
    // Back to where the stream stood before a jump ahead it went on from for a moment: the jump
    // was damage (one header stamped wrong), and the times start again nowhere.
    const bool returns = time < top_ && left_ != AV_NOPTS_VALUE && time >= left_ - tolerance_;
    const bool joined =
        goesOn && !returns && (time < top_ || (joinGap_ > 0 && time - top_ > joinGap_ && acrossJoin(held)));
    if (returns && goesOn) {
        top_ = shown_ = decoded_ = left_ = AV_NOPTS_VALUE;
        accept(held);
    } else if (joined) {
        // Started again, or went on far ahead: the rest follows the last picture accepted.
        // Neither shown nor decoded before the last of the old clock: a stream that leaves
        // its last presentation times out (MPEG-PS) says where it ends by its decoding times.
        int64_t delta = shown_ - shownOf(held);
        if (decoded_ != AV_NOPTS_VALUE && keyOf(held) != AV_NOPTS_VALUE)
            delta = std::max(delta, decoded_ - keyOf(held));
        // Where every stream was seen to jump, they all move alike and stay in step.
        if (const int64_t* move = moveAcross(held)) delta = *move;
        shift(held, delta);
        offset_ += delta;
        ++restarts_;
        accept(held);
    } else if ((goesOn || lastWithinEnd) && !pastEnd(time)) {
        if (time > top_) left_ = top_, jump_ = time;
        accept(held);
    } else {
        damage(held);
    }
    ready_ = queue_.size();
}

void PacketTimeline::clearShown()
{
    while (cleared_ < ready_) {
        AVPacket* packet = queue_[cleared_].get();
        if (reordered(packet)) {
            const int64_t shown = packet->pts;
            if (early(shown, cleared_, cleared_)) {
                damage(packet);
            } else if (!recent_.empty() && shown > *std::max_element(recent_.begin(), recent_.end()) + tolerance_) {
                int verdict = laterVerdict(cleared_);
                // Shown after all the pictures left: the stream's last, which nothing contradicts
                // (a stated end may count decoding times, which stop seconds before it).
                if (verdict == 0 && ended_ && ready_ == queue_.size()) verdict = 1;
                if (verdict == 0) return;
                if (verdict < 0) damage(packet);
            }
        }
        if (packet->pts != AV_NOPTS_VALUE) remember(packet->pts);
        ++cleared_;
    }
}

int PacketTimeline::laterVerdict(size_t index) const
{
    const int64_t shown = queue_[index]->pts;
    int following = 0;
    for (size_t j = index + 1; j < ready_; ++j) {
        const int64_t later = queue_[j]->pts;
        if (later == AV_NOPTS_VALUE) continue;
        if (later > shown) return 1;
        // More pictures decoded before the later one are shown after it than the stream
        // reorders, and it is not the one shown too early: the one shown after them all is late.
        if (shownAfter(later, index, j) > depth_ && !early(later, index, j)) return -1;
        if (++following >= kMaxReordered) return -1;
    }
    return 0;
}

int PacketTimeline::shownAfter(int64_t shown, size_t from, size_t to) const
{
    int count = int(std::count_if(recent_.begin(), recent_.end(), [&](int64_t t) { return t > shown; }));
    for (size_t i = from; i < to; ++i)
        if (queue_[i]->pts != AV_NOPTS_VALUE && queue_[i]->pts > shown) ++count;
    return count;
}

bool PacketTimeline::early(int64_t shown, size_t from, size_t to) const
{
    // One picture shown late accounts for one too many; more, or one with every picture
    // before it shown later, and it is this one that is early.
    const int after = shownAfter(shown, from, to);
    return after > depth_ + 1 || (after > depth_ && belowAll(shown, from, to));
}

bool PacketTimeline::belowAll(int64_t shown, size_t from, size_t to) const
{
    bool any = false;
    for (int64_t t : recent_) {
        if (t <= shown) return false;
        any = true;
    }
    for (size_t i = from; i < to; ++i) {
        const int64_t t = queue_[i]->pts;
        if (t == AV_NOPTS_VALUE) continue;
        if (t <= shown) return false;
        any = true;
    }
    return any;
}

void PacketTimeline::remember(int64_t shown)
{
    recent_.push_back(shown);
    while (recent_.size() > kRecentPerDepth * size_t(depth_ + 1)) recent_.pop_front();
}

void PacketTimeline::accept(AVPacket* packet)
{
    const int64_t key = keyOf(packet);
    if (left_ != AV_NOPTS_VALUE && key > jump_ + tolerance_) left_ = AV_NOPTS_VALUE;  // it goes on: a gap
    top_ = top_ == AV_NOPTS_VALUE ? key : std::max(top_, key);
    const int64_t shown = shownOf(packet) + (packet->duration > 0 ? packet->duration : step_);
    shown_ = shown_ == AV_NOPTS_VALUE ? shown : std::max(shown_, shown);
    const int64_t decoded = key + (packet->duration > 0 ? packet->duration : step_);
    decoded_ = decoded_ == AV_NOPTS_VALUE ? decoded : std::max(decoded_, decoded);
    place_ = std::max(place_, packet->pos);
}

void PacketTimeline::damage(AVPacket* packet) { packet->pts = packet->dts = AV_NOPTS_VALUE; }

bool PacketTimeline::pastEnd(int64_t time) const { return end_ != AV_NOPTS_VALUE && time > end_ + tolerance_; }

void PacketTimeline::addJoin(int64_t pos, int64_t move)
{
    auto& positions = joins_.positions;
    const auto at = std::lower_bound(positions.begin(), positions.end(), pos);
    if (at == positions.end() || *at != pos) positions.insert(at, pos);
    const auto kept = std::lower_bound(moves_.begin(), moves_.end(), std::make_pair(pos, INT64_MIN));
    if (kept != moves_.end() && kept->first == pos) kept->second = move;
    else moves_.insert(kept, {pos, move});
}

const int64_t* PacketTimeline::moveAcross(const AVPacket* packet) const
{
    for (const auto& [pos, move] : moves_)
        if (pos > place_ && pos <= packet->pos) return &move;
    return nullptr;
}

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
