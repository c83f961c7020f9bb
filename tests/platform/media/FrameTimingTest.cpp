#include "platform/media/write/CompressedFrameClock.h"
#include "platform/media/write/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace qorvel::media;

namespace {

// Output frames made from `frames` input frames of `inputRate`, starting at `start` ms.
int64_t paced(AVRational outputRate, double inputRate, int frames, double start = 0.0)
{
    FramePacer pacer(outputRate);
    const double duration = 1000.0 / inputRate;
    for (int i = 0; i < frames; ++i) pacer.framesFor(start + i * duration, duration);
    return pacer.emitted();
}

TEST(FramePacer, RepeatsAndDropsToTheOutputRate)
{
    struct Case {
        AVRational output;
        double input;
        int frames;
        int64_t expected;
    };
    const Case cases[] = {
        {{25, 1}, 25.0, 50, 50},         {{30, 1}, 25.0, 50, 60},  // every fifth frame twice
        {{25, 1}, 30.0, 60, 50},                                   // every sixth frame dropped
        {{30000, 1001}, 25.0, 250, 300}, {{25, 1}, 30000.0 / 1001, 300, 250},
        {{15, 1}, 25.0, 25, 15},         {{24000, 1001}, 24000.0 / 1001, 240, 240},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paced(c.output, c.input, c.frames, 10000.0), c.expected) << c.input << " -> " << c.output.num;
}

TEST(FramePacer, RepeatsOrDropsEvenly)
{
    FramePacer pacer({30, 1});
    std::vector<int64_t> counts;
    for (int i = 0; i < 10; ++i) counts.push_back(pacer.framesFor(i * 40.0, 40.0));
    EXPECT_EQ(counts, (std::vector<int64_t>{1, 1, 2, 1, 1, 1, 1, 2, 1, 1}));
    EXPECT_NEAR(pacer.emittedMs(), 400.0, 0.01);
}

// Pictures half a frame off the output's grid, their times a rounding error either side of it as
// time bases leave them: each fills one frame, none two and none nought.
TEST(FramePacer, PicturesHalfwayBetweenFramesFillOneEach)
{
    std::vector<double> times = {0.0};
    for (int i = 0; i <= 100; ++i) times.push_back(20.0 + 40.0 * i + (i % 3 - 1) * 1e-9);
    FramePacer pacer({25, 1});
    for (size_t i = 0; i + 1 < times.size(); ++i)
        EXPECT_EQ(pacer.framesFor(times[i], times[i + 1] - times[i]), 1) << "picture " << i;
}

TEST(FramePacer, OddTimingStaysBounded)
{
    FramePacer pacer({25, 1});
    // The first frame always shows, even when it lasts less than half a frame.
    EXPECT_EQ(pacer.framesFor(5000.0, 5.0), 1);
    // No duration counts as one frame; a frame from the past adds nothing.
    EXPECT_EQ(pacer.framesFor(5040.0, 0.0), 1);
    EXPECT_EQ(pacer.framesFor(4000.0, 40.0), 0);
    // A time stamp an hour ahead is a new clock, not an hour of repeated frames.
    EXPECT_EQ(pacer.framesFor(5000.0 + 3600000.0, 40.0), 1);
    EXPECT_EQ(pacer.framesFor(5040.0 + 3600000.0, 40.0), 1);
    // A gap of a second is filled, keeping the video in step with its audio.
    EXPECT_EQ(pacer.framesFor(6080.0 + 3600000.0, 40.0), 26);
}

// The output's first frame shows the picture on screen at its start however soon it ends,
// unless it ends within the first millisecond: then the next one; and when every picture ends
// by then, the last of them once at the end.
TEST(FramePacer, TheFirstFrameShowsThePictureOnScreenAMillisecondIn)
{
    struct Picture {
        double start;  // ms
        double length;
    };
    struct Case {
        const char* name;
        std::vector<Picture> pictures;
        std::vector<int64_t> counts;
        int64_t atEnd;
    };
    const std::vector<Case> cases = {
        {"73 us of one, then the next", {{3000.0, 0.073}, {3000.073, 40.0}, {3040.073, 40.0}}, {0, 1, 1}, 0},
        {"on the grid", {{3000.0, 40.0}, {3040.0, 40.0}}, {1, 1}, 0},
        {"3 ms of one, then the next", {{3000.0, 3.0}, {3003.0, 40.0}, {3043.0, 40.0}}, {1, 0, 1}, 0},
        {"two short ones, then the next", {{0.0, 0.5}, {0.5, 0.4}, {0.9, 40.0}}, {0, 0, 1}, 0},
        {"the only picture, of 0.5 ms", {{5000.0, 0.5}}, {0}, 1},
        {"the only picture, of 5 ms", {{5000.0, 5.0}}, {1}, 0},
        {"every picture within the first millisecond", {{0.0, 0.3}, {0.3, 0.3}, {0.6, 0.3}}, {0, 0, 0}, 1},
        {"one held over a pause of 300 ms", {{3000.0, 300.0}, {3300.0, 40.0}}, {8, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer({25, 1});
        std::vector<int64_t> counts;
        for (const Picture& p : c.pictures) counts.push_back(pacer.framesFor(p.start, p.length));
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(pacer.framesAtEnd(), c.atEnd);
        EXPECT_EQ(pacer.framesAtEnd(), 0) << "once only";
        EXPECT_GE(pacer.emitted(), 1) << "no output without a picture";
    }
}

TEST(CompressedFrameClock, ReorderedFramesDecodeBeforeTheyShow)
{
    // Decode order of I P B B with pyramid delay 2, two slices back to back: the second starts
    // at its slice's start time.
    const double frame = 40.0;
    const std::vector<int> order = {0, 3, 1, 2, 4, 7, 5, 6};
    CompressedFrameClock clock({25, 1}, 2);
    int64_t lastDts = INT64_MIN;
    std::vector<int64_t> pts;
    for (int slice = 0; slice < 2; ++slice) {
        for (int i : order) {
            auto s = clock.next(10000.0 + slice * 8 * frame + i * frame);
            EXPECT_GT(s.dts, lastDts);
            EXPECT_GE(s.pts, s.dts);
            lastDts = s.dts;
            pts.push_back(s.pts);
        }
    }
    std::sort(pts.begin(), pts.end());
    for (size_t i = 0; i < pts.size(); ++i) EXPECT_EQ(pts[i], int64_t(i));
    EXPECT_DOUBLE_EQ(clock.writtenMs(), 16 * frame);
}

TEST(CompressedFrameClock, OverlappingFramesMoveLater)
{
    CompressedFrameClock clock({25, 1}, 0);
    EXPECT_EQ(clock.next(0.0).pts, 0);
    EXPECT_EQ(clock.next(40.0).pts, 1);
    // A slice that repeats the last time stamp is pushed one frame on, with everything after it.
    auto repeated = clock.next(40.0);
    EXPECT_EQ(repeated.pts, 2);
    EXPECT_EQ(repeated.dts, 2);
    EXPECT_EQ(clock.next(80.0).pts, 3);
}

}  // namespace
