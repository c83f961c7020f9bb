#include "platform/media/read/ClockJoinFinder.h"

#include "platform/media/ffmpeg/ClockWatch.h"
#include "platform/media/ffmpeg/PacketTimeline.h"
#include "platform/media/interfaces/MediaErrors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace qorvel::media {

namespace {

// Offsets looked at, evenly spread over the source.
constexpr int kPlaces = 24;
// A place's first timed packet of every stream lies within this many bytes, though one stream
// may pause for a while.
constexpr int64_t kPlaceBytes = 4 << 20;
// A stretch this short between two places is read through, from as far before it: that shows
// the last pictures of the clock ending there, reordered ones too.
constexpr int64_t kThroughBytes = 1 << 20;
// The tail read for the streams' last times; a source this small is read through at once.
constexpr int64_t kTailBytes = 2 << 20;
constexpr int64_t kSmallBytes = 4 << 20;
// Stretches narrowed down at most: a source whose rate varies more than that has no joins to
// find by its bytes.
constexpr int kMaxNarrowed = 16;
// The streams of one file are interleaved within this: a time further back starts a new clock.
constexpr double kBackMs = 1000.0;
// A stream's pause is at least this many frames long before it may be a join (a slideshow).
constexpr double kJoinFrames = 8.0;
// The streams of one recording jump within this much of each other's content at a join.
constexpr double kNearMs = 5000.0;

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

struct Timed {
    int64_t pos = -1;
    double keyMs = 0.0;     // decoding order
    double shownMs = 0.0;   // presentation
    double endMs = 0.0;     // where it stops showing
    double keyEndMs = 0.0;  // where it stops in decoding order
};

struct Place {
    int64_t pos = 0;
    int64_t reach = 0;       // how far reading went
    std::vector<double> ms;  // each stream's first time from `pos` on; NaN: none
    bool empty() const
    {
        return std::all_of(ms.begin(), ms.end(), [](double t) { return std::isnan(t); });
    }
};

// One stream's jump in a stretch read through.
struct Jump {
    int stream = 0;
    int64_t pos = 0;  // the first packet of the new clock
    bool back = false;
    double lastEnd = 0.0;     // where the stream stopped showing before it
    double lastKeyEnd = 0.0;  // and where it stopped in decoding order
    double firstShown = 0.0;  // the new clock's first picture or sound
    double firstKey = 0.0;
};

struct Join {
    int64_t pos = 0;
    double fromMs = 0.0;  // the old clock's end and the new one's start, in decoding order
    double toMs = 0.0;
    // Per stream, how far the new clock moves to follow on the old one (PacketTimeline's
    // rule); NaN where the stream did not jump.
    std::vector<double> moveMs;
};

class Finder {
public:
    Finder(DemuxerInput& input, const std::vector<bool>& followed, const std::vector<double>& frameMs)
        : input_(input), followed_(followed), frameMs_(frameMs), packet_(makePacket())
    {
        tailEnd_.assign(followed_.size(), kNone);
    }

    HRESULT run(double originMs, JoinedSource& out);

private:
    template <class Take>
    HRESULT read(int64_t from, int64_t until, Take take);
    HRESULT place(int64_t pos, Place& out);
    // How far the times from `a` to `b` run ahead of what the bytes between hold at the
    // source's rate, in ms; infinite where they go back.
    double odd(const Place& a, const Place& b) const;
    HRESULT narrow(Place a, Place b);
    // Reads from byte `from` to `until`, keeping the joins met and each stream's last end.
    HRESULT through(int64_t from, int64_t until);
    void keepJoins(std::vector<Jump> jumps, const std::vector<int64_t>& first, const std::vector<int64_t>& last);
    double joinGapMs(size_t stream) const
    {
        return std::max(double(PacketTimeline::kJoinMs), kJoinFrames * frameMs_[stream]);
    }

