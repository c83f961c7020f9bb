#include "wizard/run/ConversionClock.h"
#include "wizard/preview/PreviewRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace preview;

struct Members {
    uint32_t startTick = 0;
    uint32_t lastTimerTick = 0;
    int64_t remainingMs = 0;
    int progress = 0;
    int shownProgress = 0;
    bool progressMoved = true;
    ConversionClockState state()
    {
        return {startTick, lastTimerTick, remainingMs, progress, shownProgress, progressMoved};
    }
};

TEST(ClockTexts, DayFractionAndUnwrappedHours)
{
    struct Case {
        double ms;
        const char* clock;
    } cases[] = {
        {0, "0:00:00"},          {999.9, "0:00:01"},
        {59'999, "0:00:59"},     {3'600'000, "1:00:00"},
        {90'061'000, "1:01:01"}, {86'400'000, "0:00:00"},
        {-1000, "0:00:01"},      {std::numeric_limits<double>::quiet_NaN(), "0:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClockText(c.ms), c.clock) << c.ms;
    EXPECT_EQ(RemainingText(90'061'000), "25:01:01");
    EXPECT_EQ(RemainingText(3'210'018), "0:53:30");
    EXPECT_EQ(RemainingText(999), "0:00:00");

    // The preview's position keeps the milliseconds, so a frame can be told from the next.
    struct Position {
        double ms;
        const char* text;
    } positions[] = {
        {0, "0:00:00.000"},
        {40, "0:00:00.040"},
        {1001.4, "0:00:01.001"},
        {999.9, "0:00:01.000"},
        {3'723'456, "1:02:03.456"},
        {86'400'040, "0:00:00.040"},
        {std::numeric_limits<double>::infinity(), "0:00:00.000"},
    };
    for (const auto& p : positions) EXPECT_EQ(PositionText(p.ms), p.text) << p.ms;
}

TEST(ConversionClock, EstimatesOneTickAfterTheProgressMoved)
{
    uint32_t now = 5000;
    ConversionClock clock([&] { return now; });
    Members m;
    clock.Start(m.state());
    EXPECT_EQ(m.startTick, 5000u);

    now += 10'000;
    m.progress = 31;
    auto first = clock.Advance(m.state());  // sees the new progress: only arms
    EXPECT_TRUE(first.progressChanged);
    EXPECT_EQ(first.elapsed, "0:00:10");
    EXPECT_EQ(m.remainingMs, 0);
    EXPECT_EQ(first.remaining, kNoEstimateText);  // nothing known yet is not "0:00:00"
    EXPECT_TRUE(m.progressMoved);

    // Same progress at the next tick, 10 s elapsed again by resetting the start.
    m.startTick = now - 10'000;
    auto second = clock.Advance(m.state());
    EXPECT_FALSE(second.progressChanged);
    EXPECT_EQ(m.remainingMs, 3'210'018);  // (10000 - 31) x 322
    EXPECT_EQ(second.remaining, "0:53:30");
    EXPECT_FALSE(m.progressMoved);

    // Between estimates the remaining time counts down with the clock.
    now += 200;
    clock.Advance(m.state());
    EXPECT_EQ(m.remainingMs, 3'209'818);

    // Once shown, an estimate that has counted down to nothing shows as such.
    now += 4'000'000;
    EXPECT_EQ(clock.Advance(m.state()).remaining, "0:00:00");

    // A new job starts again without an estimate; one made by the progress events counts.
    clock.Start(m.state());
    m.progress = m.shownProgress = 31;
    m.progressMoved = false;
    now += 200;
    EXPECT_EQ(clock.Advance(m.state()).remaining, kNoEstimateText);
    m.remainingMs = 61'000;
    EXPECT_EQ(clock.Advance(m.state()).remaining, "0:01:01");
}

TEST(ConversionClock, ClampsAndTickWrap)
{
    uint32_t now = 0xFFFF'FF00u;  // the counter wraps during the job
    ConversionClock clock([&] { return now; });
    Members m;
    clock.Start(m.state());
    now += 0x200;  // wrapped: 512 ms later
    m.remainingMs = 100;
    auto tick = clock.Advance(m.state());
    EXPECT_EQ(tick.elapsed, "0:00:00");
    EXPECT_EQ(m.remainingMs, 0);  // never below zero
    EXPECT_EQ(tick.remaining, kNoEstimateText);

    m.progress = 6000;
    m.shownProgress = 6000;
    m.progressMoved = false;
    m.remainingMs = 300;
    now += 1000;
    tick = clock.Advance(m.state());
    EXPECT_EQ(m.remainingMs, 1000);  // past half way, at least a second
    EXPECT_EQ(tick.remaining, "0:00:01");

    // No estimate at 0.30 % or less: the division never sees zero progress.
    Members low;
    clock.Start(low.state());
    low.progress = low.shownProgress = 30;
    now += 5000;
    clock.Advance(low.state());
    EXPECT_TRUE(low.progressMoved);
    EXPECT_EQ(low.remainingMs, 0);
}

TEST(ConversionClock, PreviewPositionFollowsTheProgress)
{
    EXPECT_DOUBLE_EQ(PreviewPositionAt(1000, 3000, 9000, 5000), 2000);
    EXPECT_DOUBLE_EQ(PreviewPositionAt(0, -1, 9000.7, 10000), 9000);
    EXPECT_DOUBLE_EQ(PreviewPositionAt(500, 2500.9, 0, 0), 500);
}

TEST(PreviewRules, UnitsAndTimeGuardEmptyRanges)
{
    EXPECT_DOUBLE_EQ(UnitsToTime(50, 100, 4000), 2000);
    EXPECT_DOUBLE_EQ(TimeToUnits(2000, 100, 4000), 50);
    EXPECT_DOUBLE_EQ(TimeToUnits(500, 99, 4000), 12.375);
    EXPECT_DOUBLE_EQ(UnitsToTime(5, 0, 4000), 0);  // one-frame source
    EXPECT_DOUBLE_EQ(TimeToUnits(500, 100, 0), 0);
    EXPECT_DOUBLE_EQ(SeekTimeFor(4000, 4000, 25), 3960);
    EXPECT_DOUBLE_EQ(SeekTimeFor(4001, 4000, 25), 4001);
    EXPECT_DOUBLE_EQ(SeekTimeFor(4000, 4000, 0), 4000);  // no frame rate: no step back
    EXPECT_EQ(SelectionHint("Length:", "Begin:", "End:", 25, 100, 100, 100'000),
              "Length: 0:01:15.000\nBegin: 0:00:25.000\nEnd: 0:01:40.000");
}

// The unit a paused picture's time goes to: the first whose time is not before it, so the
// picture at the unit's time is that picture, where the unit cut short names the one before.
TEST(PreviewRules, TheUnitAtOrAfterATimeNamesThePictureStartingThere)
{
    struct Case {
        const char* name;
        double ms;
        int maxValue;
        double duration;
        int unit;
    } cases[] = {
        {"25 fps, 20 s: picture 102 at 4080 ms", 4080.0, 499, 20000.0, 102},
        {"25 fps, 20 s: picture 98 at 3920 ms", 3920.0, 499, 20000.0, 98},
        {"29.97 fps: picture 123 at 4104.1 ms", 123 * 1001.0 / 30.0, 598, 20020.0, 123},
        {"a unit's own time", 2000.0, 100, 4000.0, 50},
        {"a unit's own time, divided unevenly", UnitsToTime(37, 149, 3000.0), 149, 3000.0, 37},
        {"the start", 0.0, 149, 3000.0, 0},
        {"the last picture, past the last unit inside the bar", 19960.0, 499, 20000.0, 499},
        {"past the end", 25000.0, 499, 20000.0, 499},
        {"a one-frame source", 10.0, 0, 40.0, 0},
        {"no duration", 500.0, 100, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int unit = UnitAtOrAfter(c.ms, c.maxValue, c.duration);
        EXPECT_EQ(unit, c.unit);
        if (c.maxValue > 0 && c.duration > 0 && c.ms <= c.duration) {
            EXPECT_GE(UnitsToTime(unit, c.maxValue, c.duration), c.ms);
            if (unit > 0) {
                EXPECT_LT(UnitsToTime(unit - 1, c.maxValue, c.duration), c.ms);
            }
        }
    }
}

TEST(PreviewRules, PanelLayoutTable)
{
    struct Case {
        int mode, W, H, w, h;
        Rect player, image;
    } cases[] = {
        {-1, 256, 192, 720, 576, {0, 0, 256, 192}, {0, 0, 256, 192}},
        {-1, 256, 192, 160, 120, {0, 0, 256, 192}, {0, 0, 256, 192}},
        {1, 256, 192, 160, 120, {48, 36, 160, 120}, {48, 35, 161, 122}},
        {1, 256, 192, 300, 120, {0, 0, 256, 192}, {0, 0, 256, 192}},
        {1, 256, 192, 256, 100, {0, 0, 256, 192}, {0, 0, 256, 192}},
        {1, 256, 192, 0, 0, {0, 0, 256, 192}, {0, 0, 256, 192}},
    };
    for (const auto& c : cases) {
        auto layout = LayOutPanel(c.mode, c.W, c.H, c.w, c.h);
        EXPECT_EQ(layout.player, c.player) << c.mode << " " << c.w << "x" << c.h;
        EXPECT_EQ(layout.image, c.image) << c.mode << " " << c.w << "x" << c.h;
    }
}

}  // namespace
