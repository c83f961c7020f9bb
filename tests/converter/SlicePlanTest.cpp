#include "converter/SlicePlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using qorvel::converter::Slice;
using qorvel::converter::SlicePlan;

struct Bounds {
    double start;
    double end;
};

struct PlanCase {
    const char* name;
    double begin;
    double end;
    double frameRate;
    std::vector<Bounds> slices;  // seconds
};

TEST(SlicePlan, CutsRangesIntoMinutesWithNoShortTail)
{
    const std::vector<PlanCase> cases = {
        {"150 s: a 30 s remainder is a slice of its own", 0, 150000, 25, {{0, 60}, {60, 120}, {120, 150}}},
        {"145 s: the last slice runs to the end", 0, 145000, 25, {{0, 60}, {60, 145}}},
        {"89 s: one slice", 0, 89000, 25, {{0, 89}}},
        {"40 s: one slice", 0, 40000, 25, {{0, 40}}},
        {"from 10 s on", 10000, 160000, 25, {{10, 70}, {70, 130}, {130, 160}}},
        {"200 s", 0, 200000, 25, {{0, 60}, {60, 120}, {120, 200}}},
        {"empty range", 5000, 5000, 25, {}},
        {"reversed range", 5000, 1000, 25, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlicePlan plan(c.begin, c.end, c.frameRate);
        ASSERT_EQ(plan.Slices().size(), c.slices.size());
        for (size_t i = 0; i < c.slices.size(); ++i) {
            const Slice& s = plan.Slices()[i];
            EXPECT_EQ(s.Part, int(i));
            EXPECT_NEAR(s.Start, c.slices[i].start * 1000, 1e-6);
            EXPECT_NEAR(s.End, c.slices[i].end * 1000, 1e-6);
        }
    }
}

TEST(SlicePlan, SlicesAreFineUpToWhereOutputSplitBySizeMayChangeFiles)
{
    struct FineCase {
        const char* name;
        double end, fineMs, fineUntil;
        std::vector<Bounds> slices;  // seconds
    };
    const std::vector<FineCase> cases = {
        {"5 s parts over the first 12 s", 60000, 5000, 12000, {{0, 5}, {5, 10}, {10, 15}, {15, 60}}},
        {"a fine tail is never shorter than half a part", 12000, 5000, 20000, {{0, 5}, {5, 12}}},
        {"parts below a second are a second", 3000, 300, 3000, {{0, 1}, {1, 2}, {2, 3}}},
        {"fine parts never exceed a minute", 150000, 90000, 150000, {{0, 60}, {60, 120}, {120, 150}}},
        {"fractions of a frame round down", 1000, 130, 1000, {{0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlicePlan plan(0, c.end, 25, c.fineMs, c.fineUntil);
        ASSERT_EQ(plan.Slices().size(), c.slices.size());
        for (size_t i = 0; i < c.slices.size(); ++i) {
            EXPECT_NEAR(plan.Slices()[i].Start, c.slices[i].start * 1000, 1e-6);
            EXPECT_NEAR(plan.Slices()[i].End, c.slices[i].end * 1000, 1e-6);
        }
    }
    // Whole frames still: 29.97 fps parts of 2 s hold 59 frames each and the range all its own.
    SlicePlan plan(0, 20000, 30000.0 / 1001, 2000, 20000);
    int frames = 0;
    for (const Slice& s : plan.Slices()) {
        int n = 0;
        while (n * 1001.0 / 30 < s.Length - 0.002) ++n;
        frames += n;
    }
    EXPECT_EQ(frames, int(std::lround(20000 / (1001.0 / 30))));
}

// A source whose length is only an estimate is cut as any other, fine parts for output split by
// size included, and its last slice runs on to where reading the source ends.
TEST(SlicePlan, AnEstimatedLengthIsCutAlikeWithItsLastSliceOpen)
{
    struct OpenCase {
        const char* name;
        double begin, estimatedEnd, fineMs, fineUntil;
        size_t slices;
    };
    const std::vector<OpenCase> cases = {
        {"split by size: 2 s parts over the first 16 s", 0, 40000, 2000, 16000, 9},
        {"150 s not split: minutes", 0, 150000, 0, 0, 3},
        {"an estimate ending at the begin: one slice from there", 5000, 5000, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SlicePlan open = SlicePlan::OpenEnded(c.begin, c.estimatedEnd, 25, c.fineMs, c.fineUntil);
        const SlicePlan known(c.begin, c.estimatedEnd, 25, c.fineMs, c.fineUntil);
        ASSERT_EQ(open.Slices().size(), c.slices);
        for (size_t i = 0; i < c.slices; ++i) {
            const Slice& s = open.Slices()[i];
            EXPECT_EQ(s.Open, i + 1 == c.slices) << "slice " << i;
            EXPECT_NEAR(s.Start, i < known.Slices().size() ? known.Slices()[i].Start : c.begin, 1e-6);
        }
    }
}

// An encoder makes output frame n (starting at n frame durations into the slice) while that
// start lies below the slice length less 0.002 ms.
int framesEncoded(const Slice& slice, double frameRate)
{
    double frameMs = 1000.0 / frameRate;
    int n = 0;
    while (n * frameMs < slice.Length - 0.002) ++n;
    return n;
}

TEST(SlicePlan, SlicesHoldWholeFramesAndTheRangeHoldsExactlyItsFrames)
{
    struct RateCase {
        double frameRate;
        int framesPerSlice;
        double rangeMs;
        int framesInRange;  // output frames at least half inside the range, at least one
    };
    const std::vector<RateCase> cases = {
        {25, 1500, 200000, 5000},
        {30000.0 / 1001, 1798, 120120, 3600},
        {30000.0 / 1001, 1798, 300000, 8991},  // frame 8991 would start 0.3 ms before the end
        {24, 1440, 150020, 3600},              // a frame starting 20 ms before the end is left out
        {24, 1440, 150025, 3601},              // one starting 25 ms before it is kept
        {25, 1500, 1408, 35},                  // 35.2 frames
        {25, 1500, 1420, 36},                  // 35.5 frames: the frame half inside is kept
        {25, 1500, 10, 1},                     // shorter than half a frame
        {15, 900, 95000, 1425},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameRate);
        SCOPED_TRACE(c.rangeMs);
        SlicePlan plan(0, c.rangeMs, c.frameRate);
        EXPECT_EQ(plan.FramesPerSlice(), c.framesPerSlice);
        int total = 0;
        for (size_t i = 0; i < plan.Slices().size(); ++i) {
            int n = framesEncoded(plan.Slices()[i], c.frameRate);
            if (i + 1 < plan.Slices().size()) {
                EXPECT_EQ(n, c.framesPerSlice);
            }
            // Each slice starts where the frames before it end.
            EXPECT_NEAR(plan.Slices()[i].Start, total * 1000.0 / c.frameRate, 1e-6);
            total += n;
        }
        EXPECT_EQ(total, c.framesInRange);
    }
}

TEST(SlicePlan, UnusableFrameRatesFallBackTo25)
{
    for (double rate :
         {0.0, -30.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e9}) {
        SlicePlan plan(0, 150000, rate);
        EXPECT_EQ(plan.FrameRate(), 25.0);
        EXPECT_EQ(plan.FramesPerSlice(), 1500);
        EXPECT_EQ(plan.Slices().size(), 3u);
    }
    EXPECT_EQ(SlicePlan(0, 1000, 12.5).FrameRate(), 12.5);
}

TEST(SlicePlan, MergingWeighsMoreTheLongerTheRange)
{
    EXPECT_DOUBLE_EQ(SlicePlan(0, 300000, 25).MergeWeight(), 0.8);
    EXPECT_DOUBLE_EQ(SlicePlan(0, 40000, 25).MergeWeight(), 0.5);
    EXPECT_DOUBLE_EQ(SlicePlan(0, 60000, 25).MergeWeight(), 0.5);
    EXPECT_DOUBLE_EQ(SlicePlan(0, 0, 25).MergeWeight(), 0.5);
}

}  // namespace
