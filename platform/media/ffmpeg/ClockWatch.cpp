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
// MPEG's clocks count 2^33 ticks of 90 kHz and then start again from 0.
constexpr double kClockWrapMs = 8589934592.0 / 90.0;

double apart(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), kClockWrapMs);
    return std::min(d, kClockWrapMs - d);
}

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
    if (judged_ >= 0 && stream != judged_ && s.seenAt && !s.after && pos > judgedPos_) {
        s.after = true;
        const bool confirms = s.pending && continues(s.candidate, ms, s.tolerance);
        s.afterOnOld = !confirms && ms <= s.top + s.join && ms >= s.top - s.tolerance;
    }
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
        if (continues(c, ms, s.tolerance)) {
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

bool ClockWatch::continues(const Jump& c, double ms, double tolerance)
{
    return c.ahead ? ms >= c.to - tolerance : ms < c.from - tolerance;
}

bool ClockWatch::jumps(int stream, double ms) const
{
    if (stream < 0 || size_t(stream) >= streams_.size() || std::isnan(ms)) return false;
    const Stream& s = streams_[size_t(stream)];
    if (!s.followed || !s.seen) return false;
    // A packet that goes on from a jump not yet confirmed confirms it: no jump of its own.
    double top = s.top;
    if (s.pending && continues(s.candidate, ms, s.tolerance)) top = s.candidate.to;
    return ms > top + s.join || ms < top - s.tolerance;
}

void ClockWatch::judge(int stream, int64_t pos, Verdict clock)
{
    judged_ = stream;
    judgedPos_ = pos;
    const Stream& own = streams_[size_t(stream)];
    judgedFrom_ = own.pending ? own.candidate.from : own.top;
    judgedTo_ = own.pending ? own.candidate.to : own.top;
    for (Stream& s : streams_) {
        s.seenAt = s.seen;
        s.since = false;
        s.after = false;
    }
    clockSays_ = clock;
}

bool ClockWatch::sameJoin(const Jump& j) const
{
    if (std::abs(j.from - judgedFrom_) > kNearMs) return false;
    // On the program clock the streams of one recording may start any time apart; without it,
    // they jump within a few seconds of content of each other, however far apart in bytes.
    if (clockSays_ == Verdict::Join) return apart(j.to, judgedTo_) < apart(j.to, judgedFrom_);
    return std::abs(j.to - judgedTo_) <= kNearMs;
}

int ClockWatch::agrees(const Stream& s, bool ended, const Jump** jump) const
{
    if (jump) *jump = nullptr;
    if (!s.followed || !s.seenAt) return 1;
    for (auto j = s.jumps.rbegin(); j != s.jumps.rend(); ++j)
        if (sameJoin(*j)) {
            if (jump) *jump = &*j;
            return 1;
        }
    if (s.pending && sameJoin(s.candidate)) return 0;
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
    if (clockSays_ == Verdict::Gap) return Verdict::Gap;
    bool known = true;
    for (size_t i = 0; i < streams_.size(); ++i) {
        if (int(i) == judged_) continue;
        const Stream& s = streams_[i];
        if (clockSays_ == Verdict::Join && s.followed && s.seenAt) {
            // The program clock started anew, but a muxer may derive it from one stream's times:
            // where another stream's next packet goes on on its old clock, that stream paused
            // alone. Else what is left to know is where the pictures stop on the old clock, as a
            // demuxer hands a stream's last packet out only with its next one.
            const Jump* jump = nullptr;
            const int says = agrees(s, false, &jump);
            if (jump) continue;  // it jumped with it
            if (s.after && s.afterOnOld) return Verdict::Gap;
            known = known && (ended || (s.after && (!s.pictures || says != 0)));
            continue;
        }
        if (clockSays_ == Verdict::Join) continue;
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
        return JoinedStream{stream.pictures, jump.fromEnd, jump.toShown,
                            jump.fromKeyEnd, jump.to,      jump.toEnd - jump.toShown};
    };
    std::vector<JoinedStream> jumped = {joined(own, *mine)};
    const double none = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < streams_.size(); ++i) {
        const Stream& s = streams_[i];
        const Jump* jump = nullptr;
        if (int(i) == judged_) continue;
        if (agrees(s, true, &jump) > 0 && jump) {
            jumped.push_back(joined(s, *jump));
        } else if (clockSays_ == Verdict::Join && s.followed && s.seen) {
            // Still on the old clock, its new one further on in the bytes: where it stops counts
            // now, as it will when it jumps, so that every reader moves the new clock alike.
            if (s.pending && sameJoin(s.candidate)) jumped.push_back(joined(s, s.candidate));
            else if (apart(s.top, judgedFrom_) < apart(s.top, judgedTo_))
                jumped.push_back({s.pictures, s.end, none, s.keyEnd, none, 0.0});
        }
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
    double sound = none, soundKey = none, frame = 0.0;
    for (const JoinedStream& j : jumped) {
        if (pictures && !j.pictures) {
            sound = std::min(sound, j.firstShown);
            soundKey = std::min(soundKey, j.firstKey);
            continue;
        }
        stopped = std::max(stopped, j.lastEnd);
        starts = std::min(starts, j.firstShown);
        decoded = std::max(decoded, j.lastKeyEnd);
        decodes = std::min(decodes, j.firstKey);
        frame = std::max(frame, j.frameMs);
    }
    // A lead shorter than a picture is the muxer's: the first picture covers it.
    if (sound < starts - frame) {
        starts = sound;
        decodes = std::min(decodes, soundKey);
    }
    return std::max(stopped - starts, decoded - decodes);
}

}  // namespace qorvel::media
