#include "platform/media/read/StreamBitRate.h"

#include "platform/media/formats/StreamFormats.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace qorvel::media {

namespace {

// A few seconds tell a sound's rate within a few percent, and a picture's to the first key frame
// after them; reading further would cost the opening more than it tells.
constexpr double kMeasureSeconds = 3.0;
// What the measure reads, however few seconds that holds. The pictures' bytes dominate it: 4 MB
// hold 6 s of a 5 Mbit/s picture but 1 s of a 30 Mbit/s one. A measure cut short so weighs the
// first key frame more and overstates the rate, which only lets a high rate limit less.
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

// Takes one packet of a measured stream; true once the stream has been measured long enough.
// The measure runs from key frame to key frame (each of a sound's frames is one): a group of
// pictures read whole holds every picture shown before its successor, however the pictures
// within were reordered.
bool take(Measure& m, const AVPacket* packet, AVRational timeBase)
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
    if (key && double(time - m.first) * av_q2d(timeBase) >= kMeasureSeconds) {
        m.end = time;
        return true;
    }
    m.previous = time;
    m.latest = std::max(m.latest, time);
    m.taken.emplace_back(time, packet->size);
    return false;
}

// Bits per second of what `m` took: the bytes shown from its start to its end over that time;
// 0 where that tells too little.
int64_t rateOf(const Measure& m, AVRational timeBase)
{
    if (m.first == AV_NOPTS_VALUE) return 0;
    // Cut short, the measure ends where the latest packet starts: its bytes last beyond.
    const int64_t end = m.end != AV_NOPTS_VALUE ? m.end : m.latest;
    int64_t bytes = 0;
    int packets = 0;
    for (const auto& [time, size] : m.taken)
        if (time >= m.first && time < end) {
            bytes += size;
            ++packets;
        }
    if (packets < kMinPackets || end <= m.first) return 0;
    return std::llround(double(bytes) * 8.0 / (double(end - m.first) * av_q2d(timeBase)));
}

}  // namespace

std::vector<int64_t> measureStreamRates(const InputSpec& spec, const AVFormatContext* probed,
                                        const DemuxerInput::InterruptCheck& interrupt)
{
    std::vector<int64_t> rates(probed->nb_streams, 0);
    std::vector<Measure> measures(probed->nb_streams);
    int left = 0;
    for (unsigned i = 0; i < probed->nb_streams; ++i) {
        measures[i].wanted = unknownRate(probed, probed->streams[i]);
        measures[i].sound = probed->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        left += measures[i].wanted;
    }
    if (left == 0 || !seekable(probed)) return rates;
    DemuxerInput input;
    if (FAILED(input.open(spec, interrupt))) return rates;
    AVFormatContext* context = input.get();
    // A demuxer without a header finds its streams as it reads them, maybe in another order:
    // each measured stream is known by its place, kind and number.
    for (unsigned i = 0; i < probed->nb_streams; ++i) {
        Measure& m = measures[i];
        if (m.wanted && (i >= context->nb_streams ||
                         context->streams[i]->codecpar->codec_type != probed->streams[i]->codecpar->codec_type ||
                         context->streams[i]->id != probed->streams[i]->id)) {
            m.wanted = false;
            --left;
        }
    }
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard = i < measures.size() && measures[i].wanted ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    PacketPtr packet = makePacket();
    if (!packet) return rates;
    const int64_t from = input.bytesRead();
    while (left > 0 && input.bytesRead() - from < kMaxBytes && av_read_frame(context, packet.get()) >= 0) {
        const unsigned index = unsigned(packet->stream_index);
        if (index < measures.size() && measures[index].wanted && !measures[index].done &&
            take(measures[index], packet.get(), context->streams[index]->time_base)) {
            measures[index].done = true;
            --left;
        }
        av_packet_unref(packet.get());
    }
    for (unsigned i = 0; i < measures.size(); ++i)
        if (measures[i].wanted) rates[i] = rateOf(measures[i], context->streams[i]->time_base);
    return rates;
}

void useStreamRates(AVFormatContext* context, const std::vector<int64_t>& rates)
{
    for (unsigned i = 0; i < std::min<size_t>(context->nb_streams, rates.size()); ++i)
        if (context->streams[i]->codecpar->bit_rate <= 0) context->streams[i]->codecpar->bit_rate = rates[i];
}

}  // namespace qorvel::media
