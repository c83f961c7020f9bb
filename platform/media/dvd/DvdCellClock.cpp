/*
 * Lays a title's cells end to end using the MPEG clock their pictures carry rather than the IFO's
 * playback times. It then rewrites each chapter's start from its first cell and sets the title's
 * length.
 */
#include "platform/media/dvd/DvdCellClock.h"

#include <cstdlib>

namespace qorvel::media {

int64_t dvdClockDelta(int64_t from, int64_t to)
{
    constexpr int64_t wrap = int64_t(1) << 33;
    // Brings the difference into [0, 2^33). For example, from = 2^33 - 100 and to = 50 gives
    // -8589934442, which wraps to 150. That is below half the range, so the result is +150 rather
    // than a huge negative jump.
    int64_t d = (to - from) % wrap;
    if (d < 0) d += wrap;
    return d >= wrap / 2 ? d - wrap : d;
}

void placeCellsByClock(DvdTitle& title, const std::vector<DvdCellClock>& clocks, const DvdCellEnd& shownEnd)
{
    if (title.cells.empty() || clocks.size() != title.cells.size()) return;
    // A cell that starts within half a picture of where the VOBU before it ends goes on with
    // that clock: authoring tools round the VOBU times they write.
    const int64_t runsOn = int64_t(double(kDvdClock) / title.frameRate / 2.0);
    int64_t at = 0;
    for (size_t i = 0; i < title.cells.size(); ++i) {
        DvdCell& cell = title.cells[i];
        const DvdCellClock& clock = clocks[i];
        const DvdCellClock* next = i + 1 < clocks.size() ? &clocks[i + 1] : nullptr;
        // Cells are laid out from 0 in order. A cell with no clock keeps the duration it already
        // had from the IFO.
        cell.start = at;
        if (clock.start && next && next->start && clock.lastVobuEnd &&
            std::llabs(dvdClockDelta(*clock.lastVobuEnd, *next->start)) <= runsOn &&
            dvdClockDelta(*clock.start, *next->start) > 0) {
            cell.duration = dvdClockDelta(*clock.start, *next->start);
        } else if (clock.start) {
            const std::optional<uint32_t> end = shownEnd(i);
            if (end && dvdClockDelta(*clock.start, *end) > 0) cell.duration = dvdClockDelta(*clock.start, *end);
        }
        at += cell.duration;
    }
    title.duration = at;
    for (DvdChapter& chapter : title.chapters)
        if (chapter.firstCell >= 0 && chapter.firstCell < int(title.cells.size()))
            chapter.start = title.cells[size_t(chapter.firstCell)].start;
}

}  // namespace qorvel::media
