#include "platform/media/read/FirstPicture.h"

#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/ffmpeg/StreamTime.h"

#include <algorithm>

namespace qorvel::media {

FirstPictureWatch::FirstPictureWatch(const AVFormatContext* context, int index)
    : index_(index), stated_(toMs(context->streams[index]->start_time, context->streams[index]->time_base))
{
}

bool FirstPictureWatch::see(const AVFormatContext* context, const AVPacket* packet)
{
    if (!std::isnan(ms_)) return true;
    const bool own = packet->stream_index == index_;
    const bool key = packet->flags & AV_PKT_FLAG_KEY;
    const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const double ms = time != AV_NOPTS_VALUE ? toMs(time, context->streams[packet->stream_index]->time_base)
                                             : std::numeric_limits<double>::quiet_NaN();
    // Some demuxers (Matroska's without an index) go back no further than the first key frame.
    // One further on than a new clock's jump is no start a viewer waits for: a stream without
    // flagged key frames (intra refresh) or without any decodable picture there.
    if (ms > stated_ + OutputClock::kMaxGapMs) ms_ = stated_;
    else if (own && key) ms_ = std::isnan(ms) ? stated_ : std::max(ms, stated_);
    return !std::isnan(ms_);
}

double firstPictureMs(AVFormatContext* context, int index)
{
    FirstPictureWatch watch(context, index);
    PacketPtr packet = makePacket();
    bool known = !packet;
    while (!known && av_read_frame(context, packet.get()) >= 0) {
        known = watch.see(context, packet.get());
        av_packet_unref(packet.get());
    }
    return watch.ms();
}

}  // namespace qorvel::media
