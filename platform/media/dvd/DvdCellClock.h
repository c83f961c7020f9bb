#pragma once

#include "platform/media/dvd/DvdDisc.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qorvel::media {

// The signed distance from -> to on the 33-bit MPEG clock, which wraps about every 26 hours.
int64_t dvdClockDelta(int64_t from, int64_t to);

// What a cell's NAV packs say of its own clock: where its first VOBU starts showing and where
// its last VOBU ends. Unknown where a NAV pack could not be read.
struct DvdCellClock {
    std::optional<uint32_t> start;
    std::optional<uint32_t> lastVobuEnd;
};

// Where the last picture of cell `cell` stops showing, on the cell's clock; unknown where the
// cell's pictures cannot be read.
using DvdCellEnd = std::function<std::optional<uint32_t>(size_t cell)>;

// Lays the title's cells end to end by the clock their pictures carry, `clocks` holding one
// entry per cell: each cell's start and length, the chapters' starts and the title's length.
// The IFO counts an NTSC title's playback times at 30 frames a second, 0.1 % short of what its
// pictures last, so a title read through would run past the times the IFO gives it. A cell
// whose clock runs on into the next one lasts until the next one starts; one followed by a new
// clock (another piece, or a jump) or none lasts until its last picture stops showing, which
// `shownEnd` is asked only then. Where neither is known, the IFO's time stands in.
void placeCellsByClock(DvdTitle& title, const std::vector<DvdCellClock>& clocks, const DvdCellEnd& shownEnd);

}  // namespace qorvel::media
