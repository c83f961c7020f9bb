#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/write/VideoEncoderSetup.h"

#include <functional>

namespace qorvel::media {

// Receives each packet an encoder gives out; its time stamps are in the encoder's time base.
// An error it returns stops the encoder's work and is passed on.
using PacketSink = std::function<HRESULT(AVPacket* packet)>;

// Hands every packet the encoder has ready to `sink`, using `packet` as the buffer.
HRESULT drainEncoder(AVCodecContext* ctx, AVPacket* packet, const PacketSink& sink);

// One opened video encoder fed with I420 frames of its own size.
class VideoStreamEncoder {
public:
    HRESULT open(const VideoEncoderSetup& setup);
    bool isOpen() const { return ctx_ != nullptr; }
    const AVCodecContext* context() const { return ctx_.get(); }

    // Encodes `frame` as output frame number `index` (its presentation time in frames).
    HRESULT encode(IQorvelUncompressedVideoFrame* frame, int64_t index, const PacketSink& sink);
    // Gives out every frame still inside the encoder; it takes no frame afterwards.
    HRESULT finish(const PacketSink& sink);

private:
    bool usesLibxvid() const;

    CodecContextPtr ctx_;
    PacketPtr packet_;
    bool finished_ = false;
};

}  // namespace qorvel::media
