#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

namespace qorvel::media {

// Pictures per second of a video stream as FFmpeg judges it, from a slideshow's picture a
// minute up; 25 when it cannot tell. The one answer to how long a picture lasts, for the
// reader's timing and the judgement of its packet times alike.
double streamFrameRate(AVFormatContext* context, AVStream* stream);

}  // namespace qorvel::media
