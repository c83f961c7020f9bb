#include "tests/support/TsPesTime.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr size_t kPacket = 188;
constexpr uint64_t kClockWrap = uint64_t(1) << 33;

uint8_t byteAt(const std::string& bytes, size_t at) { return uint8_t(bytes[at]); }

// A 33-bit time of 90 kHz in the five bytes of a PES header: its 4-bit prefix, then the bits
// 32-30, 29-15 and 14-0, each group followed by a marker bit of 1.
uint64_t readTime(const std::string& bytes, size_t at)
{
    return uint64_t(byteAt(bytes, at) >> 1 & 0x07) << 30 | uint64_t(byteAt(bytes, at + 1)) << 22 |
           uint64_t(byteAt(bytes, at + 2) >> 1) << 15 | uint64_t(byteAt(bytes, at + 3)) << 7 |
           uint64_t(byteAt(bytes, at + 4) >> 1);
}

void writeTime(std::string& bytes, size_t at, uint64_t time)
{
    bytes[at] = char((byteAt(bytes, at) & 0xF0) | (time >> 30 & 0x07) << 1 | 1);
    bytes[at + 1] = char(time >> 22 & 0xFF);
    bytes[at + 2] = char((time >> 15 & 0x7F) << 1 | 1);
    bytes[at + 3] = char(time >> 7 & 0xFF);
    bytes[at + 4] = char((time & 0x7F) << 1 | 1);
}

// The offset of the PES header that starts in the TS packet at `at` when it is an audio one
// with a time, else 0 (no PES starts at a packet's first byte).
size_t timedAudioPes(const std::string& ts, size_t at)
{
    if (byteAt(ts, at) != 0x47 || !(byteAt(ts, at + 1) & 0x40)) return 0;  // no payload starts here
    const int adaptation = byteAt(ts, at + 3) >> 4 & 0x03;
    if (!(adaptation & 0x01)) return 0;
    const size_t pes = at + 4 + (adaptation & 0x02 ? 1 + byteAt(ts, at + 4) : 0);
    if (pes + 19 > at + kPacket || ts.compare(pes, 3, std::string("\0\0\1", 3)) != 0) return 0;
    const uint8_t stream = byteAt(ts, pes + 3);
    const int timeFlags = byteAt(ts, pes + 7) >> 6;
    return stream >= 0xC0 && stream <= 0xDF && (timeFlags & 0x02) ? pes : 0;
}

// Its presentation time, and its decoding time if it has one, `seconds` later.
void shiftPes(std::string& ts, size_t pes, double seconds)
{
    const auto delta = uint64_t(std::llround(seconds * 90000.0) % int64_t(kClockWrap) + int64_t(kClockWrap));
    const int timeFlags = byteAt(ts, pes + 7) >> 6;
    for (size_t field = pes + 9; field < pes + 9 + (timeFlags == 3 ? 10 : 5); field += 5)
        writeTime(ts, field, (readTime(ts, field) + delta) % kClockWrap);
}

}  // namespace

size_t shiftOneAudioPes(std::string& ts, double fromShare, double seconds)
{
    for (size_t at = size_t(double(ts.size()) * fromShare) / kPacket * kPacket; at + kPacket <= ts.size();
         at += kPacket) {
        const size_t pes = timedAudioPes(ts, at);
        if (!pes) continue;
        shiftPes(ts, pes, seconds);
        return at;
    }
    throw std::runtime_error("no audio PES with a time after the given share of the stream");
}

int jitterAudioPes(std::string& ts, double maxSeconds, uint32_t seed)
{
    // The generator's sequence is fixed by the standard, so a seed moves each PES alike on every
    // library; the distributions' are not.
    std::mt19937 draw(seed);
    int moved = 0;
    for (size_t at = 0; at + kPacket <= ts.size(); at += kPacket) {
        const size_t pes = timedAudioPes(ts, at);
        if (!pes) continue;
        const double share = double(draw()) / double(std::mt19937::max());
        shiftPes(ts, pes, (2.0 * share - 1.0) * maxSeconds);
        ++moved;
    }
    return moved;
}

}  // namespace testsupport
