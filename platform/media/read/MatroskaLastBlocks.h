#pragma once

#include "platform/media/read/EbmlElements.h"
#include "platform/media/read/FileBytes.h"
#include "platform/media/read/FileEnd.h"

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace qorvel::media {

// The last blocks of a Matroska segment: the start times of its last video and audio blocks and
// the key frames before them, from its last clusters. A segment written live states neither its
// length nor an index, and its last clusters are searched from its end; one of known size names
// them in its index. Fed the segment's head as its walk meets it; the first cluster ends that
// walk.
class MatroskaLastBlocks {
public:
    explicit MatroskaLastBlocks(FileBytes& file);

    // An element of the segment's head as the walk meets it: the clock in Info, the tracks'
    // kinds in Tracks.
    void readHead(const EbmlElement& element);
    // From the first cluster, at `first`: how the file ends, judged from its last clusters;
    // Unknown where they are not found in its last few megabytes.
    FileEnd fromClusters(uint64_t first);
    // From a cluster the segment's index names, at `cluster`, through the segment's end at
    // `end`; Unknown where its elements cannot be followed there.
    FileEnd fromIndexedCluster(uint64_t cluster, uint64_t end);
    // Whether `end` holds the last block of every track that is video or sound, and a key frame
    // of each kind `backMs` or more before it: by default, a little beyond where a reader starts
    // to find a stream's end (3 s before it), far enough to search that end from.
    static constexpr double kReachBackMs = 4000.0;
    // The longest group of pictures a key frame is searched back for.
    static constexpr double kLongestGroupMs = 128000.0;
    bool reachesBack(const FileEnd& end, double backMs = kReachBackMs) const;
    // The first cluster that starts at or after `from`, searched for through `reach` bytes and
    // trusted as the search for the last ones trusts one: its position, and its time in ms of
    // the segment's clock. False where none is found there.
    bool clusterFrom(uint64_t from, uint64_t reach, uint64_t& position, double& ms);
    // The cluster after the one at `position`, where that one states its size: its position and
    // time in ms of the segment's clock, read from its head. False where none follows so.
    bool nextCluster(uint64_t& position, double& ms);
    // The key frames of the clusters from the one at `cluster` up to the first that starts after
    // `untilMs` (in ms of the segment's clock), or as far as they can be followed, in the order
    // of the file; every sound block counts as one, and of frames of a kind closer together than
    // half a second the first stands for the rest.
    std::vector<FileEnd::KeyFrame> keyFramesUntil(uint64_t cluster, double untilMs);
    // The length of the segment's clock tick.
    double tickMs() const { return tickMs_; }
    // Whether the head's tracks hold track `number` as sound.
    bool soundTrack(uint64_t number) const
    {
        const auto kind = kinds_.find(number);
        return kind != kinds_.end() && kind->second == Kind::Audio;
    }

private:
    enum class Kind { Other, Video, Audio };
    struct Chain;

    // From the element at `from` up to the byte `stop`, or to the first cluster that starts after
    // `untilMs`.
    Chain follow(uint64_t from, uint64_t stop, double untilMs = std::numeric_limits<double>::infinity());
    bool noteBlock(const EbmlElement& block, uint64_t cluster, uint64_t clusterTime, Chain& chain);
    bool startsCluster(uint64_t offset, uint64_t* time = nullptr);
    void fill(const Chain& chain, FileEnd& end) const;
    void reachBack(uint64_t first, Chain chain, FileEnd& end);
    void readTracks(const EbmlElement& tracks);

    FileBytes& file_;
    uint64_t farthest_ = 0;  // how far back from the end the last clusters are looked for
    double tickMs_ = 1.0;
    // The segment's duration as its head states it, in ticks; NaN where it states none.
    double durationTicks_ = std::numeric_limits<double>::quiet_NaN();
    std::map<uint64_t, Kind> kinds_;  // by track number
};

}  // namespace qorvel::media
