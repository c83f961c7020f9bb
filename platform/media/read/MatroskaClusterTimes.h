#pragma once

#include "platform/media/read/FileBytes.h"
#include "platform/media/read/FileEnd.h"
#include "platform/media/read/MatroskaLastBlocks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorvel::media {

struct MatroskaCluster {
    uint64_t position = 0;  // of its head
    double ms = 0.0;        // its time, in ms of the segment's clock
};

// A Matroska file whose head names no index of its clusters (a recording written live, or one
// whose writer was killed), found through by its clusters' own heads: the searches narrow the
// file's bytes down, reading a few elements' heads at each step, so a demuxer can be sent to a
// place in such a file without reading all before it.
class MatroskaClusterTimes {
public:
    explicit MatroskaClusterTimes(const std::string& path);
    MatroskaClusterTimes(const MatroskaClusterTimes&) = delete;
    MatroskaClusterTimes& operator=(const MatroskaClusterTimes&) = delete;

    // False for a file that is no Matroska, or whose index names its clusters (a demuxer seeks
    // by that), or whose first cluster is not found.
    bool found() const { return found_; }
    MatroskaCluster first() const { return first_; }
    // Clusters that start shortly before each of `targetsMs` (in ms of the segment's clock,
    // ascending; the file ends about `endMs`): for each, one at most `slackMs` before it, or the
    // latest found before it. Empty where the file is not found through.
    std::vector<MatroskaCluster> before(const std::vector<double>& targetsMs, double endMs, double slackMs);
    // The key frames from the cluster `from` up to `untilMs` (MatroskaLastBlocks::keyFramesUntil).
    std::vector<FileEnd::KeyFrame> keyFramesUntil(const MatroskaCluster& from, double untilMs)
    {
        return found_ ? blocks_.keyFramesUntil(from.position, untilMs) : std::vector<FileEnd::KeyFrame>{};
    }

private:
    // From `best` on to the latest cluster at or before `target` (ms), or one within `slackMs`
    // of it, through clusters that state their size, reading their heads only. True where the
    // search is done: a later cluster passes the target, or none follows in the segment.
    bool walk(MatroskaCluster& best, double target, double slackMs);
    // Whether the cluster at `cluster` states its size and only elements that are no cluster
    // follow it to the segment's end.
    bool lastInSegment(uint64_t cluster);

    FileBytes file_;
    MatroskaLastBlocks blocks_;
    uint64_t segmentEnd_ = 0;
    MatroskaCluster first_;
    bool found_ = false;
};

// MatroskaClusterTimes(path).before(targetsMs, endMs, slackMs).
std::vector<MatroskaCluster> matroskaClustersBefore(const std::string& path, const std::vector<double>& targetsMs,
                                                    double endMs, double slackMs);

}  // namespace qorvel::media
