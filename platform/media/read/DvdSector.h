#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// Reading the few fields of a 2048-byte DVD sector (one MPEG program-stream pack) that the
// scanner and the title reader need, without trusting the sector to be well formed.
namespace qorvel::media::dvdsector {

constexpr size_t kSize = 2048;

inline bool isPack(const uint8_t* s) { return s[0] == 0 && s[1] == 0 && s[2] == 1 && s[3] == 0xBA; }

// Where a pack's first PES packet starts: after the MPEG-2 pack header and its stuffing.
inline size_t firstPesAt(const uint8_t* s) { return 14 + (s[13] & 7); }

// CSS scrambles the payload of a pack and marks it in the PES header's scrambling-control
// bits; NAV packs are never scrambled.
inline bool isScrambled(const uint8_t* s)
{
    if (!isPack(s)) return false;
    const uint8_t* pes = s + firstPesAt(s);
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1) return false;
    uint8_t streamId = pes[3];
    if (streamId == 0xBB || streamId == 0xBE || streamId == 0xBF) return false;
    return (pes[6] & 0x30) != 0;
}

// A NAV pack: pack header, system header, then private stream 2 holding the PCI.
inline bool isNavPack(const uint8_t* s)
{
    return isPack(s) && s[0x0E] == 0 && s[0x0F] == 0 && s[0x10] == 1 && s[0x11] == 0xBB && s[0x26] == 0 &&
           s[0x27] == 0 && s[0x28] == 1 && s[0x29] == 0xBF && s[0x2C] == 0x00;
}

inline uint32_t pciWord(const uint8_t* s, size_t offset)
{
    const uint8_t* p = s + 0x2D + offset;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The VOBU's start presentation time (90 kHz) from a NAV pack's PCI.
inline std::optional<uint32_t> vobuStartPtm(const uint8_t* s)
{
    if (!isNavPack(s)) return std::nullopt;
    return pciWord(s, 12);
}

// The VOBU's end presentation time, on the same clock as its start. At the end of a piece an
// authoring tool may put it past the VOBU's last picture (where the sound ends, say).
inline std::optional<uint32_t> vobuEndPtm(const uint8_t* s)
{
    if (!isNavPack(s)) return std::nullopt;
    return pciWord(s, 16);
}

}  // namespace qorvel::media::dvdsector
