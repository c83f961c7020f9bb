#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorvel::media {

struct MatroskaCluster {
    uint64_t position = 0;  // of its head
    double ms = 0.0;        // its time, in ms of the segment's clock
};

// Clusters of the Matroska file at `path` that start shortly before each of `targetsMs` (in ms
// of the segment's clock, ascending; the file ends about `endMs`): for each, one at most
// `slackMs` before it, or the latest found before it. Empty for a file that is no Matroska, or
// whose index names its clusters (a demuxer seeks by that), or whose clusters are not found. The
// search narrows the file's bytes down, reading a few elements' heads at each step, so a demuxer
// can be sent to a place in a file written live without reading all before it.
std::vector<MatroskaCluster> matroskaClustersBefore(const std::string& path, const std::vector<double>& targetsMs,
                                                    double endMs, double slackMs);

}  // namespace qorvel::media
