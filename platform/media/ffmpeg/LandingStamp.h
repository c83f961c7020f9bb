#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

#include <cstdint>

namespace qorvel::media {

// Gives the times of the PES packet a seek lands on to the MPEG-1/2 picture they belong to. A
// PES packet is stamped with the time of the first picture that starts in it, but it may begin
// with the end of the picture before: read from there, FFmpeg's parser gives the stamp to that
// end, which decodes to nothing, and counts the pictures after it on from the wrong one until
// the file stamps a picture again. The picture that starts there takes the stamp, and those after
// it up to the next key picture or picture stamped apart from its decoding time lose the counted
// times, to be timed by their place (ShownTimes).
class LandingStamp {
public:
    // Whether the stream's packets are MPEG-1/2 pictures; nothing is mended otherwise.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // The next packet is the first after a seek.
    void landed() { state_ = enabled_ ? State::Landing : State::Idle; }
    void reset() { state_ = State::Idle; }
    // Mends the times of the next packet, in demuxing order.
    void mend(AVPacket* packet);

private:
    enum class State {
        Idle,     // the times are the stream's own
        Landing,  // the packet landed on comes next
        Owner,    // the picture the landing's stamp belongs to comes next
        Counted   // the times are counted from the wrong picture
    };
    bool enabled_ = false;
    State state_ = State::Idle;
    int64_t pts_ = AV_NOPTS_VALUE;
    int64_t dts_ = AV_NOPTS_VALUE;
};

}  // namespace qorvel::media
