/*
 * Checks how WorkerPlan::For divides the processors into encoders and decoder and encoder threads,
 * given the slice count and the source and output picture sizes. It also checks that the
 * WorkerBytes estimate stays within Budget whenever there are several encoders, and that it grows
 * with threads and picture areas. Each case's last three numbers are the expected encoders,
 * decoder threads and encoder threads per encoder.
 */
#include "converter/WorkerPlan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qorvel::converter::WorkerPlan;

TEST(WorkerPlan, LargePicturesGetFewerEncodersThatDecodeWithMoreThreads)
{
    struct Case {
        const char* name;
        int processors, slices, sourceWidth, sourceHeight, outputWidth, outputHeight;
        int encoders, decoderThreads, encoderThreads;
    };
    const std::vector<Case> cases = {
        {"1080p to 480x272 on 8 processors", 8, 8, 1920, 1080, 480, 272, 2, 3, 4},
        {"1080p on 16 processors: the budget, not the processors, bounds it", 16, 8, 1920, 1080, 480, 272, 2, 3, 8},
        {"720p to 480x272: four encoders fit", 8, 8, 1280, 720, 480, 272, 4, 2, 2},
        {"a long DVD title: four encoders", 8, 10, 720, 480, 320, 240, 4, 2, 2},
        {"a two-minute DVD title: its two slices", 8, 2, 720, 480, 320, 240, 2, 4, 4},
        {"one slice: one encoder with the most a reader keeps up with", 8, 1, 1920, 1080, 480, 272, 1, 4, 8},
        {"two processors", 2, 8, 1920, 1080, 480, 272, 2, 1, 1},
        {"one processor: one encoder", 1, 8, 720, 480, 320, 240, 1, 1, 1},
        {"a 720p output's look-ahead alone fills the budget", 8, 8, 1920, 1080, 1280, 720, 1, 4, 8},
        {"beyond 1080p: one encoder, still decoding at full speed", 8, 8, 3840, 2160, 480, 272, 1, 4, 8},
        {"sizes unknown count as 1080p kept as it is", 8, 8, 0, 0, 0, 0, 1, 4, 8},
        {"an unknown source size counts as 1080p", 8, 8, 0, -1, 480, 272, 2, 3, 4},
        {"no slices", 8, 0, 720, 480, 320, 240, 1, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkerPlan plan =
            WorkerPlan::For(c.processors, c.slices, c.sourceWidth, c.sourceHeight, c.outputWidth, c.outputHeight);
        EXPECT_EQ(plan.Encoders, c.encoders);
        EXPECT_EQ(plan.DecoderThreads, c.decoderThreads);
        EXPECT_EQ(plan.EncoderThreads, c.encoderThreads);
        // The budget check applies only to plans with several encoders; the one-encoder cases,
        // such as the 4K source or the 720p output, go past the budget or fill it.
        if (c.encoders > 1) {
            // A width or height of zero or less stands for 1920x1080, as the unknown-size cases
            // expect. So {0, -1} is estimated at 2073600 pixels.
            const double source =
                double(c.sourceWidth > 0 && c.sourceHeight > 0 ? c.sourceWidth * c.sourceHeight : 1920 * 1080);
            const double output = double(c.outputWidth * c.outputHeight);
            EXPECT_LE(plan.Encoders * WorkerPlan::WorkerBytes(plan.DecoderThreads, source, output),
                      WorkerPlan::Budget())
                << "several encoders stay within the budget";
        }
    }
}

TEST(WorkerPlan, EstimateGrowsWithPicturesAndThreads)
{
    const double hd = 1920.0 * 1080, psp = 480.0 * 272;
    EXPECT_LT(WorkerPlan::WorkerBytes(1, hd, psp), WorkerPlan::WorkerBytes(2, hd, psp));
    EXPECT_LT(WorkerPlan::WorkerBytes(2, 720.0 * 480, psp), WorkerPlan::WorkerBytes(2, hd, psp));
    EXPECT_LT(WorkerPlan::WorkerBytes(2, hd, psp), WorkerPlan::WorkerBytes(2, hd, 1280.0 * 720));
    // Zero threads costs the same as one, so the estimate counts at least one thread.
    EXPECT_EQ(WorkerPlan::WorkerBytes(0, hd, psp), WorkerPlan::WorkerBytes(1, hd, psp)) << "at least one thread";
}

}  // namespace
