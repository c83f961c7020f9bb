/*
 * Buffers a title's decoded audio in a resampling fifo and hands it out as timed blocks. restart
 * sets the base time, add places frames, and take stamps each block with the time after the
 * samples already delivered.
 */
#include "platform/media/dvd/DvdAudioBlocks.h"

#include "platform/media/formats/CQorvelAudioData.h"

#include <algorithm>

namespace qorvel::media {

HRESULT DvdAudioBlocks::restart(int sampleRate, int channels, double ms)
{
    // Cleared first, so after a failed reset add drops every frame until a restart succeeds.
    started_ = false;
    if (HRESULT hr = fifo_.reset(sampleRate, channels); FAILED(hr)) return hr;
    fifo_.startAt(ms);
    baseMs_ = ms;
    delivered_ = 0;
    started_ = true;
    return S_OK;
}

// At 48000 Hz, with base 1000 ms and 24000 samples delivered, the clock reads 1500 ms.
double DvdAudioBlocks::currentTime() const { return baseMs_ + double(delivered_) * 1000.0 / fifo_.sampleRate(); }

HRESULT DvdAudioBlocks::add(const AVFrame* frame, double ms)
{
    if (!started_ || !frame || frame->nb_samples <= 0 || frame->sample_rate <= 0) return S_OK;
    return fifo_.place(frame, ms);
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
