#include "platform/media/read/StreamBitRate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorvel::media {

namespace {

// An encoder keeps its sound's rate within a few percent over a few seconds; reading further
// would cost the opening more than it tells.
constexpr double kMeasureSeconds = 3.0;
// However few seconds the bytes hold: a picture at a high rate interleaved with the sound.
constexpr int64_t kMaxBytes = 4 << 20;
// Fewer frames than this say little of a rate: an encoder's first frames are small, and the
// last frame read counts only for where it starts.
constexpr int kMinPackets = 16;

struct Measure {
    bool wanted = false;
    bool done = false;
    int64_t first = AV_NOPTS_VALUE;
    int64_t last = AV_NOPTS_VALUE;
    int64_t bytes = 0;      // from the first packet to the last timed one, not its own
    int64_t sinceLast = 0;  // the last timed packet and those without times after it
    int packets = 0;
};

bool seekable(const AVFormatContext* context) { return context->pb && (context->pb->seekable & AVIO_SEEKABLE_NORMAL); }

// Counts one packet of a measured stream; true once the stream has been measured long enough.
bool count(Measure& m, const AVPacket* packet, AVRational timeBase)
{
    const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (time == AV_NOPTS_VALUE) {
        // Frames of a lace may carry no times of their own: their bytes belong before the next.
        if (m.first != AV_NOPTS_VALUE) {
            m.sinceLast += packet->size;
            ++m.packets;
        }
        return false;
    }
    // Times that run back (a clock restarting) span nothing measurable: what came before tells.
    if (m.last != AV_NOPTS_VALUE && time < m.last) return true;
    if (m.first == AV_NOPTS_VALUE) m.first = time;
    m.bytes += m.sinceLast;
    m.sinceLast = packet->size;
    m.last = time;
    ++m.packets;
    return double(m.last - m.first) * av_q2d(timeBase) >= kMeasureSeconds;
}

}  // namespace

std::vector<int64_t> measureSoundRates(const InputSpec& spec, const AVFormatContext* probed,
                                       const DemuxerInput::InterruptCheck& interrupt)
{
    std::vector<int64_t> rates(probed->nb_streams, 0);
    std::vector<Measure> measures(probed->nb_streams);
    int left = 0;
    for (unsigned i = 0; i < probed->nb_streams; ++i) {
        const AVCodecParameters* par = probed->streams[i]->codecpar;
        measures[i].wanted = par->codec_type == AVMEDIA_TYPE_AUDIO && par->bit_rate <= 0;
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
        if (m.wanted && (i >= context->nb_streams || context->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO ||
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
            count(measures[index], packet.get(), context->streams[index]->time_base)) {
            measures[index].done = true;
            --left;
        }
        av_packet_unref(packet.get());
    }
    for (unsigned i = 0; i < measures.size(); ++i) {
        const Measure& m = measures[i];
        if (!m.wanted || m.packets < kMinPackets || m.last <= m.first) continue;
        const double seconds = double(m.last - m.first) * av_q2d(context->streams[i]->time_base);
        rates[i] = std::llround(double(m.bytes) * 8.0 / seconds);
    }
    return rates;
}

void useSoundRates(AVFormatContext* context, const std::vector<int64_t>& rates)
{
    for (unsigned i = 0; i < std::min<size_t>(context->nb_streams, rates.size()); ++i)
        if (context->streams[i]->codecpar->bit_rate <= 0) context->streams[i]->codecpar->bit_rate = rates[i];
}

}  // namespace qorvel::media
