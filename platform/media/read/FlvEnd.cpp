#include "platform/media/read/ContainerEnds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorvel::media {

namespace {

constexpr uint8_t kAudioTag = 8;
constexpr uint8_t kVideoTag = 9;
constexpr uint8_t kScriptTag = 18;
constexpr uint64_t kTagHead = 11;

}  // namespace

// An FLV is a row of tags, each followed by its own size, so the last tag is found from the
// file's end: a file that ends anywhere else was cut inside a tag. The duration in the
// metadata is only what the writer guessed; the last tags' times say where the file ends.
FileEnd flvEnd(FileBytes& file)
{
    uint8_t head[kTagHead];
    if (!file.readAt(0, head, 9) || std::memcmp(head, "FLV", 3) != 0) return {};
    const uint64_t first = bigEndian(head + 5, 4) + 4;  // the header, then the size of no tag
    if (first > file.size()) return {};
    FileEnd end;
    end.looseLength = true;
    end.kind = FileEnd::Kind::Clean;
    // Back over the last tags until one of each kind is seen, as far as a few seconds go.
    constexpr int kMaxTags = 512;
    uint64_t at = file.size();
    for (int tags = 0; tags < kMaxTags && at > first; ++tags) {
        uint8_t sizeBytes[4];
        const uint64_t size = at >= first + 4 && file.readAt(at - 4, sizeBytes, 4) ? bigEndian(sizeBytes, 4) : 0;
        const bool fits = size >= kTagHead && size <= at - 4 - first;
        const uint64_t start = fits ? at - 4 - size : 0;
        const bool whole = fits && file.readAt(start, head, kTagHead) && bigEndian(head + 1, 3) + kTagHead == size;
        const uint8_t type = head[0] & 0x1F;
        if (!whole || (type != kAudioTag && type != kVideoTag && type != kScriptTag)) {
            if (tags == 0) end.kind = FileEnd::Kind::Cut;
            return end;
        }
        const double ms = double(bigEndian(head + 4, 3) | uint64_t(head[7]) << 24);
        double& last = type == kVideoTag ? end.lastVideoMs : end.lastAudioMs;
        if (type != kScriptTag) last = std::isnan(last) ? ms : std::max(last, ms);
        if (!std::isnan(end.lastVideoMs) && !std::isnan(end.lastAudioMs)) return end;
        at = start;
    }
    return end;
}

}  // namespace qorvel::media
