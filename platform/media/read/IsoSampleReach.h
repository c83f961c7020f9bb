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

// How far into an MP4 or QuickTime file its index sends a reader: the first byte past the
// farthest sample that the movie's sample tables, or its fragments' runs, place in the file.
class IsoSampleReach {
public:
    explicit IsoSampleReach(FileBytes& file) : file_(file) {}

    // The movie box's tracks, and the sample sizes its fragments take by default.
    void addMovie(uint64_t offset, uint64_t size);
    // One movie fragment box: its track runs.
    void addFragment(uint64_t offset, uint64_t size);

    // Whether every table read could be followed and placed at least one sample: only then
    // does `end` tell where the index's data ends.
    bool known() const { return followed_ && placed_; }
    uint64_t end() const { return end_; }

private:
    void addTrack(const IsoBox& track);
    bool placeChunks(const IsoBox& table);
    void place(uint64_t offset, uint64_t bytes);

    FileBytes& file_;
    bool followed_ = true;
    bool placed_ = false;
    uint64_t end_ = 0;
    std::map<uint32_t, uint64_t> defaultSizes_;  // by track id
};

}  // namespace qorvel::media
