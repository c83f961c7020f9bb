#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

// Stamps one audio PES of an MPEG transport stream (stream id 0xC0-0xDF) `seconds` later, its
// presentation time and its decoding time if it has one, as a reception error does: the first
// that starts at or after `fromShare` of the bytes. The frames it carries share that header.
// Answers the byte offset of its TS packet; throws std::runtime_error when there is none.
size_t shiftOneAudioPes(std::string& ts, double fromShare, double seconds);

// Stamps every audio PES off its time by a random amount of up to `maxSeconds` either way, drawn
// from `seed` (the same each run), as a recorder that stamps sound by its arrival over a busy
// link does. Answers how many were moved.
int jitterAudioPes(std::string& ts, double maxSeconds, uint32_t seed);

}  // namespace testsupport
