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
    if (HRESULT hr = follow({}, true); FAILED(hr)) return hr;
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
    // In step and nothing waiting: the common case, with no copy of the frame.
    if (held_.empty() && OutputClock::audioOffset(ms, nextTime()) == 0.0) return add(frame);
    FramePtr copy(av_frame_clone(frame));
    if (!copy) return E_OUTOFMEMORY;
    std::deque<Held> next;
    next.push_back({std::move(copy), ms, 0.0});
    return follow(std::move(next), false);
}

HRESULT ResampleFifo::follow(std::deque<Held> pending, bool ended)
{
    for (;;) {
        while (!pending.empty()) {
            Held frame = std::move(pending.front());
            pending.pop_front();
            // Measured from where the frames held end, as if they followed the count.
            const double offset = frame.ms - (nextTime() + heldMs_);
            const bool inStep = OutputClock::audioOffset(frame.ms, nextTime() + heldMs_) == 0.0;
            if (held_.empty() && inStep) {
                if (HRESULT hr = add(frame.frame.get()); FAILED(hr)) return hr;
                continue;
            }
            if (!held_.empty() && inStep && !std::isnan(frame.ms)) {
                // Back in step: what departed came back, and so moves nothing.
                if (HRESULT hr = release(); FAILED(hr)) return hr;
                if (HRESULT hr = add(frame.frame.get()); FAILED(hr)) return hr;
                continue;
            }
            frame.offset = offset;
            heldMs_ += double(frame.frame->nb_samples) * 1000.0 / frame.frame->sample_rate;
            held_.push_back(std::move(frame));
            if (HRESULT hr = settle(pending, false); FAILED(hr)) return hr;
        }
        if (!ended || held_.empty()) return S_OK;
        if (HRESULT hr = settle(pending, true); FAILED(hr)) return hr;
    }
}

bool ResampleFifo::deciding() const
{
    return heldMs_ >= OutputClock::kLookaheadMs || held_.size() >= size_t(OutputClock::kMaxHeldFrames);
}

HRESULT ResampleFifo::settle(std::deque<Held>& pending, bool ended)
{
    while (ended ? !held_.empty() : deciding()) {
        Held first = std::move(held_.front());
        held_.pop_front();
        heldMs_ = held_.empty() ? 0.0 : heldMs_ - double(first.frame->nb_samples) * 1000.0 / first.frame->sample_rate;
        // Kept when the next frame with a time departs alike. At the end, the sound after a
        // departure must outlast it, and most of it keep it, too: a header stamped an hour ahead
        // under the last frames is damage, not an hour of silence to add, and of frames stamped
        // off at random, two in a row now and then depart alike.
        bool kept = false;
        size_t timed = 0, alike = 0;
        for (const Held& later : held_) {
            if (std::isnan(later.offset)) continue;
            const bool same = OutputClock::sameDeparture(later.offset, first.offset);
            if (timed++ == 0) kept = same;
            alike += same ? 1 : 0;
        }
        if (ended && (std::abs(first.offset) > heldMs_ || 2 * alike < timed)) kept = false;
        if (!kept) {
            // Stamped off alone: it follows the count. Each frame still held departed from the
            // count when it came and is measured from it still, so they wait on.
            if (HRESULT hr = add(first.frame.get()); FAILED(hr)) return hr;
            continue;
        }
        if (HRESULT hr = move(first.offset); FAILED(hr)) return hr;
        if (HRESULT hr = add(first.frame.get()); FAILED(hr)) return hr;
        // Measured from the moved count, those that kept the departure are in step now, and any
        // that departs from it starts a departure of its own.
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) pending.push_front(std::move(*it));
        held_.clear();
        heldMs_ = 0.0;
    }
    return S_OK;
}

HRESULT ResampleFifo::move(double ms)
{
    const int64_t samples = std::llround(std::abs(ms) * rate_ / 1000.0);
    if (ms >= 0.0) return addSilence(samples);
    drop(samples);
    return S_OK;
}

HRESULT ResampleFifo::release()
{
    std::deque<Held> frames = std::move(held_);
    held_.clear();
    heldMs_ = 0.0;
    for (const Held& frame : frames)
        if (HRESULT hr = add(frame.frame.get()); FAILED(hr)) return hr;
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
