#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/ffmpeg/PacketTimeline.h"

#include <functional>

namespace qorvel::media {

// The one loop that turns a stream's packets into frames, for the file and the DVD readers
// alike, and so their one answer to damage: a packet the decoder refuses and a frame it cannot
// make are skipped, and a decoder that makes nothing of kMaxFailures of them in a row has
// reached the stream's end. A packet whose time cannot be the stream's loses it, and times
// that start again are followed (PacketTimeline). Running out of memory, and any failure of
// the packets' source (a read error, a container cut short), stop the reading: they never
// pass for the end.
class DecodeLoop {
public:
    // Hands the decoder's next packet: S_OK with a packet of the stream, S_OK with null at the
    // stream's end, or the failure that stops the reading. The loop takes the packet's
    // reference (and may hold it back until the next packet tells what its time is).
    using Feed = std::function<HRESULT(AVPacket*& packet)>;

    // The next frame in `frame`; S_FALSE at the end. `frame` is null unless S_OK.
    HRESULT next(AVCodecContext* codec, FramePtr& frame, const Feed& feed);
    // The decoder was flushed: the stream goes on, from wherever the feed now reads.
    void restart()
    {
        draining_ = false;
        ended_ = false;
        timeline_.restart();
    }
    // The stream's times, to be set before the first packet.
    PacketTimeline& timeline() { return timeline_; }
    const PacketTimeline& timeline() const { return timeline_; }

    static constexpr int kMaxFailures = 2000;

private:
    HRESULT decode(AVCodecContext* codec, FramePtr& frame, const Feed& feed);
    // The next packet with its times mended, null at the stream's end.
    HRESULT nextPacket(const Feed& feed, AVPacket*& packet);

    bool draining_ = false;
    bool ended_ = false;
    PacketTimeline timeline_;
};

}  // namespace qorvel::media
