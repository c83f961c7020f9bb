#include "platform/media/ffmpeg/ClockWatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qorvel::media {

namespace {

// The streams of one recording lie at most this far apart, each in its own content, around a
// join: a muxer interleaves them within a second, a broadcast within a few.
constexpr double kNearMs = 5000.0;
// Jumps remembered per stream: a stream meets a join's other streams within a few of its own.
constexpr size_t kMaxJumps = 8;

}  // namespace

void ClockWatch::follow(const std::vector<bool>& followed, const std::vector<double>& toleranceMs,
                        const std::vector<double>& joinMs, const std::vector<bool>& pictures)
{
    streams_.assign(followed.size(), {});
    for (size_t i = 0; i < followed.size(); ++i) {
        streams_[i].followed = followed[i];
        streams_[i].pictures = i < pictures.size() && pictures[i];
        streams_[i].tolerance = i < toleranceMs.size() ? toleranceMs[i] : 0.0;
        streams_[i].join = i < joinMs.size() ? joinMs[i] : 0.0;
    }
    restart();
}

void ClockWatch::restart()
{
    for (Stream& s : streams_) {
        const Stream kept = s;
        s = {};
        s.followed = kept.followed;
        s.pictures = kept.pictures;
        s.tolerance = kept.tolerance;
        s.join = kept.join;
    }
    judged_ = -1;
}

void ClockWatch::take(int stream, double ms, int64_t pos, double shownMs, double lengthMs)
{
    if (stream < 0 || size_t(stream) >= streams_.size() || std::isnan(ms)) return;
    Stream& s = streams_[size_t(stream)];
    if (!s.followed) return;
    const double shown = std::isnan(shownMs) ? ms : shownMs;
    const double end = shown + std::max(lengthMs, 0.0);
    const double keyEnd = ms + std::max(lengthMs, 0.0);
    s.since = true;
    if (!s.seen) {
        s.seen = true;
        s.top = ms;
        s.end = end;
        s.keyEnd = keyEnd;
        return;
    }
    if (s.pending) {
        // The stream goes on from its jump, or returns to its course (damage).
        const Jump& c = s.candidate;
        s.pending = false;
        if (c.ahead ? ms >= c.to - s.tolerance : ms < c.from - s.tolerance) {
            s.jumps.push_back(c);
            if (s.jumps.size() > kMaxJumps) s.jumps.pop_front();
            s.top = c.to;
            s.end = c.toEnd;
            s.keyEnd = c.toKeyEnd;
        }
    }
    if (ms > s.top + s.join || ms < s.top - s.tolerance) {
        s.pending = true;
        s.candidate = {pos, s.top, ms, ms > s.top, s.end, shown, end, s.keyEnd, keyEnd};
        return;
    }
    s.top = std::max(s.top, ms);
    s.end = std::max(s.end, end);
    s.keyEnd = std::max(s.keyEnd, keyEnd);
}

bool ClockWatch::jumps(int stream, double ms) const
{
    if (stream < 0 || size_t(stream) >= streams_.size() || std::isnan(ms)) return false;
    const Stream& s = streams_[size_t(stream)];
    if (!s.followed || !s.seen) return false;
    // A packet that goes on from a jump not yet confirmed confirms it: no jump of its own.
    double top = s.top;
    if (s.pending && (s.candidate.ahead ? ms >= s.candidate.to - s.tolerance : ms < s.candidate.from - s.tolerance))
        top = s.candidate.to;
    return ms > top + s.join || ms < top - s.tolerance;
}

void ClockWatch::judge(int stream, int64_t pos)
{
    judged_ = stream;
    judgedPos_ = pos;
    const Stream& own = streams_[size_t(stream)];
    judgedFrom_ = own.pending ? own.candidate.from : own.top;
    judgedTo_ = own.pending ? own.candidate.to : own.top;
    for (Stream& s : streams_) {
        s.seenAt = s.seen;
        s.since = false;
    }
}

