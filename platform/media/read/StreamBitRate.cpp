#include "platform/media/read/StreamBitRate.h"

#include "platform/media/ffmpeg/FrameRate.h"
#include "platform/media/formats/StreamFormats.h"
#include "platform/media/read/MatroskaClusterTimes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace qorvel::media {

namespace {

// Where the source's length is unknown, a few seconds from its start tell a sound's rate within
// a few percent, and a picture's to the first key frame after them.
constexpr double kMeasureSeconds = 3.0;
// Where it is known, windows this long spread over it, one in every stretch of twice that, tell
// the rate of a stream that changes over its length (a recording that opens on silence or on a
// still screen) as its first seconds cannot.
constexpr double kWindowSeconds = 0.5;
constexpr int kMaxWindows = 8;
// What the measure reads, however few seconds that holds, shared among its windows. The
// pictures' bytes dominate it: 4 MB hold 6 s of a 5 Mbit/s picture but 1 s of a 30 Mbit/s one.
// A measure cut short so weighs the first key frame more and overstates the rate, which only
// lets a high rate limit less. A seek that reads on to its place is stopped at as much.
constexpr int64_t kMaxBytes = 4 << 20;
// Fewer frames than this say little of a rate: an encoder's first frames are small.
constexpr int kMinPackets = 16;
// Pictures decoded before they are shown run back a few pictures' time; a clock that starts
// again runs back further.
constexpr double kReorderSeconds = 1.0;

struct Measure {
    bool wanted = false;
    bool sound = false;
    bool done = false;
    int64_t first = AV_NOPTS_VALUE;  // the first key frame's time: where the measure starts
    int64_t end = AV_NOPTS_VALUE;    // the key frame it ended on; none: it ends at the latest time read
    int64_t latest = AV_NOPTS_VALUE;
    int64_t previous = AV_NOPTS_VALUE;           // the time of the last packet that had one
    std::vector<std::pair<int64_t, int>> taken;  // time and bytes of each packet read
};

// What the windows of one stream held: each window's rate counts alike, as each stands for an
// equal stretch of the stream, however long the bytes it was given let it run.
struct Tally {
    double rates = 0.0;  // the sum of the windows' bits per second
    int windows = 0;
    int packets = 0;
    int64_t reach = AV_NOPTS_VALUE;  // where the windows counted so far reach
};

bool seekable(const AVFormatContext* context) { return context->pb && (context->pb->seekable & AVIO_SEEKABLE_NORMAL); }

// Whether the rate of `stream` is one to measure: a sound's or picture's that neither its
// container states nor the file's size and length leave.
bool unknownRate(const AVFormatContext* context, const AVStream* stream)
{
    const AVCodecParameters* par = stream->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) return par->bit_rate <= 0;
    return par->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
           streamBitrate(context, stream) <= 0;
}

// Takes one packet of a measured stream; true once the stream has been measured `seconds`.
// The measure runs from key frame to key frame (each of a sound's frames is one): a group of
// pictures read whole holds every picture shown before its successor, however the pictures
// within were reordered.
bool take(Measure& m, const AVPacket* packet, AVRational timeBase, double seconds)
{
    int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const bool key = m.sound || (packet->flags & AV_PKT_FLAG_KEY);
    if (m.first == AV_NOPTS_VALUE) {
        if (time == AV_NOPTS_VALUE || !key) return false;
        m.first = m.latest = m.previous = time;
    }
    // Frames of a lace may carry no times of their own: their bytes belong with the frame before.
    if (time == AV_NOPTS_VALUE) time = m.previous;
    // Times that run back further (a clock restarting) span nothing measurable: what came before tells.
    if (double(m.latest - time) * av_q2d(timeBase) > kReorderSeconds) return true;
    if (key && double(time - m.first) * av_q2d(timeBase) >= seconds) {
        m.end = time;
        return true;
    }
    m.previous = time;
    m.latest = std::max(m.latest, time);
    m.taken.emplace_back(time, packet->size);
    return false;
}

// Adds what `m` took to `tally`: the bytes shown from its start to its end over that time.
void count(const Measure& m, AVRational timeBase, Tally& tally)
{
    if (m.first == AV_NOPTS_VALUE) return;
    // Cut short, the measure ends where the latest packet starts: its bytes last beyond.
    const int64_t end = m.end != AV_NOPTS_VALUE ? m.end : m.latest;
    if (end <= m.first) return;
    int64_t bytes = 0;
    // A window whose seek went back into one counted already (a group of pictures longer than
    // the windows' spacing) holds packets that tell no more of how many there are.
    for (const auto& [time, size] : m.taken)
        if (time >= m.first && time < end) {
            bytes += size;
            tally.packets += tally.reach == AV_NOPTS_VALUE || time >= tally.reach;
        }
    tally.reach = tally.reach == AV_NOPTS_VALUE ? end : std::max(tally.reach, end);
    tally.rates += double(bytes) * 8.0 / (double(end - m.first) * av_q2d(timeBase));
    ++tally.windows;
}

