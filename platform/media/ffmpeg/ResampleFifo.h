#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

#include <deque>

namespace qorvel::media {

// Decoded audio in any sample format, rate and layout, converted to interleaved 16-bit samples
// at one rate and channel count and queued until read. The file and the DVD readers both
// convert through this one, so a failure of the resampler means the same to both.
class ResampleFifo {
public:
    ResampleFifo() = default;
    ~ResampleFifo();
    ResampleFifo(const ResampleFifo&) = delete;
    ResampleFifo& operator=(const ResampleFifo&) = delete;

    // Empties everything and converts to this rate and channel count from now on.
    HRESULT reset(int sampleRate, int channels);
    // Empties everything, keeping the output format.
    void clear();

    // Makes the resampler fit `frame`; a frame in a new format first lets out what the old
    // resampler still held, so nothing converted so far is lost.
    HRESULT prepare(const AVFrame* frame);
    // Converts `frame` and queues the result (after prepare, which it calls).
    HRESULT add(const AVFrame* frame);
    // The stream ended: the frames held back are decided on with what came after them, and
    // what the resampler still holds is let out.
    HRESULT flush();
    HRESULT addSilence(int64_t samples);

    // Placing by time (OutputClock): the next sample converted plays at `ms`.
    void startAt(double ms);
    // Queues `frame`, whose first sample plays at `ms` (NaN: right after the frame before),
    // after the samples before it. From a frame that departs from that count beyond the lip-sync
    // tolerance on, frames are held back until the sound after it tells whether the departure
    // persists (OutputClock): when it does, silence fills the gap, or what an overlap repeats of
    // the samples already there is cut, before the frame that departed; when a frame comes back
    // in step first, those held follow the count as they came.
    HRESULT place(const AVFrame* frame, double ms);
    // Where the next sample converted plays (frames held back by place not converted yet).
    double nextTime() const;
    // Discards the next samples converted as if they had been played: the time goes on.
    void skip(int64_t samples);

    // The next samples converted are discarded, up to this many (in addition to, or in place
    // of, those still to discard).
    void drop(int64_t samples) { toDrop_ += samples; }
    void setDrop(int64_t samples) { toDrop_ = samples; }
    int64_t toDrop() const { return toDrop_; }

    // Samples queued, ready to read.
    int64_t size() const;
    // Samples queued since the last reset or clear, silence included, read ones too.
    int64_t appended() const { return appended_; }
    // Output samples the resampler holds back until more input comes or it is flushed.
    int64_t held() const;
    // Takes `samples` (at most size()) into `to`, interleaved.
    void read(int16_t* to, int64_t samples);
    // Throws away up to `samples` of those queued; answers how many.
    int64_t discard(int64_t samples);

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

private:
    HRESULT convert(const AVFrame* frame);
    HRESULT queue(const int16_t* samples, int64_t count);
    // Lets out what the resampler holds back, for its last input.
    HRESULT drain() { return swr_ ? convert(nullptr) : S_OK; }
    struct Held {
        FramePtr frame;
        double ms = 0.0;      // its time (NaN: none)
        double offset = 0.0;  // from the count, those held before it following it (NaN: no time)
    };
    // Places frames, and again those a decision lets go of; at the `ended` stream's end,
    // decides on all still held. Never recursive, so that a source of wild times only costs
    // time.
    HRESULT follow(std::deque<Held> pending, bool ended);
    // Whether the frames held are enough to decide on the first of them.
    bool deciding() const;
    // While they are (or, `ended`, while any is held): the first departed alone and follows
    // the count, or the next one kept its departure and the sound moves by it, and those
    // after it go back to `pending` to be placed again.
    HRESULT settle(std::deque<Held>& pending, bool ended);
    // Converts the frames held back as they came.
    HRESULT release();
    // Silence for a gap of `ms`, or the next `-ms` converted cut for an overlap.
    HRESULT move(double ms);

    int rate_ = 0;
    int channels_ = 0;
    SwrContextPtr swr_;
    AVChannelLayout swrLayout_{};
    int swrRate_ = 0;
    int swrFormat_ = -1;
    AudioFifoPtr fifo_;
    int64_t appended_ = 0;
    int64_t toDrop_ = 0;
    double startMs_ = 0.0;  // where the first sample appended since the last reset or clear plays
    // Frames from the first that departs from the count on, waiting for what follows to tell
    // whether the departure persists, and how long they play.
    std::deque<Held> held_;
    double heldMs_ = 0.0;
};

}  // namespace qorvel::media
