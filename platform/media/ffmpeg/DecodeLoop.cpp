/*
 * Pulls frames from an FFmpeg decoder, asking the feed for packets through the PacketTimeline only
 * when the decoder wants more input. draining_ and ended_ last across calls until restart(), so a
 * finished stream keeps answering S_FALSE.
 */
#include "platform/media/ffmpeg/DecodeLoop.h"

namespace qorvel::media {

HRESULT DecodeLoop::next(AVCodecContext* codec, FramePtr& frame, const Feed& feed)
{
    HRESULT hr = decode(codec, frame, feed);
    // decode allocates the frame before anything else, so resetting it here leaves it null
    // whenever no frame came out.
    if (hr != S_OK) frame.reset();
    return hr;
}

HRESULT DecodeLoop::decode(AVCodecContext* codec, FramePtr& frame, const Feed& feed)
{
    frame = makeFrame();
    if (!frame) return E_OUTOFMEMORY;
    int failures = 0;
    // S_OK to go on, or the failure that stops the reading.
    auto damaged = [&](int err) -> HRESULT {
        if (err == AVERROR(ENOMEM)) return E_OUTOFMEMORY;
        // failures starts again with each call: the 2001st refusal within one call sets ended_,
        // and the loop then stops with S_FALSE.
        if (++failures > kMaxFailures) ended_ = true;
        return S_OK;
    };
    for (;;) {
        int err = avcodec_receive_frame(codec, frame.get());
        if (err >= 0) return S_OK;
        if (err == AVERROR_EOF || ended_) break;
        if (err != AVERROR(EAGAIN)) {
            if (HRESULT hr = damaged(err); FAILED(hr)) return hr;
            continue;
        }
        if (draining_) break;
        AVPacket* packet = nullptr;
        if (HRESULT hr = nextPacket(feed, packet); FAILED(hr)) return hr;
        if (!packet) {
            draining_ = true;
            // A null packet starts draining, and the loop then takes what the decoder still holds
            // until AVERROR_EOF.
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        err = avcodec_send_packet(codec, packet);
        // The packet leaves the timeline whether or not the decoder accepted it.
        timeline_.pop();
        if (err < 0)
            if (HRESULT hr = damaged(err); FAILED(hr)) return hr;
    }
    ended_ = true;
    return S_FALSE;
}

HRESULT DecodeLoop::nextPacket(const Feed& feed, AVPacket*& packet)
{
    while (!(packet = timeline_.front()) && !timeline_.finished()) {
        AVPacket* fed = nullptr;
        if (HRESULT hr = feed(fed); FAILED(hr)) return hr;
        if (HRESULT hr = timeline_.push(fed); FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace qorvel::media