int ClockWatch::agrees(const Stream& s, bool ended, const Jump** jump) const
{
    if (jump) *jump = nullptr;
    if (!s.followed || !s.seenAt) return 1;
    // The same jump: from the same clock to the same clock, within a few seconds of content,
    // however far apart in bytes.
    auto same = [&](const Jump& j) {
        return std::abs(j.from - judgedFrom_) <= kNearMs && std::abs(j.to - judgedTo_) <= kNearMs;
    };
    for (auto j = s.jumps.rbegin(); j != s.jumps.rend(); ++j)
        if (same(*j)) {
            if (jump) *jump = &*j;
            return 1;
        }
    if (s.pending && same(s.candidate)) return 0;
    // Going on well past where the stream judged left its old clock, short of its new one.
    const bool ahead = judgedTo_ > judgedFrom_;
    if (s.top > judgedFrom_ + kNearMs && (!ahead || s.top < judgedTo_ - kNearMs)) return -1;
    // A stream that shows nothing more (the recording after the join has none of it) has no say.
    if (ended) return s.since ? -1 : 1;
    return 0;
}

ClockWatch::Verdict ClockWatch::verdict(bool ended) const
{
    if (judged_ < 0) return Verdict::Unknown;
    bool known = true;
    for (size_t i = 0; i < streams_.size(); ++i) {
        if (int(i) == judged_) continue;
        const int says = agrees(streams_[i], ended);
        if (says < 0) return Verdict::Gap;
        known = known && says > 0;
    }
    return known ? Verdict::Join : Verdict::Unknown;
}

double ClockWatch::judgedReachMs() const
{
    if (judged_ < 0) return 0.0;
    const Stream& s = streams_[size_t(judged_)];
    if (s.pending && s.candidate.pos == judgedPos_) return 0.0;
    for (const Jump& jump : s.jumps)
        if (jump.pos == judgedPos_) return s.top - jump.to;
    // It returned to its course: damage, whatever the others do.
    return std::numeric_limits<double>::infinity();
}

double ClockWatch::joinMoveMs() const
{
    if (judged_ < 0) return 0.0;
    const Stream& own = streams_[size_t(judged_)];
    const Jump* mine = own.pending && own.candidate.pos == judgedPos_ ? &own.candidate : nullptr;
    for (const Jump& j : own.jumps)
        if (j.pos == judgedPos_) mine = &j;
    if (!mine) return 0.0;
    auto joined = [](const Stream& stream, const Jump& jump) {
        return JoinedStream{stream.pictures, jump.fromEnd, jump.toShown, jump.fromKeyEnd, jump.to};
    };
    std::vector<JoinedStream> jumped = {joined(own, *mine)};
    for (size_t i = 0; i < streams_.size(); ++i) {
        const Jump* jump = nullptr;
        if (int(i) != judged_ && agrees(streams_[i], true, &jump) > 0 && jump)
            jumped.push_back(joined(streams_[i], *jump));
    }
    return commonJoinMove(jumped);
}

double commonJoinMove(const std::vector<JoinedStream>& jumped)
{
    const bool pictures = std::any_of(jumped.begin(), jumped.end(), [](const JoinedStream& j) { return j.pictures; });
    // A stream that leaves its last presentation times out (MPEG-PS) says where it ends by its
    // decoding times.
    const double none = std::numeric_limits<double>::infinity();
    double stopped = -none, starts = none, decoded = -none, decodes = none;
    for (const JoinedStream& j : jumped) {
        if (pictures && !j.pictures) continue;
        stopped = std::max(stopped, j.lastEnd);
        starts = std::min(starts, j.firstShown);
        decoded = std::max(decoded, j.lastKeyEnd);
        decodes = std::min(decodes, j.firstKey);
    }
    return std::max(stopped - starts, decoded - decodes);
}

}  // namespace qorvel::media