    DemuxerInput& input_;
    const std::vector<bool>& followed_;
    const std::vector<double>& frameMs_;
    PacketPtr packet_;
    double rate_ = 0.0;  // ms per byte
    std::vector<Join> joins_;
    std::vector<double> tailEnd_;
    bool oneClock_ = true;
    int extra_ = 0;  // halves narrowed beside the odder one
};

template <class Take>
HRESULT Finder::read(int64_t from, int64_t until, Take take)
{
    AVFormatContext* context = input_.get();
    if (av_seek_frame(context, -1, std::max<int64_t>(from, 0), AVSEEK_FLAG_BYTE) < 0) return MEDIA_E_NOT_SEEKABLE;
    for (;;) {
        const int err = av_read_frame(context, packet_.get());
        if (err == AVERROR_EXIT) return E_ABORT;
        if (err < 0) return S_OK;  // the end, or damage: what was seen tells enough
        const auto i = size_t(packet_->stream_index);
        const AVPacket* p = packet_.get();
        const int64_t key = p->dts != AV_NOPTS_VALUE ? p->dts : p->pts;
        const int64_t shown = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        bool more = true;
        if (i < followed_.size() && followed_[i] && key != AV_NOPTS_VALUE) {
            const double unit = av_q2d(context->streams[i]->time_base) * 1000.0;
            Timed t;
            t.pos = p->pos;
            t.keyMs = double(key) * unit;
            t.shownMs = double(shown) * unit;
            const double length = p->duration > 0 ? double(p->duration) * unit : frameMs_[i];
            t.endMs = t.shownMs + length;
            t.keyEndMs = t.keyMs + length;
            more = take(i, t);
        }
        av_packet_unref(packet_.get());
        if (!more || avio_tell(context->pb) > until) return S_OK;
    }
}

HRESULT Finder::place(int64_t pos, Place& out)
{
    out.pos = pos;
    out.ms.assign(followed_.size(), kNone);
    size_t missing = size_t(std::count(followed_.begin(), followed_.end(), true));
    HRESULT hr = read(pos, pos + kPlaceBytes, [&](size_t i, const Timed& t) {
        if (std::isnan(out.ms[i])) {
            out.ms[i] = t.keyMs;
            --missing;
        }
        return missing > 0;
    });
    out.reach = avio_tell(input_->pb);
    return hr;
}

double Finder::odd(const Place& a, const Place& b) const
{
    double worst = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < followed_.size(); ++i) {
        if (std::isnan(a.ms[i]) || std::isnan(b.ms[i])) continue;
        const double span = b.ms[i] - a.ms[i];
        if (span < -kBackMs) return std::numeric_limits<double>::infinity();
        worst = std::max(worst, span - double(b.pos - a.pos) * rate_);
    }
    return worst;
}

