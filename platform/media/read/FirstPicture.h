#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

#include <cmath>
#include <limits>

namespace qorvel::media {

// Where the video stream `index` of `context` shows its first picture, in ms. A file kept from a
// stream's middle (a broadcast saved mid-programme, a file split by bytes, a Matroska or MP4
// kept from a later cluster or fragment) starts with pictures that cannot be decoded before
// its first key frame: the first picture shown is that key frame's. Reads from where the demuxer
// stands, which the caller puts at the start and back; the stream's start time when its first
// packet is a key frame or no key frame follows soon.
double firstPictureMs(AVFormatContext* context, int index);

// The same found from packets another reader reads from the stream's start: each packet read
// is shown to `see` until it answers true; `ms` is the stream's start time before.
class FirstPictureWatch {
public:
    FirstPictureWatch(const AVFormatContext* context, int index);
    bool see(const AVFormatContext* context, const AVPacket* packet);
    double ms() const { return std::isnan(ms_) ? stated_ : ms_; }

private:
    int index_ = -1;
    double stated_ = 0.0;
    double ms_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace qorvel::media
