#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

namespace qorvel::media {

// Where the audio stream `index` of `context` starts, judged from its packets' times over its
// first OutputClock::kLookaheadMs as the reader judges its frames (OutputClock::persistentTime),
// rather than by its first packet's time alone. Reads from where the demuxer stands, which the
// caller puts at the start and back; the stream's start time when its packets tell nothing.
double persistentSoundStart(AVFormatContext* context, int index);

}  // namespace qorvel::media
