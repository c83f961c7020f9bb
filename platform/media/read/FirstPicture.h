#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

namespace qorvel::media {

// Where the video stream `index` of `context` shows its first picture, in ms. A file kept from a
// stream's middle (a broadcast saved mid-programme, a file split by bytes, a Matroska or MP4
// kept from a later cluster or fragment) starts with pictures that cannot be decoded before
// its first key frame: the first picture shown is that key frame's. Reads from where the demuxer
// stands, which the caller puts at the start and back; the stream's start time when its first
// packet is a key frame or no key frame follows soon.
double firstPictureMs(AVFormatContext* context, int index);

}  // namespace qorvel::media