int windowsOver(double lengthMs)
{
    return lengthMs > 0.0 ? std::clamp(int(std::lround(lengthMs / 1000.0 / (2.0 * kWindowSeconds))), 1, kMaxWindows)
                          : 1;
}

// Sends the demuxer of a Matroska file written live, which has no index, straight to clusters
// near `targetsMs` instead of reading on to them from the start, and moves each target to its
// cluster's time: a demuxer sent to a time within a cluster reads on to it. A window that starts
// a little before its place, within a quarter of the spacing, stands for its stretch as well,
// and finding one costs fewer steps. One more is placed at the end, where the last window's
// demuxer would read on to the next key frame.
bool placeClusters(const InputSpec& spec, AVFormatContext* context, AVStream* stream, std::vector<double>& targetsMs,
                   double endMs, double spacingMs)
{
    if (spec.makeIo || !std::strstr(context->iformat->name, "matroska")) return false;
    std::vector<double> places = targetsMs;
    places.push_back(endMs);
    const std::vector<MatroskaCluster> clusters = matroskaClustersBefore(spec.url, places, endMs, spacingMs / 4.0);
    if (clusters.size() != places.size()) return false;
    for (size_t i = 0; i < clusters.size(); ++i) {
        av_add_index_entry(stream, int64_t(clusters[i].position),
                           std::llround(clusters[i].ms / 1000.0 / av_q2d(stream->time_base)), 0, 0, 0);
        if (i < targetsMs.size()) targetsMs[i] = clusters[i].ms;
    }
    return true;
}

// Reads the streams `measures` wants in windows spread over their first `lengthMs` (one window
// from the start where it is unknown) and tallies each.
std::vector<Tally> readWindows(const InputSpec& spec, const AVFormatContext* probed, std::vector<Measure> measures,
                               double lengthMs, const DemuxerInput::InterruptCheck& interrupt)
{
    std::vector<Tally> tallies(measures.size());
    DemuxerInput input;
    int64_t stopAt = std::numeric_limits<int64_t>::max();
    auto bounded = [&] {
        return (interrupt && interrupt()) || (input.get() && input->pb && input->pb->bytes_read > stopAt);
    };
    if (FAILED(input.open(spec, bounded))) return tallies;
    AVFormatContext* context = input.get();
    // A demuxer without a header finds its streams as it reads them, maybe in another order:
    // each measured stream is known by its place, kind and number.
    for (unsigned i = 0; i < probed->nb_streams; ++i) {
        Measure& m = measures[i];
        m.wanted = m.wanted && i < context->nb_streams &&
                   context->streams[i]->codecpar->codec_type == probed->streams[i]->codecpar->codec_type &&
                   context->streams[i]->id == probed->streams[i]->id;
    }
    // Seeks go by the stream the index names (the pictures'), whether measured or not, and it is
    // read: with it set aside, a read where the measured streams have ended (a sound that ends
    // early) would run on to the file's end in one call.
    const int seekStream = av_find_default_stream_index(context);
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard =
            (i < measures.size() && measures[i].wanted) || int(i) == seekStream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    PacketPtr packet = makePacket();
    if (!packet || seekStream < 0 || !context->pb) return tallies;
    const int windows = windowsOver(lengthMs);
    const int64_t from = context->pb->bytes_read;
    AVStream* const seekBy = context->streams[seekStream];
    const double startMs = probed->start_time != AV_NOPTS_VALUE ? double(probed->start_time) / 1000.0 : 0.0;
    std::vector<double> targetsMs;
    for (int w = 0; w < windows && windows > 1; ++w) targetsMs.push_back(startMs + (w + 0.5) / windows * lengthMs);
    const bool placed =
        windows > 1 && placeClusters(spec, context, seekBy, targetsMs, startMs + lengthMs, lengthMs / windows);
    for (int w = 0; w < windows; ++w) {
        stopAt = context->pb->bytes_read + kMaxBytes;
        if (windows > 1) {
            const auto target = std::llround(targetsMs[size_t(w)] / 1000.0 / av_q2d(seekBy->time_base));
            // A cluster placed for the window may start on any picture: the measure starts at a key frame.
            if (av_seek_frame(context, seekStream, target, AVSEEK_FLAG_BACKWARD | (placed ? AVSEEK_FLAG_ANY : 0)) < 0)
                break;
        }
        std::vector<Measure> window(measures.size());
        int left = 0;
        for (size_t i = 0; i < measures.size(); ++i) {
            window[i].wanted = measures[i].wanted;
            window[i].sound = measures[i].sound;
            left += window[i].wanted;
        }
        const int64_t windowFrom = context->pb->bytes_read;
        // What a window leaves of its share is the later ones': a stretch of pictures of a high
        // rate may need more.
        const int64_t budget = (from + kMaxBytes - windowFrom) / (windows - w);
        const double seconds = windows > 1 ? kWindowSeconds : kMeasureSeconds;
        while (left > 0 && context->pb->bytes_read - windowFrom < budget && av_read_frame(context, packet.get()) >= 0) {
            const unsigned index = unsigned(packet->stream_index);
            if (index < window.size() && window[index].wanted && !window[index].done &&
                take(window[index], packet.get(), context->streams[index]->time_base, seconds)) {
                window[index].done = true;
                --left;
            }
            av_packet_unref(packet.get());
        }
        for (size_t i = 0; i < window.size(); ++i)
            if (window[i].wanted) count(window[i], context->streams[i]->time_base, tallies[i]);
        if (context->pb->bytes_read - from >= kMaxBytes) break;
    }
    return tallies;
}

}  // namespace

