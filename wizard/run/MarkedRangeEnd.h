#pragma once

#include "platform/media/interfaces/VideoFileInterfaces.h"

namespace markedrange {

// Where a range whose end mark lies at `ms` of `source` ends, in ms: an end mark names the
// picture on screen at it, and the engine's range stops short of its end, so the range goes on
// to where that picture ends. A picture held over a stretch without pictures (the sound before
// the first decodable one) stands for every moment of it, as the preview's time goes on over
// it: a mark there ends the range at the mark, or a frame into the held picture. `frameRate` is
// the source's (0: unknown); the source's position is left as it was.
double PictureEndAt(IVideoFile3* source, double ms, double sourceDuration, double frameRate);

}  // namespace markedrange
