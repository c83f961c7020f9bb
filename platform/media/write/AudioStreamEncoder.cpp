/*
 * Takes interleaved signed 16-bit blocks of any rate and channel count and feeds them to one
 * opened audio encoder. write rebuilds a resampler whenever the block's rate or channel count
 * changes, converts the block to the encoder's sample format, layout and rate, and puts the result
 * in a FIFO. encodeQueued cuts the FIFO into frames of frameSize_ samples, stamps each with the
 * running sample count, and sends the packets to the sink. skip_ trims input in queue and lead_
 * puts silence ahead of the first block. open must run first; after finish, write and writeSilence
 * return E_UNEXPECTED.
 */
#include "platform/media/write/AudioStreamEncoder.h"

#include "platform/media/interfaces/MediaErrors.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <utility>

namespace qorvel::media {

namespace {
// Encoders that take any frame length get frames of this many samples.
constexpr int kVariableFrameSize = 1024;
// 4194304 samples is the largest block write accepts; bigger blocks return E_INVALIDARG.
constexpr int kMaxBlockSamples = 1 << 22;
}  // namespace

HRESULT AudioStreamEncoder::open(const AudioEncoderSetup& setup, bool globalHeader)
{
    packet_ = makePacket();
    if (!packet_) return E_OUTOFMEMORY;
    HRESULT hr = setup.open(globalHeader, ctx_);
    if (FAILED(hr)) return hr;
    // A frame_size of 0 lets the encoder take any frame length.
    frameSize_ = ctx_->frame_size > 0 ? ctx_->frame_size : kVariableFrameSize;
    // The FIFO starts with room for four frames; av_audio_fifo_write grows it when a block needs
    // more.
    fifo_.reset(av_audio_fifo_alloc(ctx_->sample_fmt, ctx_->ch_layout.nb_channels, frameSize_ * 4));
    if (!fifo_) return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT AudioStreamEncoder::configureResampler(int sampleRate, int channels)
{
    // A change of rate or channels first flushes the old resampler, so samples it still holds at
    // the old settings reach the FIFO before the new ones.
    if (swr_ && sampleRate == inRate_ && channels == inChannels_) return S_OK;
    if (swr_) {
        HRESULT hr = flushResampler();
        if (FAILED(hr)) return hr;
    }
    // Input is always packed S16 in the default layout for its channel count; output is the
    // encoder's layout, format and rate.
    AVChannelLayout in{};
    av_channel_layout_default(&in, channels);
    SwrContext* raw = nullptr;
    int rc = swr_alloc_set_opts2(&raw, &ctx_->ch_layout, ctx_->sample_fmt, ctx_->sample_rate, &in, AV_SAMPLE_FMT_S16,
                                 sampleRate, 0, nullptr);
    av_channel_layout_uninit(&in);
    swr_.reset(raw);
    if (rc < 0) return hresultFromAv(rc);
    rc = swr_init(swr_.get());
    // A failed init clears swr_ and leaves inRate_ unchanged, so the next write builds a new
    // resampler.
    if (rc < 0) {
        swr_.reset();
        return hresultFromAv(rc);
    }
    inRate_ = sampleRate;
    inChannels_ = channels;
    return S_OK;
}

HRESULT AudioStreamEncoder::queue(uint8_t** data, int sampleCount)
{
    // skip_ also applies to silence. For example, with skip_ 1000 and blocks of 600: the first
    // block is dropped whole and skip_ becomes 400; the second loses 400 samples and queues 200.
    if (skip_ > 0 && sampleCount > 0) {
        const int dropped = std::min(skip_, sampleCount);
        skip_ -= dropped;
        sampleCount -= dropped;
        if (sampleCount <= 0) return S_OK;
        // Planar formats keep one pointer per channel, packed ones one for all.
        uint8_t* rest[AV_NUM_DATA_POINTERS] = {};
        // Planar data advances each plane by dropped × bytes per sample. Packed data advances its
        // one buffer by that amount times the channel count, so 400 stereo S16 samples skip 1600
        // bytes.
        const int planes = av_sample_fmt_is_planar(ctx_->sample_fmt) ? ctx_->ch_layout.nb_channels : 1;
        const int bytes = av_get_bytes_per_sample(ctx_->sample_fmt) *
                          (av_sample_fmt_is_planar(ctx_->sample_fmt) ? 1 : ctx_->ch_layout.nb_channels);
        for (int i = 0; i < planes && i < AV_NUM_DATA_POINTERS; ++i) rest[i] = data[i] + ptrdiff_t(dropped) * bytes;
        // A short write means the FIFO could not grow.
        return av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(rest), sampleCount) < sampleCount
                   ? E_OUTOFMEMORY
                   : S_OK;
    }
    if (sampleCount <= 0) return S_OK;
    return av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(data), sampleCount) < sampleCount ? E_OUTOFMEMORY
                                                                                                       : S_OK;
}

HRESULT AudioStreamEncoder::flushResampler()
{
    if (!swr_) return S_OK;
    for (;;) {
        // With no new input, this is the most the resampler can still give out.
        int pending = swr_get_out_samples(swr_.get(), 0);
        if (pending <= 0) return S_OK;
        FramePtr out = makeFrame();
        if (!out) return E_OUTOFMEMORY;
        out->format = ctx_->sample_fmt;
        out->nb_samples = pending;
        if (av_channel_layout_copy(&out->ch_layout, &ctx_->ch_layout) < 0 || av_frame_get_buffer(out.get(), 0) < 0)
            return E_OUTOFMEMORY;
        int got = swr_convert(swr_.get(), out->data, pending, nullptr, 0);
        if (got < 0) return hresultFromAv(got);
        // A result of 0 ends the loop even when the estimate promised more.
        if (got == 0) return S_OK;
        HRESULT hr = queue(out->data, got);
        if (FAILED(hr)) return hr;
    }
}

