#include "platform/media/dvd/DvdCellClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace qorvel::media;

namespace dvd_cell_clock_test {

constexpr int64_t kNtsc = 3003;  // an NTSC frame in 90 kHz ticks
constexpr int64_t kPal = 3600;
// Where the clock of a piece authored from ffmpeg's DVD output starts.
constexpr uint32_t kFirst = 48003;

struct CellRow {
    int64_t ifoTicks;                     // the IFO's playback time
    std::optional<uint32_t> start;        // the first VOBU's start
    std::optional<uint32_t> lastVobuEnd;  // the last VOBU's end, as its NAV pack says
    std::optional<uint32_t> shownEnd;     // where the last picture stops showing
};

// The IFO's times, one NTSC second counted as 30 frames: 0.1 % short of the pictures'.
int64_t ifoNtsc(int64_t frames) { return frames / 30 * kDvdClock + frames % 30 * kNtsc; }

uint32_t at(int64_t from, int64_t frames, int64_t frame = kNtsc) { return uint32_t(from + frames * frame); }

// Cells follow the clock their pictures carry: where it runs on, to the next cell's start;
// where a new clock follows or the title ends, to where the last picture stops showing (which
// a piece's last NAV pack may overstate); where no NAV pack was read, by the IFO's time.
TEST(DvdCellClock, CellsFollowTheClockOfTheirPictures)
{
    struct Case {
        const char* name;
        double frameRate;
        std::vector<CellRow> cells;
        std::vector<int64_t> starts;
        int64_t duration;
        std::vector<size_t> endsAsked;
    };
    const uint32_t second = at(kFirst, 1798), third = at(kFirst, 3598);
    const Case cases[] = {
        {"NTSC chapters on one clock",
         30000.0 / 1001.0,
         {{ifoNtsc(1798), kFirst, second, {}},
          {ifoNtsc(1800), second, third, {}},
          {ifoNtsc(299), third, at(third, 299) + 2000, at(third, 299)}},
         {0, 1798 * kNtsc, 3598 * kNtsc},
         3897 * kNtsc,
         {2}},
        {"NTSC pieces each on a clock of its own",
         30000.0 / 1001.0,
         {{ifoNtsc(629), kFirst, at(kFirst, 629) + 2793, at(kFirst, 629)},
          {ifoNtsc(60), kFirst, at(kFirst, 60) + 840, at(kFirst, 60)}},
         {0, 629 * kNtsc},
         689 * kNtsc,
         {0, 1}},
        {"a clock that jumps ahead between cells",
         30000.0 / 1001.0,
         {{ifoNtsc(300), kFirst, at(kFirst, 300), at(kFirst, 300)},
          {ifoNtsc(300), at(kFirst, 900), at(kFirst, 1200), at(kFirst, 1200)}},
         {0, 300 * kNtsc},
         600 * kNtsc,
         {0, 1}},
        {"PAL, whose IFO times are exact",
         25.0,
         {{75 * kPal, 0, at(0, 75, kPal), {}}, {150 * kPal, at(0, 75, kPal), at(0, 225, kPal), at(0, 225, kPal)}},
         {0, 75 * kPal},
         225 * kPal,
         {1}},
        {"a NAV pack that could not be read",
         30000.0 / 1001.0,
         {{ifoNtsc(300), {}, {}, {}}, {ifoNtsc(60), kFirst, at(kFirst, 60), at(kFirst, 60)}},
         {0, ifoNtsc(300)},
         ifoNtsc(300) + 60 * kNtsc,
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DvdTitle title;
        title.frameRate = c.frameRate;
        std::vector<DvdCellClock> clocks;
        for (const CellRow& row : c.cells) {
            DvdCell cell;
            cell.start = title.duration;
            cell.duration = row.ifoTicks;
            title.duration += row.ifoTicks;
            title.cells.push_back(cell);
            clocks.push_back({row.start, row.lastVobuEnd});
        }
        title.chapters = {{0, 0}, {int(c.cells.size()) - 1, title.cells.back().start}};
        std::vector<size_t> asked;
        placeCellsByClock(title, clocks, [&](size_t cell) {
            asked.push_back(cell);
            return c.cells[cell].shownEnd;
        });
        for (size_t i = 0; i < c.starts.size(); ++i) EXPECT_EQ(title.cells[i].start, c.starts[i]) << "cell " << i;
        EXPECT_EQ(title.duration, c.duration);
        EXPECT_EQ(title.chapters.back().start, c.starts.back()) << "the last chapter starts with its cell";
        EXPECT_EQ(asked, c.endsAsked) << "the pictures read only where no next cell runs on";
    }
}

}  // namespace dvd_cell_clock_test
