#include "platform/media/dvd/DvdAudioBlocks.h"

#include "platform/media/formats/CQorvelAudioData.h"

#include <algorithm>
#include <cmath>

namespace qorvel::media {

namespace {
// Time stamps this close to where the audio already is count as continuous.
constexpr double kToleranceMs = 15.0;
// A jump larger than this is a damaged time stamp, not a gap to fill with silence.
constexpr double kMaxGapMs = 5000.0;
}  // namespace

HRESULT DvdAudioBlocks::restart(int sampleRate, int channels, double ms)
{
    started_ = false;
    if (HRESULT hr = fifo_.reset(sampleRate, channels); FAILED(hr)) return hr;
    baseMs_ = ms;
    delivered_ = 0;
    started_ = true;
    return S_OK;
}

double DvdAudioBlocks::currentTime() const { return baseMs_ + double(delivered_) * 1000.0 / fifo_.sampleRate(); }

// Where the next sample converted falls: everything queued since the restart and what the
// resampler holds back, less what is still to be cut.
double DvdAudioBlocks::nextInputTime() const
{
    return baseMs_ + double(fifo_.appended() - fifo_.toDrop() + fifo_.held()) * 1000.0 / fifo_.sampleRate();
}

HRESULT DvdAudioBlocks::add(const AVFrame* frame, double ms)
{
    if (!started_ || !frame || frame->nb_samples <= 0 || frame->sample_rate <= 0) return S_OK;
    if (HRESULT hr = fifo_.prepare(frame); FAILED(hr)) return hr;
    double gap = ms - nextInputTime();
    if (std::abs(gap) > kToleranceMs && std::abs(gap) < kMaxGapMs) {
        int64_t samples = std::llround(std::abs(gap) * fifo_.sampleRate() / 1000.0);
        if (gap < 0) {
            fifo_.drop(samples);
        } else if (HRESULT hr = fifo_.addSilence(samples); FAILED(hr)) {
            return hr;
        }
    }
    return fifo_.add(frame);
}

HRESULT DvdAudioBlocks::take(int64_t samples, com::ComPtr<IUnknown>& out)
{
    out.reset();
    int64_t count = std::min(samples, waiting());
    if (count <= 0) return S_OK;
    auto block = CQorvelAudioData::create(fifo_.sampleRate(), fifo_.channels(), int32_t(count), currentTime());
    if (!block) return E_OUTOFMEMORY;
    fifo_.read(block->samples(), count);
    delivered_ += count;
    out = com::ComPtr<IUnknown>(block->unknown());
    return S_OK;
}

}  // namespace qorvel::media
