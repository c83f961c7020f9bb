#pragma once

#include "platform/media/read/FileBytes.h"

#include <cstdint>

namespace qorvel::media {

namespace ebml {

constexpr uint64_t kHeader = 0x1A45DFA3;
constexpr uint64_t kSegment = 0x18538067;
constexpr uint64_t kInfo = 0x1549A966;
constexpr uint64_t kTimecodeScale = 0x2AD7B1;
constexpr uint64_t kDuration = 0x4489;
constexpr uint64_t kTracks = 0x1654AE6B;
constexpr uint64_t kTrackEntry = 0xAE;
constexpr uint64_t kTrackNumber = 0xD7;
constexpr uint64_t kTrackType = 0x83;
constexpr uint64_t kCluster = 0x1F43B675;
constexpr uint64_t kTimecode = 0xE7;
constexpr uint64_t kSimpleBlock = 0xA3;
constexpr uint64_t kBlockGroup = 0xA0;
constexpr uint64_t kBlock = 0xA1;
constexpr uint64_t kCrc32 = 0xBF;
constexpr uint64_t kVoid = 0xEC;
constexpr uint64_t kSeekHead = 0x114D9B74;
constexpr uint64_t kSeek = 0x4DBB;
constexpr uint64_t kSeekId = 0x53AB;
constexpr uint64_t kSeekPosition = 0x53AC;
constexpr uint64_t kCues = 0x1C53BB6B;
// An id of 4 bytes and a size of 8.
constexpr uint64_t kLongestHead = 12;

}  // namespace ebml

// An element's head: its id and the size of its body, both variable-length numbers.
struct EbmlElement {
    uint64_t id = 0;
    uint64_t size = 0;
    bool sizeUnknown = false;  // all value bits set: a writer that streamed it
    uint64_t body = 0;         // offset of the body
    uint64_t end() const { return body + size; }
};

// The element whose head is at `offset`.
bool readEbmlElement(FileBytes& file, uint64_t offset, EbmlElement& out);
// A variable-length number at `offset`, without its length marker, and its length in bytes.
bool readEbmlNumber(FileBytes& file, uint64_t offset, uint64_t& value, int& length);
// An unsigned integer element's value.
bool readEbmlUnsigned(FileBytes& file, const EbmlElement& element, uint64_t& value);
// A float element's value, of 4 or 8 bytes.
bool readEbmlFloat(FileBytes& file, const EbmlElement& element, double& value);

// Calls `visit` with each element inside `parent`, at most `most` of them; false where they do
// not fit in it.
template <typename Visit>
bool eachEbmlChild(FileBytes& file, const EbmlElement& parent, int most, Visit visit)
{
    int children = 0;
    for (uint64_t at = parent.body; at < parent.end();) {
        EbmlElement child;
        if (++children > most || !readEbmlElement(file, at, child) || child.sizeUnknown ||
            child.size > parent.end() - child.body)
            return false;
        visit(child);
        at = child.end();
    }
    return true;
}

// The elements a segment holds at its top level.
bool isSegmentChild(uint64_t id);
// The elements a cluster holds.
bool isClusterChild(uint64_t id);

}  // namespace qorvel::media
