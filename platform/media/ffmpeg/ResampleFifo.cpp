#include "platform/media/ffmpeg/ResampleFifo.h"

#include "platform/media/ffmpeg/OutputClock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorvel::media {

namespace {
constexpr int kMaxChannels = 8;
}  // namespace

ResampleFifo::~ResampleFifo() { av_channel_layout_uninit(&swrLayout_); }

HRESULT ResampleFifo::reset(int sampleRate, int channels)
{
    if (sampleRate <= 0 || channels <= 0 || channels > kMaxChannels) return E_INVALIDARG;
    rate_ = sampleRate;
    channels_ = channels;
    swr_.reset();
    appended_ = toDrop_ = 0;
    startMs_ = 0.0;
    held_.clear();
    heldMs_ = 0.0;
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, channels_, 4096));
    return fifo_ ? S_OK : E_OUTOFMEMORY;
}

void ResampleFifo::clear()
{
    if (fifo_) av_audio_fifo_reset(fifo_.get());
    swr_.reset();
    appended_ = toDrop_ = 0;
    startMs_ = 0.0;
    held_.clear();
    heldMs_ = 0.0;
}

int64_t ResampleFifo::size() const { return fifo_ ? av_audio_fifo_size(fifo_.get()) : 0; }

int64_t ResampleFifo::held() const { return swr_ ? swr_get_delay(swr_.get(), rate_) : 0; }

HRESULT ResampleFifo::prepare(const AVFrame* frame)
{
    if (swr_ && swrRate_ == frame->sample_rate && swrFormat_ == frame->format &&
        av_channel_layout_compare(&swrLayout_, &frame->ch_layout) == 0)
        return S_OK;
    if (HRESULT hr = drain(); FAILED(hr)) return hr;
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
    if (rc = av_channel_layout_copy(&swrLayout_, &frame->ch_layout); rc < 0) {
        swr_.reset();
        return hresultFromAv(rc);
    }
    return S_OK;
}

HRESULT ResampleFifo::add(const AVFrame* frame)
{
    if (!fifo_) return E_UNEXPECTED;
    if (HRESULT hr = prepare(frame); FAILED(hr)) return hr;
    return convert(frame);
}

HRESULT ResampleFifo::flush()
{
    if (HRESULT hr = release(0.0); FAILED(hr)) return hr;
    return drain();
}

HRESULT ResampleFifo::convert(const AVFrame* frame)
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
    return queue(buffer.data() + size_t(skip) * size_t(channels_), made - skip);
}

HRESULT ResampleFifo::queue(const int16_t* samples, int64_t count)
{
    if (count <= 0) return S_OK;
    void* start = const_cast<int16_t*>(samples);
    if (av_audio_fifo_write(fifo_.get(), &start, int(count)) < 0) return E_OUTOFMEMORY;
    appended_ += count;
    return S_OK;
}

HRESULT ResampleFifo::addSilence(int64_t samples)
{
    if (!fifo_) return E_UNEXPECTED;
    std::vector<int16_t> silence(size_t(samples) * size_t(channels_));
    return queue(silence.data(), samples);
}

void ResampleFifo::startAt(double ms)
{
    startMs_ = ms - (rate_ > 0 ? double(appended_ - toDrop_ + held()) * 1000.0 / rate_ : 0.0);
}

// Everything queued since the reset or clear and what the resampler holds back, less what is
// still to be cut.
double ResampleFifo::nextTime() const
{
    return rate_ > 0 ? startMs_ + double(appended_ - toDrop_ + held()) * 1000.0 / rate_ : startMs_;
}

void ResampleFifo::skip(int64_t samples)
{
    if (samples <= 0 || rate_ <= 0) return;
    toDrop_ += samples;
    startMs_ += double(samples) * 1000.0 / rate_;
}

HRESULT ResampleFifo::place(const AVFrame* frame, double ms)
{
    if (!fifo_) return E_UNEXPECTED;
    if (!held_.empty()) {
        // Measured from where the frames held back end, as if they followed the count.
        const double offset = ms - (nextTime() + heldMs_);
        if (std::isnan(ms) || OutputClock::sameDeparture(offset, departureMs_)) {
            if (HRESULT hr = hold(frame); FAILED(hr)) return hr;
            return held_.size() >= size_t(OutputClock::kConfirmingFrames) ? release(departureMs_) : S_OK;
        }
        // Not confirmed: what departed alone follows the count after all.
        if (HRESULT hr = release(0.0); FAILED(hr)) return hr;
    }
    departureMs_ = OutputClock::audioOffset(ms, nextTime());
    return departureMs_ == 0.0 ? add(frame) : hold(frame);
}

HRESULT ResampleFifo::hold(const AVFrame* frame)
{
    FramePtr copy(av_frame_clone(frame));
    if (!copy) return E_OUTOFMEMORY;
    heldMs_ += double(frame->nb_samples) * 1000.0 / frame->sample_rate;
    held_.push_back(std::move(copy));
    return S_OK;
}

HRESULT ResampleFifo::release(double moveMs)
{
    if (held_.empty()) return S_OK;
    const int64_t samples = std::llround(std::abs(moveMs) * rate_ / 1000.0);
    if (moveMs < 0.0) drop(samples);
    else if (HRESULT hr = addSilence(samples); FAILED(hr)) return hr;
    std::vector<FramePtr> frames = std::move(held_);
    held_.clear();
    heldMs_ = 0.0;
    for (const FramePtr& frame : frames)
        if (HRESULT hr = add(frame.get()); FAILED(hr)) return hr;
    return S_OK;
}

void ResampleFifo::read(int16_t* to, int64_t samples)
{
    void* target = to;
    if (samples > 0) av_audio_fifo_read(fifo_.get(), &target, int(samples));
}

int64_t ResampleFifo::discard(int64_t samples)
{
    int64_t count = std::clamp<int64_t>(samples, 0, size());
    if (count > 0) av_audio_fifo_drain(fifo_.get(), int(count));
    return count;
}

}  // namespace qorvel::media
