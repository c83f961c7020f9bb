#pragma once

#include <cstddef>
#include <cstdint>

namespace qorvel::media {

// How many fields the MPEG-2 pictures in `count` sectors of a VOBU show: two a frame picture,
// three one that repeats its first field, one a field picture. Every picture decoded in a VOBU
// shows within it, one after the other from the VOBU's start, so this is the VOBU's length in
// pictures, which its NAV pack's end time may overstate at the end of a piece. 0 when the
// sectors hold no picture.
int64_t dvdVobuFields(const uint8_t* sectors, size_t count);

}  // namespace qorvel::media
