#pragma once

#include "platform/media/read/FileBytes.h"

#include <cstdint>
#include <map>

namespace qorvel::media {

// A box's place in the file: its head at `offset`, its body from `body` to `end`.
struct IsoBox {
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t body = 0;
    uint64_t end = 0;
    uint64_t bodySize() const { return end - body; }
};

// Where an MP4 or QuickTime file's index (the movie's sample tables, its fragments' runs) sends
// a reader past the file's end.
class IsoSampleReach {
public:
    explicit IsoSampleReach(FileBytes& file) : file_(file) {}

    // The movie box's tracks, and the sample sizes its fragments take by default.
    void addMovie(uint64_t offset, uint64_t size);
    // One movie fragment box: its track runs.
    void addFragment(uint64_t offset, uint64_t size);

    // Whether every table read could be followed and placed at least one sample: only then
    // does the index tell whether the file is whole.
    bool known() const { return followed_ && placed_; }
    // Whether samples run on past the file's end from where its data stops (the next ones
    // begin no further than a box head or a writer's padding away): the file was cut. Samples
    // placed far beyond the end are a damaged index's, which a demuxer skips.
    bool runsOnPastEnd() const;

private:
    void addTrack(const IsoBox& track);
    bool placeChunks(const IsoBox& table);
    void place(uint64_t offset, uint64_t bytes);

    FileBytes& file_;
    bool followed_ = true;
    bool placed_ = false;
    uint64_t nearestPastEnd_ = ~0ull;            // how far past the file's end the nearest sample placed there begins
    std::map<uint32_t, uint64_t> defaultSizes_;  // by track id
};

}  // namespace qorvel::media
