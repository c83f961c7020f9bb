/*
 * Wraps one FFmpeg video encoder opened from a VideoEncoderSetup: open comes first, then encode
 * for each I420 picture, then finish once to flush. Both pass every produced packet to a sink
 * through drainEncoder, which reuses one packet and unrefs it after each call.
 */
#include "platform/media/write/VideoStreamEncoder.h"

#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/write/LibxvidGate.h"

#include <cstring>
#include <optional>

namespace qorvel::media {

HRESULT VideoStreamEncoder::open(const VideoEncoderSetup& setup)
{
    // If setup.open fails, ctx_ stays empty and encode answers E_UNEXPECTED.
    packet_ = makePacket();
    if (!packet_) return E_OUTOFMEMORY;
    finished_ = false;
    return setup.open(ctx_);
}

HRESULT VideoStreamEncoder::encode(IQorvelUncompressedVideoFrame* frame, int64_t index, const PacketSink& sink)
{
    if (!ctx_ || finished_) return E_UNEXPECTED;
    int32_t space = 0, width = 0, height = 0;
    frame->get_ColorSpace(&space);
    frame->get_Width(&width);
    frame->get_Height(&height);
    // Pictures must already be I420 at exactly the encoder's size; nothing is scaled here.
    if (space != ColorSpace::I420 || width != ctx_->width || height != ctx_->height) return E_INVALIDARG;

    FramePtr picture = makeFrame();
    if (!picture) return E_OUTOFMEMORY;
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    picture->sample_aspect_ratio = ctx_->sample_aspect_ratio;
    for (int plane = 0; plane < 3; ++plane) {
        uint8_t* start = nullptr;
        int32_t stride = 0;
        if (FAILED(frame->get_Plane(plane, &start)) || FAILED(frame->get_Stride(plane, &stride)) || !start)
            return E_INVALIDARG;
        picture->data[plane] = start;
        picture->linesize[plane] = stride;
    }
    // With a time base of one frame, the output frame number is the pts.
    picture->pts = index;
    // libxvid takes its quantizer from each frame rather than from the context.
    if (ctx_->flags & AV_CODEC_FLAG_QSCALE) picture->quality = ctx_->global_quality;
    // The frame's planes belong to the caller: the encoder copies what it keeps.
    std::optional<LibxvidGate::Coding> gate;
    if (usesLibxvid()) gate.emplace();
    int rc = avcodec_send_frame(ctx_.get(), picture.get());
    if (rc < 0) return hresultFromAv(rc);
    return drainEncoder(ctx_.get(), packet_.get(), sink);
}

HRESULT VideoStreamEncoder::finish(const PacketSink& sink)
{
    if (!ctx_ || finished_) return S_OK;
    // Marked finished before flushing, so a failed flush is not retried and later calls return
    // S_OK.
    finished_ = true;
    std::optional<LibxvidGate::Coding> gate;
    if (usesLibxvid()) gate.emplace();
    int rc = avcodec_send_frame(ctx_.get(), nullptr);
    // AVERROR_EOF means the encoder was already flushed; remaining packets are still drained.
    if (rc < 0 && rc != AVERROR_EOF) return hresultFromAv(rc);
    return drainEncoder(ctx_.get(), packet_.get(), sink);
}

bool VideoStreamEncoder::usesLibxvid() const { return ctx_ && std::strcmp(ctx_->codec->name, "libxvid") == 0; }

HRESULT drainEncoder(AVCodecContext* ctx, AVPacket* packet, const PacketSink& sink)
{
    for (;;) {
        int rc = avcodec_receive_packet(ctx, packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return S_OK;
        if (rc < 0) return hresultFromAv(rc);
        HRESULT hr = sink(packet);
        // The packet is unreferenced even when the sink fails; packets after a failure stay in the
        // encoder.
        av_packet_unref(packet);
        if (FAILED(hr)) return hr;
    }
}

}  // namespace qorvel::media