HRESULT Finder::narrow(Place a, Place b)
{
    // Short recordings between two places make both halves of a stretch odd: each such half is
    // narrowed down too, within a budget.
    std::vector<std::pair<Place, Place>> stretches;
    stretches.emplace_back(std::move(a), std::move(b));
    while (!stretches.empty()) {
        Place from = std::move(stretches.back().first);
        Place to = std::move(stretches.back().second);
        stretches.pop_back();
        while (to.pos - from.pos > kThroughBytes) {
            Place middle;
            if (HRESULT hr = place(from.pos + (to.pos - from.pos) / 2, middle); FAILED(hr)) return hr;
            if (middle.empty()) break;
            const double before = odd(from, middle);
            const double after = odd(middle, to);
            const bool both = std::min(before, after) > double(PacketTimeline::kJoinMs) && extra_ < kMaxNarrowed;
            if (both) ++extra_;
            if (before >= after) {
                if (both) stretches.emplace_back(middle, to);
                to = std::move(middle);
            } else {
                if (both) stretches.emplace_back(from, middle);
                from = std::move(middle);
            }
        }
        if (HRESULT hr = through(from.pos - kThroughBytes, to.reach + kThroughBytes / 4); FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT Finder::through(int64_t from, int64_t until)
{
    const size_t n = followed_.size();
    std::vector<double> top(n, kNone), lastEnd(n, kNone), lastKeyEnd(n, kNone);
    std::vector<int64_t> first(n, -1), last(n, -1);  // each stream's packets read, by position
    std::vector<Jump> jumps;
    std::vector<double> before(n, kNone);  // where each stream stood before its latest jump ahead
    HRESULT hr = read(from, until, [&](size_t i, const Timed& t) {
        if (first[i] < 0) first[i] = t.pos;
        last[i] = std::max(last[i], t.pos);
        bool back = !std::isnan(top[i]) && t.keyMs < top[i] - kBackMs;
        const bool ahead = !std::isnan(top[i]) && t.keyMs > top[i] + joinGapMs(i);
        if (back || ahead) {
            // Back to where it stood before its jump ahead, the stream made an excursion (a
            // damaged header, or a short recording on a clock of its own): a join only where
            // every stream made it, as with a jump ahead.
            const bool returns = back && !std::isnan(before[i]) && std::abs(t.keyMs - before[i]) <= kNearMs;
            before[i] = ahead ? lastKeyEnd[i] : kNone;
            back = back && !returns;
            jumps.push_back({int(i), t.pos, back, lastEnd[i], lastKeyEnd[i], t.shownMs, t.keyMs});
            top[i] = t.keyMs;
            lastEnd[i] = t.endMs;
            lastKeyEnd[i] = t.keyEndMs;
        } else {
            top[i] = std::isnan(top[i]) ? t.keyMs : std::max(top[i], t.keyMs);
            lastEnd[i] = std::isnan(lastEnd[i]) ? t.endMs : std::max(lastEnd[i], t.endMs);
            lastKeyEnd[i] = std::isnan(lastKeyEnd[i]) ? t.keyEndMs : std::max(lastKeyEnd[i], t.keyEndMs);
        }
        return true;
    });
    if (FAILED(hr)) return hr;
    keepJoins(std::move(jumps), first, last);
    if (until == std::numeric_limits<int64_t>::max()) tailEnd_ = lastEnd;
    return S_OK;
}

void Finder::keepJoins(std::vector<Jump> jumps, const std::vector<int64_t>& first, const std::vector<int64_t>& last)
{
    if (!jumps.empty()) oneClock_ = false;
    std::sort(jumps.begin(), jumps.end(), [](const Jump& x, const Jump& y) { return x.pos < y.pos; });
    std::vector<bool> taken(jumps.size(), false);
    for (size_t start = 0; start < jumps.size(); ++start) {
        if (taken[start]) continue;
        // The streams of one recording jump together in their content, on both clocks, however
        // far apart in bytes: a broadcast carries a moment's sound a second or more from its
        // pictures.
        const Jump& seed = jumps[start];
        Join join;
        join.pos = seed.pos;
        join.fromMs = seed.lastKeyEnd;
        join.toMs = seed.firstKey;
        join.moveMs.assign(followed_.size(), kNone);
        bool back = false;
        std::vector<JoinedStream> members;  // the jumps of this join with an old clock before them
        for (size_t j = start; j < jumps.size(); ++j) {
            const Jump& jump = jumps[j];
            if (taken[j] || jump.back != seed.back || std::abs(jump.firstKey - seed.firstKey) > kNearMs ||
                std::abs(jump.lastKeyEnd - seed.lastKeyEnd) > kNearMs)
                continue;
            double& move = join.moveMs[size_t(jump.stream)];
            if (!std::isnan(move)) continue;
            taken[j] = true;
            if (std::isnan(jump.lastEnd)) continue;
            move = 0.0;
            const double frame = frameMs_[size_t(jump.stream)];
            members.push_back({frame > 0.0, jump.lastEnd, jump.firstShown, jump.lastKeyEnd, jump.firstKey, frame});
            back = back || jump.back;
        }
        // Every stream's new clock moves alike, as the readers move them.
        const double common = commonJoinMove(members);
        for (double& move : join.moveMs)
            if (!std::isnan(move)) move = common;
        // A clock that goes back is new whoever shows it; one ahead only where every stream
        // running on both sides of the place jumps with it.
        bool together = true;
        for (size_t i = 0; i < followed_.size(); ++i)
            if (followed_[i] && std::isnan(join.moveMs[i]) && first[i] >= 0 && first[i] < join.pos &&
                last[i] >= join.pos)
                together = false;
        // Stretches read through overlap: a join met again lies close by, between the same
        // clocks. A short recording can lie closer than that to the join before it.
        const bool known = std::any_of(joins_.begin(), joins_.end(), [&](const Join& j) {
            return std::llabs(j.pos - join.pos) < kThroughBytes && std::abs(j.fromMs - join.fromMs) <= kNearMs &&
                   std::abs(j.toMs - join.toMs) <= kNearMs;
        });
        if (!(back || together) || known) continue;
        // The source's clock moves for every stream, also those whose jump lies further on than
        // was read here: each stream's end is on the last clock.
        for (size_t i = 0; i < followed_.size(); ++i)
            if (followed_[i]) join.moveMs[i] = common;
        joins_.push_back(std::move(join));
    }
}

HRESULT Finder::run(double originMs, JoinedSource& out)
{
    const int64_t size = input_.size();
    if (size <= 0 || !packet_) return size <= 0 ? S_OK : E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    if (size <= kSmallBytes) {
        hr = through(0, std::numeric_limits<int64_t>::max());
    } else {
        std::vector<Place> places(kPlaces);
        for (int k = 0; k < kPlaces && SUCCEEDED(hr); ++k) hr = place(size / kPlaces * k, places[size_t(k)]);
        if (FAILED(hr)) return hr;
        // The source's rate: the middle one of its stretches', so that a join does not count.
        std::vector<double> rates;
        for (size_t k = 0; k + 1 < places.size(); ++k) {
            double span = kNone;
            for (size_t i = 0; i < followed_.size(); ++i)
                if (!std::isnan(places[k].ms[i]) && !std::isnan(places[k + 1].ms[i]))
                    span = std::isnan(span) ? places[k + 1].ms[i] - places[k].ms[i]
                                            : std::min(span, places[k + 1].ms[i] - places[k].ms[i]);
            if (!std::isnan(span) && span >= 0.0) rates.push_back(span / double(places[k + 1].pos - places[k].pos));
        }
        if (!rates.empty()) {
            std::nth_element(rates.begin(), rates.begin() + std::ptrdiff_t(rates.size() / 2), rates.end());
            rate_ = rates[rates.size() / 2];
        }
        std::vector<std::pair<double, size_t>> odds;
        for (size_t k = 0; k + 1 < places.size(); ++k) {
            const double by = odd(places[k], places[k + 1]);
            if (by > double(PacketTimeline::kJoinMs)) odds.emplace_back(by, k);
        }
        if (!odds.empty()) oneClock_ = false;
        std::sort(odds.rbegin(), odds.rend());
        if (odds.size() > size_t(kMaxNarrowed)) odds.resize(size_t(kMaxNarrowed));
        for (const auto& [by, k] : odds)
            if (FAILED(hr = narrow(places[k], places[k + 1]))) return hr;
        hr = through(size - kTailBytes, std::numeric_limits<int64_t>::max());
    }
    if (FAILED(hr)) return hr;

    std::sort(joins_.begin(), joins_.end(), [](const Join& x, const Join& y) { return x.pos < y.pos; });
    out.joins.known = true;
    out.oneClock = oneClock_;
    out.joins.positions.clear();
    for (const Join& join : joins_) out.joins.positions.push_back(join.pos);
    out.endMs.assign(followed_.size(), kNone);
    if (joins_.empty()) return S_OK;
    // Each new clock goes on where its stream stopped showing before: the rest moves by the
    // difference, as PacketTimeline moves it while reading.
    for (size_t i = 0; i < followed_.size(); ++i) {
        if (!followed_[i] || std::isnan(tailEnd_[i])) continue;
        double offset = 0.0;
        for (const Join& join : joins_)
            if (!std::isnan(join.moveMs[i])) offset += join.moveMs[i];
        out.endMs[i] = tailEnd_[i] + offset - originMs;
    }
    return S_OK;
}

}  // namespace

HRESULT findClockJoins(DemuxerInput& input, const std::vector<bool>& followed, const std::vector<double>& frameMs,
                       double originMs, JoinedSource& out)
{
    out = {};
    Finder finder(input, followed, frameMs);
    return finder.run(originMs, out);
}

}  // namespace qorvel::media
