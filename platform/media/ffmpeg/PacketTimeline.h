#pragma once

#include "platform/media/ffmpeg/ClockJoins.h"
#include "platform/media/ffmpeg/MediaHandles.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace qorvel::media {

// Follows one stream's packet times in demuxing order and mends those that cannot be the
// stream's: a packet whose time jumps away from the stream's course is held back until the
// next timed packet tells what it was. When the stream goes on from the jump, the jump is the
// stream's own: a gap it really has, or its times starting again (recordings joined into one
// file), which is followed by moving the rest on so the times keep running. A jump to the
// stream's last packet is its own when it lands within the stated end. When the stream
// returns to its course, or the jump lands far past where the stream is stated to end, it is
// damage: the packet loses its times and its frame follows the one before it.
// A reordered picture's presentation time is judged by its neighbours in decoding order,
// counted in pictures, never by how far it lies from its decoding time (a variable-rate
// stream's pictures may lie seconds apart): no more pictures decoded before one may be shown
// after it than the stream's reorder depth. Where more are, the culprit is the picture shown
// before all of those before it, else the one shown after all the others, which is held back
// until a later picture is shown after it.
class PacketTimeline {
public:
    // Where a container marks its clock's jumps, all streams jumping further ahead than this
    // start a new clock: a lost stretch of a broadcast is shorter.
    static constexpr int64_t kJoinMs = 10000;
    // Times this near the stream's latest (the longer of the two) are its own course: a variable
    // frame rate's gaps, and the back and forth of presentation times in decoding order
    // (containers that store no decoding times) stay well inside it. A reordered picture shown
    // this near the latest shown is handed on at once; one further ahead waits until the
    // pictures after it tell.
    static constexpr int64_t kCourseMs = 1000;
    static constexpr int64_t kCourseSteps = 8;

    // Times are in `timeBase`; `step` is a frame's nominal length (0 for audio: each packet's
    // own). Until this is called every time passes as it is. `marksJumps`: see below.
    void setStream(AVRational timeBase, int64_t step, bool marksJumps = false);
    // The same for a demuxer's stream: a video frame's nominal length from its frame rate. In
    // containers that mark where their clock jumps (MPEG-TS and PS: recordings joined end to
    // end), a jump far ahead that the stream goes on from joins the rest on without the gap.
    void setStream(AVFormatContext* context, AVStream* stream);
    int64_t step() const { return step_; }
    // How many pictures decoded before one may be shown after it (B-frames); at least 1.
    void setReorderDepth(int depth) { depth_ = std::max(depth, 1); }
    // Where the whole source's clock jumps, once it was looked at: a jump far ahead is then
    // joined on only across one of those places, and a stream's own pause stays a gap.
    void setJoins(const ClockJoins& joins) { joins_ = joins; }
    // A join found while reading, at the byte its first packet starts at: the stream's times
    // after it move by `move` (in the stream's time base), as every stream's do.
    void addJoin(int64_t pos, int64_t move);
    // Where the stream is stated to end (AV_NOPTS_VALUE: nowhere said).
    void setEnd(int64_t end) { end_ = end; }
    // The stream is read from another place: what is held is dropped and the course starts anew.
    void restart();

    // Takes the stream's next packet (its reference moves here), or null at the stream's end.
    HRESULT push(AVPacket* packet);
    // The next packet to decode with its times mended; null while the packet held needs more
    // to be judged, and once all are handed out. Valid until pop().
    AVPacket* front() const { return cleared_ > 0 ? queue_.front().get() : nullptr; }
    void pop();
    // The end was pushed and every packet handed out.
    bool finished() const { return ended_ && queue_.empty(); }
    // How often the times started again (or were joined on) since setStream.
    int restarts() const { return restarts_; }

private:
    bool holding() const { return queue_.size() > ready_; }
    void judge(AVPacket* packet);
    // Hands out the packets judged by their decoding times whose presentation times are judged too.
    void clearShown();
    // Whether the picture at `index`, shown after every one before it, is shown after all of
    // those behind it too: +1 no (a later picture follows it), -1 yes (damage), 0 not known yet.
    int laterVerdict(size_t index) const;
    // Pictures decoded before `shown` (the recent ones and those at `from` up to `to` in the
    // queue) that are shown after it.
    int shownAfter(int64_t shown, size_t from, size_t to) const;
    // Shown before the pictures decoded before it, more of them than the stream reorders.
    bool early(int64_t shown, size_t from, size_t to) const;
    bool belowAll(int64_t shown, size_t from, size_t to) const;
    void remember(int64_t shown);
    // Decides on the packet held, `next` being the time the stream went on with (none at the end).
    void resolve(const int64_t* next);
    void accept(AVPacket* packet);
    void damage(AVPacket* packet);
    bool pastEnd(int64_t time) const;
    bool near(int64_t time, int64_t course) const;
    // Whether the source's clock jumps between the last packet accepted and `packet`.
    bool acrossJoin(const AVPacket* packet) const;
    // How far the times move at a join found while reading there; null: the stream's own way.
    const int64_t* moveAcross(const AVPacket* packet) const;

    bool enabled_ = false;
    int64_t step_ = 0;
    int64_t tolerance_ = 0;
    int64_t joinGap_ = 0;  // a jump further ahead than this is joined on (0: kept as a gap)
    int64_t end_ = AV_NOPTS_VALUE;
    ClockJoins joins_;
    std::vector<std::pair<int64_t, int64_t>> moves_;  // ascending by byte: a join's place and its move

    std::deque<PacketPtr> queue_;  // in demuxing order: those ready first, then the one held
    size_t ready_ = 0;
    size_t cleared_ = 0;  // of those ready, handed out (their presentation times judged)
    int depth_ = 1;
    std::deque<int64_t> recent_;  // the latest pictures' presentation times, in decoding order
    std::vector<PacketPtr> spare_;
    bool ended_ = false;
    int64_t offset_ = 0;                // added to every time since the last start again
    int64_t top_ = AV_NOPTS_VALUE;      // the latest time accepted
    int64_t shown_ = AV_NOPTS_VALUE;    // where the pictures accepted so far stop showing
    int64_t decoded_ = AV_NOPTS_VALUE;  // where they stop in decoding order
    int64_t place_ = -1;                // the furthest byte a packet accepted starts at
    int64_t left_ = AV_NOPTS_VALUE;     // where the stream stood before its last jump ahead, for a while
    int64_t jump_ = AV_NOPTS_VALUE;     // where that jump landed
    int restarts_ = 0;
};

}  // namespace qorvel::media
