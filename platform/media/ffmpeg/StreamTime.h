#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>

namespace qorvel::media {

// A time in a stream's time base, in milliseconds.
inline double toMs(int64_t time, AVRational base) { return double(time) * av_q2d(base) * 1000.0; }

}  // namespace qorvel::media