HRESULT AudioStreamEncoder::write(const int16_t* samples, int sampleCount, int sampleRate, int channels,
                                  const PacketSink& sink)
{
    // Returns E_UNEXPECTED when nothing is open or finish has already run.
    if (!ctx_ || finished_) return E_UNEXPECTED;
    if (sampleCount <= 0) return S_OK;
    if (!samples || sampleRate <= 0 || sampleRate > 384000 || channels <= 0 || channels > 8 ||
        sampleCount > kMaxBlockSamples)
        return E_INVALIDARG;
    HRESULT hr = configureResampler(sampleRate, channels);
    if (FAILED(hr)) return hr;
    // std::exchange clears lead_, so the silence goes in only before the first block.
    if (lead_ > 0 && FAILED(hr = writeSilence(std::exchange(lead_, 0), sink))) return hr;
    const int room = swr_get_out_samples(swr_.get(), sampleCount);
    if (room < 0) return hresultFromAv(room);
    FramePtr out = makeFrame();
    if (!out) return E_OUTOFMEMORY;
    out->format = ctx_->sample_fmt;
    // At least one sample, so a buffer can be allocated when the resampler keeps all the input;
    // got can then be 0, and queue ignores it.
    out->nb_samples = std::max(room, 1);
    if (av_channel_layout_copy(&out->ch_layout, &ctx_->ch_layout) < 0 || av_frame_get_buffer(out.get(), 0) < 0)
        return E_OUTOFMEMORY;
    // One pointer, because the S16 input is packed.
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
    int got = swr_convert(swr_.get(), out->data, out->nb_samples, in, sampleCount);
    if (got < 0) return hresultFromAv(got);
    hr = queue(out->data, got);
    if (FAILED(hr)) return hr;
    // Only whole frames are encoded here; any remainder waits in the FIFO for the next block or
    // for finish.
    return encodeQueued(false, sink);
}

HRESULT AudioStreamEncoder::writeSilence(int64_t sampleCount, const PacketSink& sink)
{
    if (!ctx_ || finished_) return E_UNEXPECTED;
    // The resampler is flushed first so earlier blocks come before the silence in the FIFO.
    HRESULT hr = flushResampler();
    if (FAILED(hr)) return hr;
    FramePtr silence = makeFrame();
    if (!silence) return E_OUTOFMEMORY;
    silence->format = ctx_->sample_fmt;
    silence->nb_samples = frameSize_;
    if (av_channel_layout_copy(&silence->ch_layout, &ctx_->ch_layout) < 0 || av_frame_get_buffer(silence.get(), 0) < 0)
        return E_OUTOFMEMORY;
    av_samples_set_silence(silence->data, 0, frameSize_, ctx_->ch_layout.nb_channels, ctx_->sample_fmt);
    // One silent frame is reused in pieces: 2500 samples with a frame of 1024 go in as 1024, 1024
    // and 452. The 452 wait in the FIFO.
    while (sampleCount > 0) {
        int n = int(std::min<int64_t>(sampleCount, frameSize_));
        hr = queue(silence->data, n);
        if (SUCCEEDED(hr)) hr = encodeQueued(false, sink);
        if (FAILED(hr)) return hr;
        sampleCount -= n;
    }
    return S_OK;
}

HRESULT AudioStreamEncoder::encodeQueued(bool all, const PacketSink& sink)
{
    // With `all`, a final short frame is sent as well.
    while (av_audio_fifo_size(fifo_.get()) >= frameSize_ || (all && av_audio_fifo_size(fifo_.get()) > 0)) {
        const int n = std::min(frameSize_, av_audio_fifo_size(fifo_.get()));
        FramePtr frame = makeFrame();
        if (!frame) return E_OUTOFMEMORY;
        frame->format = ctx_->sample_fmt;
        frame->nb_samples = n;
        frame->sample_rate = ctx_->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &ctx_->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
            return E_OUTOFMEMORY;
        if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), n) < n) return E_UNEXPECTED;
        // pts counts the samples sent since the first frame, so it starts at 0.
        frame->pts = samplesSent_;
        samplesSent_ += n;
        int rc = avcodec_send_frame(ctx_.get(), frame.get());
        if (rc < 0) return hresultFromAv(rc);
        // Packets ready after each frame go to the sink before the next frame is read.
        HRESULT hr = drainEncoder(ctx_.get(), packet_.get(), sink);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT AudioStreamEncoder::finish(const PacketSink& sink)
{
    if (!ctx_ || finished_) return S_OK;
    HRESULT hr = flushResampler();
    if (SUCCEEDED(hr)) hr = encodeQueued(true, sink);
    // finished_ is set even on failure, so a second finish returns S_OK and later writes are
    // refused.
    finished_ = true;
    if (FAILED(hr)) return hr;
    int rc = avcodec_send_frame(ctx_.get(), nullptr);
    // The null frame puts the encoder into draining; AVERROR_EOF means it was already draining.
    if (rc < 0 && rc != AVERROR_EOF) return hresultFromAv(rc);
    return drainEncoder(ctx_.get(), packet_.get(), sink);
}

}  // namespace qorvel::media
