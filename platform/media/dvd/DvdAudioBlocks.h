#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/ffmpeg/ResampleFifo.h"

namespace qorvel::media {

// Turns a title's decoded audio into blocks of interleaved 16-bit samples at the reading rate
// and channel count. Blocks follow the sample count, held to the title clock (OutputClock): a
// gap between frames that the frames after it keep (at a cell change, say) becomes silence and
// an overlap is cut, so the audio never drifts away from the video however the disc was mastered.
class DvdAudioBlocks {
public:
    // Empties everything; the next sample delivered is the one at `ms`.
    HRESULT restart(int sampleRate, int channels, double ms);
    // A decoded frame whose first sample plays at `ms`.
    HRESULT add(const AVFrame* frame, double ms);
    // The stream ended: what the resampler still holds is let out.
    HRESULT finish() { return fifo_.flush(); }

    int64_t waiting() const { return fifo_.size(); }
    // A block (IQorvelAudioData) of up to `samples` samples; null when none is waiting.
    HRESULT take(int64_t samples, com::ComPtr<IUnknown>& block);

    int sampleRate() const { return fifo_.sampleRate(); }
    int channels() const { return fifo_.channels(); }
    double currentTime() const;

private:
    double baseMs_ = 0.0;
    int64_t delivered_ = 0;
    bool started_ = false;
    ResampleFifo fifo_;
};

}  // namespace qorvel::media
