#pragma once

#include <cstdint>
#include <vector>

namespace qorvel::media {

// Where a source's clock jumps with all its streams at once, as a look at the whole source
// found it: recordings joined end to end. A stream alone that jumps ahead has a gap of its own
// (its pictures pause, or its sound), which no look at the stream by itself tells from a join.
struct ClockJoins {
    bool known = false;              // false: nobody looked; each stream judges its own jumps
    std::vector<int64_t> positions;  // ascending: the byte at which each new clock's first packet starts
    // By stream index, those whose jumps make the source's (audio and video a reader reads);
    // empty: nobody said, and reading finds no joins of its own.
    std::vector<bool> streams;

    // Whether a join lies after the byte `before` and at or before the byte `at`.
    bool between(int64_t before, int64_t at) const
    {
        for (int64_t p : positions)
            if (p > before && p <= at) return true;
        return false;
    }
};

}  // namespace qorvel::media
