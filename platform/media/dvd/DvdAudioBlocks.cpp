#include "platform/media/dvd/DvdAudioBlocks.h"

#include "platform/media/formats/CQorvelAudioData.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorvel::media {

namespace {
// Time stamps this close to where the audio already is count as continuous.
constexpr double kToleranceMs = 15.0;
// A jump larger than this is a damaged time stamp, not a gap to fill with silence.
constexpr double kMaxGapMs = 5000.0;
}  // namespace

DvdAudioBlocks::~DvdAudioBlocks() { av_channel_layout_uninit(&swrLayout_); }

HRESULT DvdAudioBlocks::restart(int sampleRate, int channels, double ms)
{
    if (sampleRate <= 0 || channels <= 0 || channels > 8) return E_INVALIDARG;
    rate_ = sampleRate;
    channels_ = channels;
    baseMs_ = ms;
    delivered_ = appended_ = toDrop_ = 0;
    swr_.reset();
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, channels_, 4096));
    return fifo_ ? S_OK : E_OUTOFMEMORY;
}

double DvdAudioBlocks::currentTime() const { return baseMs_ + double(delivered_) * 1000.0 / rate_; }

int64_t DvdAudioBlocks::waiting() const { return fifo_ ? av_audio_fifo_size(fifo_.get()) : 0; }

double DvdAudioBlocks::nextInputTime() const
{
    double held = swr_ ? double(swr_get_delay(swr_.get(), rate_)) : 0.0;
    return baseMs_ + (double(appended_ - toDrop_) + held) * 1000.0 / rate_;
}

HRESULT DvdAudioBlocks::makeResampler(const AVFrame* frame)
{
    if (swr_ && swrRate_ == frame->sample_rate && swrFormat_ == frame->format &&
        av_channel_layout_compare(&swrLayout_, &frame->ch_layout) == 0)
        return S_OK;
    if (swr_) {
        if (HRESULT hr = finish(); FAILED(hr)) return hr;
    }
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels_);
    SwrContext* raw = nullptr;
    auto* layout = const_cast<AVChannelLayout*>(&frame->ch_layout);
    int rc = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, rate_, layout, AVSampleFormat(frame->format),
                                 frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    swr_.reset(raw);
    if (rc < 0 || (rc = swr_init(raw)) < 0) {
        swr_.reset();
        return hresultFromAv(rc);
    }
    swrRate_ = frame->sample_rate;
    swrFormat_ = frame->format;
    av_channel_layout_uninit(&swrLayout_);
    return hresultFromAv(av_channel_layout_copy(&swrLayout_, &frame->ch_layout));
}

HRESULT DvdAudioBlocks::convert(const AVFrame* frame)
{
    int capacity = int(swr_get_delay(swr_.get(), rate_)) + 32;
    if (frame) capacity += int(av_rescale_rnd(frame->nb_samples, rate_, frame->sample_rate, AV_ROUND_UP));
    std::vector<int16_t> buffer(size_t(capacity) * size_t(channels_));
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer.data());
    const uint8_t** in = frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr;
    int made = swr_convert(swr_.get(), &out, capacity, in, frame ? frame->nb_samples : 0);
    if (made < 0) return hresultFromAv(made);
    int skip = int(std::min<int64_t>(toDrop_, made));
    toDrop_ -= skip;
    if (made > skip) {
        void* start = buffer.data() + size_t(skip) * size_t(channels_);
        if (av_audio_fifo_write(fifo_.get(), &start, made - skip) < 0) return E_OUTOFMEMORY;
        appended_ += made - skip;
    }
    return S_OK;
}

HRESULT DvdAudioBlocks::add(const AVFrame* frame, double ms)
{
    if (!fifo_ || !frame || frame->nb_samples <= 0 || frame->sample_rate <= 0) return S_OK;
    if (HRESULT hr = makeResampler(frame); FAILED(hr)) return hr;
    double gap = ms - nextInputTime();
    if (std::abs(gap) > kToleranceMs && std::abs(gap) < kMaxGapMs) {
        int64_t samples = std::llround(std::abs(gap) * rate_ / 1000.0);
        if (gap < 0) {
            toDrop_ += samples;
        } else {
            std::vector<int16_t> silence(size_t(samples) * size_t(channels_));
            void* start = silence.data();
            if (av_audio_fifo_write(fifo_.get(), &start, int(samples)) < 0) return E_OUTOFMEMORY;
            appended_ += samples;
        }
    }
    return convert(frame);
}

HRESULT DvdAudioBlocks::finish() { return swr_ ? convert(nullptr) : S_OK; }

HRESULT DvdAudioBlocks::take(int64_t samples, com::ComPtr<IUnknown>& out)
{
    out.reset();
    int64_t count = std::min(samples, waiting());
    if (count <= 0) return S_OK;
    auto block = CQorvelAudioData::create(rate_, channels_, int32_t(count), currentTime());
    if (!block) return E_OUTOFMEMORY;
    void* target = block->samples();
    av_audio_fifo_read(fifo_.get(), &target, int(count));
    delivered_ += count;
    out = com::ComPtr<IUnknown>(block->unknown());
    return S_OK;
}

}  // namespace qorvel::media
