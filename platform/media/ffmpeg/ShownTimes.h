#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace qorvel::media {

// Times a video stream's pictures in the order the decoder shows them, where the container
// stamps only some of them: MPEG-PS and TS carry a time per PES packet, and a packet may hold
// several pictures, or only the start of one. A picture without a time of its own is timed by
// its place: a frame after the picture shown before it, or, with none before it, as many frames
// before the next one timed. So is one stamped at a time that a picture shown after it
// precedes: FFmpeg's parser gives a packet's time to the picture before the one it names when
// that one's start code begins in the packet before, and a picture it stamps twice is one of
// those. Times the stream keeps in order pass as they are, gaps included.
class ShownTimes {
public:
    // Pictures held back at most, waiting for a later timed picture to tell what a picture's
    // time is (a stream stamped only on its key pictures has dozens of pictures between times).
    static constexpr size_t kMaxHeld = 8;

    // `step`: a picture's nominal length in the stream's time base (0: the times are not
    // looked at, every frame passes as it came).
    void setStep(int64_t step) { step_ = step > 0 ? step : 0; }
    bool enabled() const { return step_ > 0; }
    // The decoder was flushed: what is held is dropped and the times start anew.
    void restart();
    // The decoder's next picture with the time it came with (AV_NOPTS_VALUE: none), or null at
    // the stream's end.
    void push(FramePtr frame, int64_t time);
    // The next picture, its settled time in pts and best_effort_timestamp (AV_NOPTS_VALUE where
    // nothing tells); null while it needs later pictures to be judged, or when none is left.
    FramePtr pop();
    // The end was pushed and every picture handed out.
    bool finished() const { return ended_ && held_.empty(); }

private:
    struct Held {
        FramePtr frame;
        int64_t time;
    };
    // Whether the next timed picture after the first held one is known (its place in `next`),
    // or none will come in time (`next` past the last held).
    bool settled(size_t& next) const;
    // Times the first picture held; false while that needs later pictures.
    bool settle();

    int64_t step_ = 0;
    std::deque<Held> held_;
    bool ended_ = false;
    int64_t last_ = AV_NOPTS_VALUE;  // the time of the picture handed out last
};

}  // namespace qorvel::media
