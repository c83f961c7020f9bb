#include "platform/media/read/SoundStart.h"

#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/ffmpeg/StreamTime.h"

#include <cmath>
#include <limits>
#include <vector>

namespace qorvel::media {

namespace {

// Times a time base's rounding apart.
constexpr double kSameTimeMs = 1.0;

double packetMs(const AVPacket* packet, AVRational base)
{
    const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    return time != AV_NOPTS_VALUE ? toMs(time, base) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double persistentSoundStart(AVFormatContext* context, int index)
{
    const AVStream* stream = context->streams[index];
    const AVCodecParameters* par = stream->codecpar;
    const double stated = toMs(stream->start_time, stream->time_base);
    const double nominalMs = par->frame_size > 0 ? 1000.0 * par->frame_size / par->sample_rate : 0.0;
    PacketPtr packet = makePacket();
    if (!packet) return stated;
    double first = std::numeric_limits<double>::quiet_NaN();
    double counted = 0.0;
    std::vector<double> departures;
    // Until the stream's frames fill the span judged, or the other streams run on so far
    // without it that it has no more near its start.
    while (counted < OutputClock::kLookaheadMs && departures.size() < size_t(OutputClock::kMaxHeldFrames) &&
           av_read_frame(context, packet.get()) >= 0) {
        const double ms = packetMs(packet.get(), context->streams[packet->stream_index]->time_base);
        if (packet->stream_index != index) {
            const bool beyond = ms > (std::isfinite(first) ? first + counted : stated) + OutputClock::kMaxGapMs;
            av_packet_unref(packet.get());
            if (beyond) break;
            continue;
        }
        const double length = packet->duration > 0 ? toMs(packet->duration, stream->time_base) : nominalMs;
        av_packet_unref(packet.get());
        if (!(length > 0.0)) return stated;  // frames of unknown length: no count to depart from
        if (std::isnan(first)) first = ms;
        // Landed past the stream's first packet: the count from there says nothing of its start.
        if (!(std::abs(first - stated) < kSameTimeMs)) return stated;
        departures.push_back(ms - (first + counted));
        counted += length;
    }
    return std::isfinite(first) ? OutputClock::persistentTime(first, std::move(departures)) : stated;
}

}  // namespace qorvel::media
