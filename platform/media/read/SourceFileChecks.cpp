#include "platform/media/read/SourceFileChecks.h"

#include "platform/media/read/AsfObjects.h"
#include "platform/media/read/DvdSector.h"
#include "platform/media/read/FileBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace qorvel::media {

namespace {

using asf::Guid;

// Entries of an index object at `offset`: the simple index counts them after its time
// interval and packet count, the index object by its blocks.
bool indexHoldsEntries(FileBytes& in, uint64_t offset, uint64_t size, const Guid& id)
{
    uint8_t body[32] = {};
    if (id == asf::kSimpleIndexObject) {
        return size >= 56 && in.readAt(offset + 24, body, 32) && littleEndian(body + 28, 4) > 0;
    }
    return size >= 34 && in.readAt(offset + 24, body, 10) && littleEndian(body + 4, 2) > 0 &&
           littleEndian(body + 6, 4) > 0;
}

// An MPEG-2 pack (MPEG-1 packs and PES headers have other bits where the scrambling flags sit)
// whose PES packet is marked scrambled.
bool isScrambledMpeg2Pack(const uint8_t* s)
{
    if (!dvdsector::isPack(s) || (s[4] & 0xC0) != 0x40) return false;
    const uint8_t* pes = s + dvdsector::firstPesAt(s);
    return (pes[6] & 0xC0) == 0x80 && dvdsector::isScrambled(s);
}

}  // namespace

bool asfHasIndex(const std::string& path)
{
    FileBytes in(path);
    if (!in.isOpen()) return false;
    const uint64_t fileSize = in.size();
    uint64_t offset = 0;
    // Top-level objects follow each other: header, data, then the indexes. A size that runs
    // past the end is a truncated file, whose index is gone.
    for (int objects = 0; offset + 24 <= fileSize && objects < 64; ++objects) {
        uint8_t head[24];
        if (!in.readAt(offset, head, sizeof head)) return false;
        Guid id;
        std::memcpy(id.data(), head, 16);
        uint64_t size = littleEndian(head + 16, 8);
        if (objects == 0 && id != asf::kHeaderObject) return false;
        if (size < 24 || size > fileSize - offset) return false;
        if ((id == asf::kSimpleIndexObject || id == asf::kIndexObject) && indexHoldsEntries(in, offset, size, id))
            return true;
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
