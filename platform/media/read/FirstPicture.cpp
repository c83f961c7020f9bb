#include "platform/media/read/FirstPicture.h"

#include "platform/media/ffmpeg/OutputClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qorvel::media {

namespace {

double toMs(int64_t time, AVRational base) { return double(time) * av_q2d(base) * 1000.0; }

}  // namespace

double firstPictureMs(AVFormatContext* context, int index)
{
    const AVStream* stream = context->streams[index];
    const double stated = toMs(stream->start_time, stream->time_base);
    PacketPtr packet = makePacket();
    if (!packet) return stated;
    // Some demuxers (Matroska's without an index) go back no further than the first key frame.
    // One further on than a new clock's jump is no start a viewer waits for: a stream without
    // flagged key frames (intra refresh) or without any decodable picture there.
    while (av_read_frame(context, packet.get()) >= 0) {
        const bool own = packet->stream_index == index;
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const double ms = time != AV_NOPTS_VALUE ? toMs(time, context->streams[packet->stream_index]->time_base)
                                                 : std::numeric_limits<double>::quiet_NaN();
        av_packet_unref(packet.get());
        if (ms > stated + OutputClock::kMaxGapMs) break;
        if (own && key) return std::isnan(ms) ? stated : std::max(ms, stated);
    }
    return stated;
}

}  // namespace qorvel::media
