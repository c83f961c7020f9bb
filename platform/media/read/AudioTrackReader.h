#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/ffmpeg/ResampleFifo.h"
#include "platform/media/ffmpeg/StreamDecoder.h"

#include <deque>
#include <limits>

namespace qorvel::media {

// Delivers one audio stream as blocks of interleaved 16-bit samples in the reading rate and
// channel count, sample-accurately positioned: a stream that starts late is preceded by silence,
// then its samples follow each other, and a gap its times persistently show is filled with
// silence (ResampleFifo::place), so audio stays in step with the video's clock.
class AudioTrackReader {
public:
    AudioTrackReader(DemuxerInput& input, int streamIndex, double originMs, bool seekable);
    ~AudioTrackReader() = default;
    AudioTrackReader(const AudioTrackReader&) = delete;
    AudioTrackReader& operator=(const AudioTrackReader&) = delete;

    HRESULT open();
    // 0 keeps the source's rate or channel count.
    HRESULT setOutput(int sampleRate, int channels);
    HRESULT seek(double ms);
    // Where the stream's sound ends, as reading it found (0: unknown): a seek well past it finds
    // nothing without reading, where a demuxer without an index of the sound would read on
    // through the rest of the file for it.
    void setEndMs(double ms) { endMs_ = ms; }
    // A source read front to back can still be sought from `ms` on (SourceDescription).
    void setSeekableFrom(double ms) { seekableFromMs_ = ms; }
    // A block of about `ms` (at most kMaxBlockMs), or null at the end.
    HRESULT read(double ms, com::ComPtr<IUnknown>& block);
    double currentTime() const;
    // Whether `ms` lies before the next sample read: a source that cannot be positioned does not
    // get there by decoding on.
    bool behind(double ms) const { return ms < currentTime(); }
    // Whether reading met recordings joined end to end and followed the new clock.
    bool joinedWhileReading() const { return decoder_.joinedWhileReading(); }

    static constexpr double kMaxBlockMs = 10000.0;

private:
    // Decodes until `samples` output samples are waiting or the stream has ended.
    HRESULT fillTo(int64_t samples);
    int64_t waiting() const;
    // Where the sound starts after a seek, from the frames held in opening_, which then follow.
    HRESULT align();
    HRESULT place(const AVFrame* frame, double ms);

    StreamDecoder decoder_;
    bool seekable_;
    double seekableFromMs_ = std::numeric_limits<double>::infinity();
    // Opened and nothing decoded yet: the reading is at the stream's first packet.
    bool unread_ = true;
    int outRate_ = 0;
    int outChannels_ = 0;

    ResampleFifo fifo_;
    // Output samples of silence owed before the fifo's samples.
    int64_t silence_ = 0;
    bool aligned_ = false;
    // The frames decoded after a seek, held until they tell where the sound starts (their time:
    // NaN for none).
    struct Opening {
        FramePtr frame;
        double ms = 0.0;
    };
    std::deque<Opening> opening_;
    double openingMs_ = 0.0;
    bool checkLanding_ = false;
    bool flushed_ = false;
    bool ended_ = false;
    // Whether the stream's times only count its bytes (AVI), known once its index tells.
    bool countingKnown_;
    bool bytesTimed_ = false;

    double baseMs_ = 0.0;
    int64_t delivered_ = 0;
    double endMs_ = 0.0;
};

}  // namespace qorvel::media
