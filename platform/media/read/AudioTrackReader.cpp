#include "platform/media/read/AudioTrackReader.h"

#include "platform/media/formats/CQorvelAudioData.h"
#include "platform/media/interfaces/MediaErrors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorvel::media {

namespace {
// A stream that starts this late is not padded: the gap is a damaged time stamp, not silence.
constexpr double kMaxLeadingSilenceMs = 60000.0;
constexpr int kMaxChannels = 8;
// Seeks land this far before the target, for codecs that need a frame or two to settle.
constexpr double kLead = 200.0;
}  // namespace

AudioTrackReader::AudioTrackReader(DemuxerInput& input, int streamIndex, double originMs, bool seekable)
    : decoder_(input, streamIndex, originMs), seekable_(seekable)
{
}

AudioTrackReader::~AudioTrackReader() { av_channel_layout_uninit(&swrLayout_); }

HRESULT AudioTrackReader::open()
{
    HRESULT hr = decoder_.open();
    if (FAILED(hr)) return hr;
    return setOutput(0, 0);
}

HRESULT AudioTrackReader::setOutput(int sampleRate, int channels)
{
    const AVCodecParameters* par = decoder_.stream()->codecpar;
    int rate = sampleRate > 0 ? sampleRate : par->sample_rate;
    int count = channels > 0 ? channels : std::min(par->ch_layout.nb_channels, kMaxChannels);
    if (rate <= 0 || count <= 0) return MEDIA_E_INVALID_DATA;
    if (rate == outRate_ && count == outChannels_) return S_OK;
    bool started = fifo_ && (aligned_ || delivered_ > 0);
    double position = currentTime();
    outRate_ = rate;
    outChannels_ = count;
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, outChannels_, 4096));
    if (!fifo_) return E_OUTOFMEMORY;
    swr_.reset();
    // Samples already converted belong to the old format: read on from the same time.
    if (started) return seek(position);
    baseMs_ = position;
    delivered_ = 0;
    return S_OK;
}

double AudioTrackReader::currentTime() const
{
    return outRate_ > 0 ? baseMs_ + double(delivered_) * 1000.0 / outRate_ : baseMs_;
}

int64_t AudioTrackReader::waiting() const { return silence_ + av_audio_fifo_size(fifo_.get()); }

HRESULT AudioTrackReader::seek(double ms)
{
    if (!std::isfinite(ms)) return E_INVALIDARG;
    ms = std::max(ms, 0.0);
    if (!seekable_ && ms >= currentTime()) {
        // Forward by decoding: drop what lies between here and the target.
        int64_t skip = std::llround((ms - currentTime()) * outRate_ / 1000.0);
        int64_t fromSilence = std::min(skip, silence_);
        silence_ -= fromSilence;
        skip -= fromSilence;
        int64_t fromFifo = std::min<int64_t>(skip, av_audio_fifo_size(fifo_.get()));
        av_audio_fifo_drain(fifo_.get(), int(fromFifo));
        toDrop_ += skip - fromFifo;
        baseMs_ = ms;
        delivered_ = 0;
        return S_OK;
    }
    av_audio_fifo_reset(fifo_.get());
    swr_.reset();
    silence_ = 0;
    toDrop_ = 0;
    aligned_ = false;
    flushed_ = false;
    ended_ = false;
    baseMs_ = ms;
    delivered_ = 0;
    checkLanding_ = true;
    return decoder_.seekBefore(ms, kLead);
}

HRESULT AudioTrackReader::makeResampler(const AVFrame* frame)
{
    if (swr_ && swrRate_ == frame->sample_rate && swrFormat_ == frame->format &&
        av_channel_layout_compare(&swrLayout_, &frame->ch_layout) == 0)
        return S_OK;
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels_);
    SwrContext* raw = nullptr;
    int err =
        swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, outRate_, const_cast<AVChannelLayout*>(&frame->ch_layout),
                            AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    swr_.reset(raw);
    if (err < 0 || (err = swr_init(raw)) < 0) {
        swr_.reset();
        return hresultFromAv(err);
    }
    swrRate_ = frame->sample_rate;
    swrFormat_ = frame->format;
    av_channel_layout_uninit(&swrLayout_);
    av_channel_layout_copy(&swrLayout_, &frame->ch_layout);
    return S_OK;
}

