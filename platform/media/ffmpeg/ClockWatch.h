#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

namespace qorvel::media {

// One stream's jump at a join, in ms: where it stopped showing before it and where it is shown
// from after it, and the same in decoding order.
struct JoinedStream {
    bool pictures = false;
    double lastEnd = 0.0;
    double firstShown = 0.0;
    double lastKeyEnd = 0.0;
    double firstKey = 0.0;
    double frameMs = 0.0;  // pictures: one's length
};
// How far every stream's new clock moves at a join, alike, so that the streams stay in step as
// they were recorded: the new clock's first picture or sound goes on where the pictures stopped
// showing on the old clock (without pictures, where the streams together stopped), neither
// shown nor decoded before the old clock's last; its sound, where it starts a picture or more
// before its pictures, is kept as at a file's start. A stream that has not started on the new
// clock has an infinite first time. The look at a file's offsets and its reading move a join by
// this one rule.
double commonJoinMove(const std::vector<JoinedStream>& jumped);

// Follows the times of every stream of a source whose container marks its clock's jumps (MPEG-TS
// and PS), packet by packet as the demuxer hands them out, and tells whether one stream's jump
// (far ahead, or back) is the source's clock starting anew (recordings joined end to end) or the
// stream's own gap. Where the source's program clock is known, the source's clock jumps where
// that clock jumps with the stream, however far apart in bytes or content the other streams'
// jumps lie, unless another stream's next packet goes on on its old clock: a muxer may derive
// the program clock from the pictures' times, so it jumps where they pause. Else it jumps where
// every stream jumps, each within a few seconds of its own content: broadcast streams carry the
// sound of a moment a second or more away from its pictures; a stream that goes on on its old
// clock past that pauses alone. A jump a stream makes and leaves at the next packet is damage,
// never a jump.
class ClockWatch {
public:
    enum class Verdict { Join, Gap, Unknown };

    // Streams by index; those not followed (or never given a packet) have no say.
    // `toleranceMs`: each stream's own course; `joinMs`: a jump ahead further than this may be a
    // join.
    // `pictures`: the video streams, whose pictures go on one after the other across a join.
    void follow(const std::vector<bool>& followed, const std::vector<double>& toleranceMs,
                const std::vector<double>& joinMs, const std::vector<bool>& pictures = {});
    bool following() const { return !streams_.empty(); }
    // The stream is read from another place: every course starts anew.
    void restart();

    // Every packet of a followed stream, as demuxed: its decoding time in ms (its presentation
    // time where it has none; NaN: untimed), the byte it starts at, and where it is shown from
    // and for how long (NaN: at its decoding time).
    void take(int stream, double ms, int64_t pos, double shownMs = std::numeric_limits<double>::quiet_NaN(),
              double lengthMs = 0.0);
    // Whether `stream`'s packet of time `ms`, about to be taken, jumps back from its course or
    // further ahead than a join's least.
    bool jumps(int stream, double ms) const;

    // Starts judging `stream`'s jump at `pos`: called just after its packet was taken.
    // `clock`: what the source's program clock did between the stream's packet before and this
    // one (Join: it started anew; Gap: it ran on). Where it ran on, the stream jumped alone;
    // where it started anew, the other streams' next packets only tell whether one went on on
    // its old clock, and their jumps place the new one.
    void judge(int stream, int64_t pos, Verdict clock = Verdict::Unknown);
    // What the packets taken so far tell of the jump judged: Unknown while some stream still
    // has to show whether it jumps too. At the end of the reading (`ended`), a stream that
    // showed nothing since does not count.
    Verdict verdict(bool ended) const;
    // What the program clock alone told of the jump judged.
    Verdict clockVerdict() const { return clockSays_; }
    // How far the stream judged went on on its new clock, in ms: read-ahead stops somewhere.
    double judgedReachMs() const;
    // With a join: how far every stream's new clock moves (commonJoinMove).
    double joinMoveMs() const;

private:
    struct Jump {
        int64_t pos = 0;
        double from = 0.0;  // the stream's latest time before it
        double to = 0.0;    // its first time after it
        bool ahead = true;
        double fromEnd = 0.0;  // where the stream stopped showing before it
        double toShown = 0.0;  // where it is shown from after it
        double toEnd = 0.0;
        double fromKeyEnd = 0.0;  // where it stopped in decoding order before it
        double toKeyEnd = 0.0;
    };
    struct Stream {
        bool followed = false;
        bool pictures = false;
        double tolerance = 0.0;
        double join = 0.0;
        bool seen = false;
        double top = 0.0;     // the latest time on the stream's current clock
        double end = 0.0;     // where its packets on that clock stop showing
        double keyEnd = 0.0;  // and where they stop in decoding order
        bool pending = false;
        Jump candidate;          // a jump not yet confirmed by the next timed packet
        std::deque<Jump> jumps;  // the latest ones confirmed
        // Whether the stream had been seen at the judged jump, and gave a packet since.
        bool seenAt = false;
        bool since = false;
        // Whether it has a packet starting after the judged one in the bytes, and whether that
        // packet went on on the stream's old clock.
        bool after = false;
        bool afterOnOld = false;
    };
    // Whether `s` jumped with the stream judged: +1 yes, -1 no, 0 not yet known; its jump then
    // in `jump` (null: it had no say).
    int agrees(const Stream& s, bool ended, const Jump** jump = nullptr) const;
    // Whether a stream's packet at `ms` goes on from its jump `c` rather than back to its course.
    static bool continues(const Jump& c, double ms, double tolerance);
    // Whether `jump` leaves the clock the stream judged left for the one it went to.
    bool sameJoin(const Jump& jump) const;

    std::vector<Stream> streams_;
    int judged_ = -1;
    int64_t judgedPos_ = 0;
    double judgedFrom_ = 0.0;  // the judged stream's latest time before its jump
    double judgedTo_ = 0.0;    // and its first after it
    Verdict clockSays_ = Verdict::Unknown;
};

}  // namespace qorvel::media
