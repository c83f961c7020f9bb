#pragma once

#include "platform/media/read/EbmlElements.h"
#include "platform/media/read/FileBytes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace qorvel::media {

// A Matroska segment's index as its writer left it: the key frames it names and where their
// clusters are.
struct MatroskaCues {
    struct Point {
        uint64_t ticks = 0;    // the key frame's time, in the segment's clock ticks
        uint64_t cluster = 0;  // its cluster, from the segment's body
    };
    std::vector<Point> points;  // in the index's order
    std::set<uint64_t> tracks;  // the tracks they name, by number
    // By track number, the earliest time (in ticks) a point names it at: where a seek of that
    // track can land first.
    std::map<uint64_t, uint64_t> firstTicks;
    uint64_t firstCluster = 0;  // the first cluster's offset in the file; 0 where not met
};

// The index of `segment`, a segment of known size, found from its head: named by its seek head
// or met there before the first cluster. Every element of the head up to the first cluster is
// shown to `head` on the way. False where the segment has no index or it cannot be read.
bool readMatroskaCues(FileBytes& file, const EbmlElement& segment, const std::function<void(const EbmlElement&)>& head,
                      MatroskaCues& out);

}  // namespace qorvel::media
