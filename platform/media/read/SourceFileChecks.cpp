#include "platform/media/read/SourceFileChecks.h"

#include "platform/media/read/DvdSector.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace qorvel::media {

namespace {

using Guid = std::array<uint8_t, 16>;

// ASF object ids as stored: the first three fields little-endian.
constexpr Guid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kSimpleIndexObject = {0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11,
                                     0x89, 0xF4, 0x00, 0xA0, 0xC9, 0x03, 0x49, 0xCB};
constexpr Guid kIndexObject = {0xD3, 0x29, 0xE2, 0xD6, 0xDA, 0x35, 0xD1, 0x11,
                               0x90, 0x34, 0x00, 0xA0, 0xC9, 0x03, 0x49, 0xBE};

uint64_t le(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

bool readAt(std::ifstream& in, uint64_t offset, uint8_t* out, size_t size)
{
    in.clear();
    in.seekg(std::streamoff(offset));
    return in.read(reinterpret_cast<char*>(out), std::streamsize(size)) && size_t(in.gcount()) == size;
}

// Entries of an index object at `offset`: the simple index counts them after its time
// interval and packet count, the index object by its blocks.
bool indexHoldsEntries(std::ifstream& in, uint64_t offset, uint64_t size, const Guid& id)
{
    uint8_t body[32] = {};
    if (id == kSimpleIndexObject) {
        return size >= 56 && readAt(in, offset + 24, body, 32) && le(body + 28, 4) > 0;
    }
    return size >= 34 && readAt(in, offset + 24, body, 10) && le(body + 4, 2) > 0 && le(body + 6, 4) > 0;
}

// An MPEG-2 pack (MPEG-1 packs and PES headers have other bits where the scrambling flags sit)
// whose PES packet is marked scrambled.
bool isScrambledMpeg2Pack(const uint8_t* s)
{
    if (!dvdsector::isPack(s) || (s[4] & 0xC0) != 0x40) return false;
    const uint8_t* pes = s + 14 + (s[13] & 7);
    return (pes[6] & 0xC0) == 0x80 && dvdsector::isScrambled(s);
}

}  // namespace

bool asfHasIndex(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const auto fileSize = uint64_t(std::max<std::streamoff>(in.tellg(), 0));
    uint64_t offset = 0;
    // Top-level objects follow each other: header, data, then the indexes. A size that runs
    // past the end is a truncated file, whose index is gone.
    for (int objects = 0; offset + 24 <= fileSize && objects < 64; ++objects) {
        uint8_t head[24];
        if (!readAt(in, offset, head, sizeof head)) return false;
        Guid id;
        std::memcpy(id.data(), head, 16);
        uint64_t size = le(head + 16, 8);
        if (objects == 0 && id != kHeaderObject) return false;
        if (size < 24 || size > fileSize - offset) return false;
        if ((id == kSimpleIndexObject || id == kIndexObject) && indexHoldsEntries(in, offset, size, id)) return true;
        offset += size;
    }
    return false;
}

bool isScrambledDvdStream(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // A protected title scrambles nearly every video pack; the first few hundred tell.
    constexpr int kSectorsLooked = 256;
    std::array<uint8_t, dvdsector::kSize> sector{};
    for (int s = 0; s < kSectorsLooked; ++s) {
        if (!in.read(reinterpret_cast<char*>(sector.data()), std::streamsize(sector.size()))) return false;
        if (!dvdsector::isPack(sector.data())) return false;  // not cut into DVD sectors
        if (isScrambledMpeg2Pack(sector.data())) return true;
    }
    return false;
}

}  // namespace qorvel::media
