#include "platform/media/read/AudioTrackReader.h"

#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/formats/CQorvelAudioData.h"
#include "platform/media/interfaces/MediaErrors.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace qorvel::media {

namespace {
// A stream that starts this late is not padded: the gap is a damaged time stamp, not silence.
constexpr double kMaxLeadingSilenceMs = 60000.0;
constexpr int kMaxChannels = 8;
// Seeks land this far before the target, for codecs that need a frame or two to settle.
constexpr double kSoundLead = 200.0;
// Index entries enough to tell how a stream's times count.
constexpr int kCountingEntries = 8;
// A seek this far past the sound's end finds none of it.
constexpr double kPastEndMs = 1000.0;

// AVI stores no times: an audio stream declared with a sample size (VBR MP3 declared by its
// byte rate, as older writers stored it) is timed by the bytes before each chunk, which its
// index then counts. Such times only say where the bytes are; where the sound plays is its
// samples' count. Unknown while the index holds too few chunks (one still being read).
enum class Counting { Unknown, Chunks, Bytes };

Counting countingOf(AVStream* stream)
{
    const int count = avformat_index_get_entries_count(stream);
    int steps = 0;
    for (int i = 1; i < count && steps < kCountingEntries; ++i) {
        const AVIndexEntry* before = avformat_index_get_entry(stream, i - 1);
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (!before || !entry) break;
        if (before->size <= 1) continue;  // a chunk of one byte or none counts one either way
        if (entry->timestamp - before->timestamp != before->size) return Counting::Chunks;
        ++steps;
    }
    return steps >= kCountingEntries ? Counting::Bytes : Counting::Unknown;
}
}  // namespace

AudioTrackReader::AudioTrackReader(DemuxerInput& input, int streamIndex, double originMs, bool seekable)
    : decoder_(input, streamIndex, originMs),
      seekable_(seekable),
      countingKnown_(std::string_view(input->iformat->name) != "avi")
{
}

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
    bool started = fifo_.sampleRate() > 0 && (aligned_ || delivered_ > 0);
    double position = currentTime();
    outRate_ = rate;
    outChannels_ = count;
    if (HRESULT hr = fifo_.reset(outRate_, outChannels_); FAILED(hr)) return hr;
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

int64_t AudioTrackReader::waiting() const { return silence_ + fifo_.size(); }

HRESULT AudioTrackReader::seek(double ms)
{
    if (!std::isfinite(ms)) return E_INVALIDARG;
    ms = std::max(ms, 0.0);
    // Where it can be sought after all, a target far enough in is sought from the opening (a range
    // deep in a pre-roll cut), not decoded to from its start.
    const bool sought = unread_ && ms - kSoundLead >= seekableFromMs_;
    if (!seekable_ && !sought && !behind(ms)) {
        // Forward by decoding: drop what lies between here and the target.
        int64_t skip = std::llround((ms - currentTime()) * outRate_ / 1000.0);
        int64_t fromSilence = std::min(skip, silence_);
        silence_ -= fromSilence;
        skip -= fromSilence;
        skip -= fifo_.discard(skip);
        fifo_.skip(skip);
        baseMs_ = ms;
        delivered_ = 0;
        return S_OK;
    }
    fifo_.clear();
    silence_ = 0;
    aligned_ = false;
    opening_.clear();
    openingMs_ = 0.0;
    flushed_ = false;
    ended_ = false;
    baseMs_ = ms;
    delivered_ = 0;
    checkLanding_ = true;
    if (endMs_ > 0.0 && ms > endMs_ + kPastEndMs) {
        flushed_ = ended_ = true;
        return S_OK;
    }
    return decoder_.seekBefore(ms, kSoundLead);
}

HRESULT AudioTrackReader::fillTo(int64_t samples)
{
    while (waiting() < samples && !ended_) {
        FramePtr frame;
        unread_ = false;
        HRESULT hr = decoder_.next(frame);
        if (FAILED(hr)) return hr;
        if (!frame) {
            if (!aligned_ && !opening_.empty() && FAILED(hr = align())) return hr;
            if (!flushed_) {
                flushed_ = true;
                if (FAILED(hr = fifo_.flush())) return hr;
            }
            ended_ = true;
            break;
        }
        if (frame->nb_samples <= 0 || frame->sample_rate <= 0) continue;
        double ms = decoder_.frameMs(frame.get());
        if (!countingKnown_) {
            const Counting counting = countingOf(decoder_.stream());
            countingKnown_ = counting != Counting::Unknown;
            bytesTimed_ = counting == Counting::Bytes;
        }
        if (!aligned_) {
            // The first frame after a seek tells whether the demuxer landed too late; where the
            // sound starts, and so what lies before the target, the frames after it tell too.
            if (opening_.empty()) {
                if (std::isnan(ms)) ms = baseMs_;
                if (checkLanding_ && decoder_.landedLate(ms, hr)) {
                    if (FAILED(hr)) return hr;
                    continue;
                }
                checkLanding_ = false;
            }
            openingMs_ += double(frame->nb_samples) * 1000.0 / frame->sample_rate;
            opening_.push_back({std::move(frame), ms});
            if (openingMs_ >= OutputClock::kLookaheadMs && FAILED(hr = align())) return hr;
            continue;
        }
        if (FAILED(hr = place(frame.get(), ms))) return hr;
    }
    return S_OK;
}

// Later frames follow the samples before them, where their times do not persistently say
// otherwise: a gap in the source stays one, damage shifts nothing.
HRESULT AudioTrackReader::place(const AVFrame* frame, double ms)
{
    return bytesTimed_ ? fifo_.add(frame) : fifo_.place(frame, ms);
}

HRESULT AudioTrackReader::align()
{
    std::deque<Opening> frames = std::move(opening_);
    opening_.clear();
    openingMs_ = 0.0;
    double start = frames.front().ms;
    // Times that only count bytes (or may) say nothing of where the sound plays.
    if (countingKnown_ && !bytesTimed_) {
        std::vector<double> departures;
        double counted = 0.0;
        for (const Opening& f : frames) {
            departures.push_back(f.ms - (start + counted));
            counted += double(f.frame->nb_samples) * 1000.0 / f.frame->sample_rate;
        }
        start = OutputClock::persistentTime(start, std::move(departures));
    }
    // Cut what lies before the target, or pad up to it.
    const double lead = start - baseMs_;
    if (lead < 0) fifo_.setDrop(std::llround(-lead * outRate_ / 1000.0));
    else if (lead < kMaxLeadingSilenceMs) silence_ = std::llround(lead * outRate_ / 1000.0);
    fifo_.startAt(start);
    aligned_ = true;
    for (const Opening& f : frames)
        if (HRESULT hr = place(f.frame.get(), f.ms); FAILED(hr)) return hr;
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
    fifo_.read(block->samples() + size_t(quiet) * size_t(outChannels_), count - quiet);
    delivered_ += count;
    out = com::ComPtr<IUnknown>(block->unknown());
    return S_OK;
}

}  // namespace qorvel::media
