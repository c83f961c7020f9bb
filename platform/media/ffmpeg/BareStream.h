#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

namespace qorvel::media {

// Whether the source is a bare video stream, kept without a container (raw H.264 or HEVC, an
// MPEG-1 or MPEG-2 elementary stream): it has no sound and no times of its own.
// What its packets are stamped with, where they are stamped at all, FFmpeg's parser guesses from
// the stream's headers, and from a default rate before the first of them: a stream kept from
// its middle opens on pictures that cannot be decoded, each counted as some 20 to 80 ms.
bool bareVideoSource(const AVFormatContext* context);

}  // namespace qorvel::media
