/*
 * Reads the heads and values of EBML elements, as Matroska uses them, from a file through
 * FileBytes. readNumber decodes a variable-length number, and readEbmlElement calls it twice: once
 * for the id, with its marker bit kept, and once for the size, with the marker bit cleared. The
 * value readers work from that head, and the two id lists tell which elements a segment or a
 * cluster may hold.
 */
#include "platform/media/read/EbmlElements.h"

#include <bit>
#include <cmath>

namespace qorvel::media {

namespace {

// A variable-length number at `offset`: its length is told by the first byte's leading zeros.
bool readNumber(FileBytes& file, uint64_t offset, bool keepMarker, uint64_t& value, int& length, bool& allOnes)
{
    uint8_t bytes[8];
    // A zero first byte would mean a length over 8 bytes, so it is refused; this also keeps the
    // loop within the 8-byte buffer.
    if (!file.readAt(offset, bytes, 1) || bytes[0] == 0) return false;
    length = 1;
    while (!(bytes[0] & (0x80 >> (length - 1)))) ++length;
    if (length > 1 && !file.readAt(offset + 1, bytes + 1, size_t(length - 1))) return false;
    // Ids keep their marker bit, so 0x1A45DFA3 compares as written; sizes drop it, so 0x82 reads
    // as 2.
    value = keepMarker ? bytes[0] : bytes[0] & (0xFF >> length);
    // Every value bit set, as 0xFF for a one-byte size, marks a size left unknown.
    allOnes = (bytes[0] & (0xFF >> length)) == (0xFF >> length);
    for (int i = 1; i < length; ++i) {
        value = value << 8 | bytes[i];
        allOnes = allOnes && bytes[i] == 0xFF;
    }
    return true;
}

}  // namespace

bool readEbmlElement(FileBytes& file, uint64_t offset, EbmlElement& out)
{
    int idLength = 0, sizeLength = 0;
    bool ignored = false;
    // Ids longer than 4 bytes are refused.
    if (!readNumber(file, offset, true, out.id, idLength, ignored) || idLength > 4) return false;
    if (!readNumber(file, offset + uint64_t(idLength), false, out.size, sizeLength, out.sizeUnknown)) return false;
    out.body = offset + uint64_t(idLength + sizeLength);
    return true;
}

bool readEbmlNumber(FileBytes& file, uint64_t offset, uint64_t& value, int& length)
{
    bool ignored = false;
    return readNumber(file, offset, false, value, length, ignored);
}

bool readEbmlUnsigned(FileBytes& file, const EbmlElement& element, uint64_t& value)
{
    uint8_t bytes[8];
    // A body over 8 bytes cannot fit in the 64-bit value.
    if (element.sizeUnknown || element.size > 8 || !file.readAt(element.body, bytes, size_t(element.size)))
        return false;
    value = bigEndian(bytes, int(element.size));
    return true;
}

bool readEbmlFloat(FileBytes& file, const EbmlElement& element, double& value)
{
    uint64_t bits = 0;
    if ((element.size != 4 && element.size != 8) || !readEbmlUnsigned(file, element, bits)) return false;
    value = element.size == 8 ? std::bit_cast<double>(bits) : double(std::bit_cast<float>(uint32_t(bits)));
    // NaN or infinity counts as a failed read.
    return std::isfinite(value);
}

bool isSegmentChild(uint64_t id)
{
    // Seek head, info, tracks, cluster, cues, attachments, chapters, tags, void and checksum.
    for (uint64_t child : {0x114D9B74u, 0x1549A966u, 0x1654AE6Bu, 0x1F43B675u, 0x1C53BB6Bu, 0x1941A469u, 0x1043A770u,
                           0x1254C367u, 0xECu, 0xBFu})
        if (id == child) return true;
    return false;
}

bool isClusterChild(uint64_t id)
{
    // Timecode, silent tracks, position, previous size, blocks, void and checksum.
    for (uint64_t child : {0xE7u, 0x5854u, 0xA7u, 0xABu, 0xA3u, 0xA0u, 0xAFu, 0xECu, 0xBFu})
        if (id == child) return true;
    return false;
}

}  // namespace qorvel::media