std::vector<int64_t> measureStreamRates(const InputSpec& spec, AVFormatContext* probed,
                                        const std::vector<double>& endsMs,
                                        const DemuxerInput::InterruptCheck& interrupt)
{
    const auto endOf = [&](unsigned i) { return i < endsMs.size() && endsMs[i] > 0.0 ? endsMs[i] : 0.0; };
    double lengthMs = 0.0;
    for (unsigned i = 0; i < probed->nb_streams; ++i) lengthMs = std::max(lengthMs, endOf(i));
    std::vector<int64_t> rates(probed->nb_streams, 0);
    std::vector<Measure> measures(probed->nb_streams);
    int pictures = 0, shared = -1;
    for (unsigned i = 0; i < probed->nb_streams; ++i) {
        measures[i].wanted = unknownRate(probed, probed->streams[i]);
        measures[i].sound = probed->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        if (measures[i].wanted && !measures[i].sound && ++pictures == 1) shared = int(i);
    }
    // One picture whose rate nothing states takes what the file's bytes over its length leave,
    // as FFmpeg gives it where the container states the length: its average, whatever it shows
    // first. Too few frames over that length say nothing of a picture's rate, as above.
    const int64_t size = probed->pb ? avio_size(probed->pb) : -1;
    if (pictures != 1 || size <= 0 || lengthMs <= 0.0 ||
        lengthMs / 1000.0 * streamFrameRate(probed, probed->streams[shared]) < kMinPackets)
        shared = -1;
    if (shared >= 0) measures[size_t(shared)].wanted = false;
    // The windows spread over what the measured streams span: past a sound that ends early they
    // would find none of it.
    double spanMs = 0.0;
    for (unsigned i = 0; i < probed->nb_streams; ++i)
        if (measures[i].wanted) spanMs = std::max(spanMs, endOf(i));
    if (seekable(probed) && std::any_of(measures.begin(), measures.end(), [](const Measure& m) { return m.wanted; })) {
        const std::vector<Tally> tallies = readWindows(spec, probed, measures, spanMs, interrupt);
        for (size_t i = 0; i < tallies.size(); ++i)
            if (measures[i].wanted && tallies[i].packets >= kMinPackets && tallies[i].windows > 0)
                rates[i] = std::llround(tallies[i].rates / tallies[i].windows);
    }
    if (shared >= 0) {
        double others = 0.0;
        for (unsigned i = 0; i < probed->nb_streams; ++i)
            if (int(i) != shared)
                others += double(std::max<int64_t>(probed->streams[i]->codecpar->bit_rate, 0) + rates[i]);
        rates[size_t(shared)] = std::max<int64_t>(std::llround(double(size) * 8.0 / (lengthMs / 1000.0) - others), 0);
    }
    return rates;
}

void useStreamRates(AVFormatContext* context, const std::vector<int64_t>& rates)
{
    for (unsigned i = 0; i < std::min<size_t>(context->nb_streams, rates.size()); ++i)
        if (context->streams[i]->codecpar->bit_rate <= 0) context->streams[i]->codecpar->bit_rate = rates[i];
}

}  // namespace qorvel::media
