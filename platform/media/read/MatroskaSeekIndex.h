#pragma once

#include "platform/media/ffmpeg/DemuxerInput.h"
#include "platform/media/read/MatroskaClusterTimes.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qorvel::media {

// FFmpeg's Matroska demuxer seeks by its streams' indexes: the file's own index where it names
// one, else only the key frames it has read itself. It never lands before the first entry, and
// past the last it reads on from there to the place. Where a file names no index (a recording
// written live, or one whose writer was killed), the streams' starts go into their indexes
// before any seek, and before each seek the key frame it needs, found by the clusters' heads:
// so a seek reads about what it reads in the same streams with an index.
class MatroskaSeekIndex {
public:
    // Null for a source that is no Matroska file, or whose index names its clusters.
    static std::shared_ptr<MatroskaSeekIndex> open(const DemuxerInput& input);

    // The first cluster, as each stream's first entry: a seek to a stream's start reads the
    // stream from its first block on, whatever later key frames the index holds.
    void indexStarts(AVFormatContext* context) const;
    // Before a seek of stream `index` to `timestamp` (in its time base): the key frame at or
    // before it, or for sound a cluster shortly before it, in the stream's index. The file ends
    // about `endMs` of the segment's clock.
    void reach(AVFormatContext* context, int index, int64_t timestamp, double endMs);

    // `input`'s streams' starts indexed, and each of its seeks prepared by `index` (null, as
    // open() gives it for another file: nothing).
    static void useFor(DemuxerInput& input, std::shared_ptr<MatroskaSeekIndex> index, double endMs);

private:
    explicit MatroskaSeekIndex(std::unique_ptr<MatroskaClusterTimes> clusters);

    std::unique_ptr<MatroskaClusterTimes> clusters_;
    // By stream, the stretches (in ms of the segment's clock) whose latest key frame the
    // stream's index already holds: from that key frame to the place a search was made for.
    std::map<int, std::vector<std::pair<double, double>>> known_;
};

}  // namespace qorvel::media
