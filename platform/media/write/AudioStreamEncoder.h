#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/write/AudioEncoderSetup.h"
#include "platform/media/write/VideoStreamEncoder.h"

namespace qorvel::media {

// One opened audio encoder fed with interleaved signed 16-bit blocks of any rate and channel
// count: it resamples them to its own, cuts them into the encoder's frames and numbers the
// samples from 0.
class AudioStreamEncoder {
public:
    HRESULT open(const AudioEncoderSetup& setup, bool globalHeader);
    bool isOpen() const { return ctx_ != nullptr; }
    const AVCodecContext* context() const { return ctx_.get(); }

    // For containers that cannot tell a player to skip the encoder's start-up samples (AVI,
    // ASF): the first `initial_padding` input samples are left out, so the decoded sound lines
    // up with time 0 once packets are stamped from 0 (primingShift() is what to add to them).
    void skipPriming()
    {
        skip_ = ctx_ ? ctx_->initial_padding : 0;
        shift_ = skip_;
    }
    // For containers whose players drop sound stamped before 0 (ASF): one frame of silence
    // goes first and every packet is stamped a frame earlier, so the frame the decoder cannot
    // rebuild falls before 0 and the source's first samples are heard at their time.
    void leadWithSilence()
    {
        lead_ = ctx_ ? frameSize_ : 0;
        shift_ = -lead_;
    }
    int64_t primingShift() const { return shift_; }

    HRESULT write(const int16_t* samples, int sampleCount, int sampleRate, int channels, const PacketSink& sink);
    // `sampleCount` samples of silence at the encoder's rate.
    HRESULT writeSilence(int64_t sampleCount, const PacketSink& sink);
    // Encodes what is left, the last frame padded, and drains the encoder.
    HRESULT finish(const PacketSink& sink);

private:
    HRESULT configureResampler(int sampleRate, int channels);
    HRESULT flushResampler();
    HRESULT queue(uint8_t** data, int sampleCount);
    HRESULT encodeQueued(bool all, const PacketSink& sink);

    CodecContextPtr ctx_;
    SwrContextPtr swr_;
    AudioFifoPtr fifo_;
    PacketPtr packet_;
    int inRate_ = 0;
    int inChannels_ = 0;
    int frameSize_ = 0;
    int64_t samplesSent_ = 0;
    int skip_ = 0;  // input samples still to leave out
    int lead_ = 0;  // samples of silence still to put first
    int shift_ = 0;
    bool finished_ = false;
};

}  // namespace qorvel::media
