#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/ffmpeg/MediaHandles.h"

namespace qorvel::media {

// Turns a title's decoded audio into blocks of interleaved 16-bit samples at the reading rate
// and channel count. Blocks follow the title clock rather than a sample count: a gap between
// frames (at a cell change, say) becomes silence and an overlap is cut, so the audio never
// drifts away from the video however the disc was mastered.
class DvdAudioBlocks {
public:
    DvdAudioBlocks() = default;
    ~DvdAudioBlocks();
    DvdAudioBlocks(const DvdAudioBlocks&) = delete;
    DvdAudioBlocks& operator=(const DvdAudioBlocks&) = delete;

    // Empties everything; the next sample delivered is the one at `ms`.
    HRESULT restart(int sampleRate, int channels, double ms);
    // A decoded frame whose first sample plays at `ms`.
    HRESULT add(const AVFrame* frame, double ms);
    // The stream ended: what the resampler still holds is let out.
    HRESULT finish();

    int64_t waiting() const;
    // A block (IQorvelAudioData) of up to `samples` samples; null when none is waiting.
    HRESULT take(int64_t samples, com::ComPtr<IUnknown>& block);

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    double currentTime() const;

private:
    HRESULT makeResampler(const AVFrame* frame);
    HRESULT convert(const AVFrame* frame);
    double nextInputTime() const;

    int rate_ = 0;
    int channels_ = 0;
    double baseMs_ = 0.0;
    int64_t delivered_ = 0;
    int64_t appended_ = 0;  // samples put into the fifo since the restart, silence included
    int64_t toDrop_ = 0;    // samples of the next conversion that overlap what is already out
    SwrContextPtr swr_;
    AVChannelLayout swrLayout_{};
    int swrRate_ = 0;
    int swrFormat_ = -1;
    AudioFifoPtr fifo_;
};

}  // namespace qorvel::media
