#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <algorithm>
#include <cstdint>

namespace qorvel::media {

// Fits raw frames of any rate and timing to the output's constant frame rate: each frame
// fills the output frames whose middles it shows (OutputClock::framesShown), so frames are
// repeated or dropped as the rates differ, and time stamps count from the first frame.
class FramePacer {
public:
    explicit FramePacer(AVRational frameRate);

    // How many output frames (0: drop it) the frame from `timeStamp` lasting `duration` ms
    // fills. A duration of 0 or less counts as one output frame. The first frame given opens
    // the output even when it ends before the first frame's middle, unless it ends within a
    // millisecond (OutputClock::opensOutput).
    int64_t framesFor(double timeStamp, double duration);
    // At the output's end: 1 when frames were given but none filled an output frame (all gone
    // within the output's first millisecond), the caller then showing the last of them once,
    // so an output never loses its only picture; 0 otherwise.
    int64_t framesAtEnd();
    // Takes back the last `count` frames when they could not be written after all.
    void takeBack(int64_t count) { emitted_ -= std::min(count, emitted_); }

    int64_t emitted() const { return emitted_; }
    double emittedMs() const { return double(emitted_) * frameMs_; }
    // Where the source's pictures fitted so far end, from the first: whole output frames fall
    // short of it or run past it by up to half a frame, seconds at a very low output rate.
    double shownUntilMs() const { return shownUntil_; }
    double frameMs() const { return frameMs_; }

private:
    double frameMs_;
    double base_ = 0.0;
    bool started_ = false;
    int64_t emitted_ = 0;
    double shownUntil_ = 0.0;
};

}  // namespace qorvel::media