HRESULT AudioTrackReader::convert(const AVFrame* frame)
{
    int capacity = frame ? int(av_rescale_rnd(swr_get_delay(swr_.get(), outRate_) + frame->nb_samples, outRate_,
                                              frame->sample_rate, AV_ROUND_UP)) +
                               32
                         : int(swr_get_delay(swr_.get(), outRate_)) + 32;
    std::vector<int16_t> buffer(size_t(capacity) * size_t(outChannels_));
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer.data());
    int made =
        swr_convert(swr_.get(), &out, capacity, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                    frame ? frame->nb_samples : 0);
    if (made < 0) return hresultFromAv(made);
    int skip = int(std::min<int64_t>(toDrop_, made));
    toDrop_ -= skip;
    if (made > skip) {
        void* start = buffer.data() + size_t(skip) * size_t(outChannels_);
        if (av_audio_fifo_write(fifo_.get(), &start, made - skip) < 0) return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT AudioTrackReader::fillTo(int64_t samples)
{
    while (waiting() < samples && !ended_) {
        FramePtr frame;
        HRESULT hr = decoder_.next(frame);
        if (FAILED(hr)) return hr;
        if (!frame) {
            if (swr_ && !flushed_) {
                flushed_ = true;
                if (FAILED(hr = convert(nullptr))) return hr;
            }
            ended_ = true;
            break;
        }
        if (frame->nb_samples <= 0 || frame->sample_rate <= 0) continue;
        if (!aligned_) {
            // The first frame after a seek: cut what lies before the target, or pad up to it.
            double ms = decoder_.frameMs(frame.get());
            if (std::isnan(ms)) ms = baseMs_;
            double lead = ms - baseMs_;
            if (lead + double(frame->nb_samples) * 1000.0 / frame->sample_rate <= 0) continue;
            if (checkLanding_ && decoder_.landedLate(ms, hr)) {
                if (FAILED(hr)) return hr;
                continue;
            }
            checkLanding_ = false;
            aligned_ = true;
            if (lead < 0) toDrop_ = std::llround(-lead * outRate_ / 1000.0);
            else if (lead < kMaxLeadingSilenceMs) silence_ = std::llround(lead * outRate_ / 1000.0);
        }
        if (FAILED(hr = makeResampler(frame.get())) || FAILED(hr = convert(frame.get()))) return hr;
    }
    return S_OK;
}

HRESULT AudioTrackReader::read(double ms, com::ComPtr<IUnknown>& out)
{
    out.reset();
    if (!std::isfinite(ms)) return E_INVALIDARG;
    int64_t wanted = std::llround(std::clamp(ms, 0.0, kMaxBlockMs) * outRate_ / 1000.0);
    wanted = std::max<int64_t>(wanted, 1);
    HRESULT hr = fillTo(wanted);
    if (FAILED(hr)) return hr;
    int64_t count = std::min(wanted, waiting());
    if (count == 0) return S_OK;

    auto block = CQorvelAudioData::create(outRate_, outChannels_, int32_t(count), currentTime());
    if (!block) return E_OUTOFMEMORY;
    int64_t quiet = std::min(count, silence_);
    silence_ -= quiet;
    if (count > quiet) {
        void* target = block->samples() + size_t(quiet) * size_t(outChannels_);
        av_audio_fifo_read(fifo_.get(), &target, int(count - quiet));
    }
    delivered_ += count;
    out = com::ComPtr<IUnknown>(block->unknown());
    return S_OK;
}

}  // namespace qorvel::media
