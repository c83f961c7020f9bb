#include "platform/media/ffmpeg/ShownTimes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace shown_times_test {

using namespace qorvel::media;

constexpr int64_t kNone = AV_NOPTS_VALUE;  // no time

struct ShownCase {
    const char* name;
    std::vector<int64_t> in;   // the pictures' own times in ms, in the order they are shown; kNone: none
    std::vector<int64_t> out;  // as handed on
};

class ShownTimesTest : public ::testing::TestWithParam<ShownCase> {};

// Pictures of 40 ms; every picture comes out, in order, and no more are held than the bound.
TEST_P(ShownTimesTest, TimesPicturesByTheirPlaceWhereTheirStampsCannotBeTheirs)
{
    const ShownCase& c = GetParam();
    ShownTimes times;
    times.setStep(40);
    std::vector<int64_t> out;
    size_t held = 0;
    auto drain = [&] {
        for (FramePtr frame = times.pop(); frame; frame = times.pop()) {
            EXPECT_EQ(frame->pts, frame->best_effort_timestamp);
            out.push_back(frame->pts);
            --held;
        }
        EXPECT_LE(held, ShownTimes::kMaxHeld + 1);
    };
    for (int64_t time : c.in) {
        FramePtr frame = makeFrame();
        frame->pts = frame->best_effort_timestamp = 7;  // another picture's, as FFmpeg guesses it
        times.push(std::move(frame), time);
        ++held;
        drain();
    }
    times.push(nullptr, kNone);
    drain();
    EXPECT_TRUE(times.finished());
    EXPECT_EQ(out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ShownTimesTest,
    ::testing::Values(
        ShownCase{"StampsInOrderPassGapsIncluded", {0, 40, 80, 2000, 2040}, {0, 40, 80, 2000, 2040}},
        ShownCase{"AnUntimedPictureFollowsTheOneBefore", {0, 40, kNone, 120, kNone}, {0, 40, 80, 120, 160}},
        // FFmpeg's parser gives a PES packet's time to the picture before the one it names.
        ShownCase{"APictureStampedWithALaterOnesTimeTakesItsPlace",
                  {0, 40, 240, 120, 160, 200, kNone, 280},
                  {0, 40, 80, 120, 160, 200, 240, 280}},
        ShownCase{"OfTwoPicturesStampedAlikeTheFirstTakesItsPlace", {0, 120, 80, 120}, {0, 40, 80, 120}},
        ShownCase{"UntimedFirstPicturesCountBackFromTheFirstStamp", {kNone, kNone, 80, 120}, {0, 40, 80, 120}},
        ShownCase{"AFirstStampLaterThanTheNextCountsBackFromIt", {200, 80, 120}, {40, 80, 120}},
        // MPEG-1/2 pictures between stamps are FFmpeg's count: the next stamp is the file's.
        ShownCase{"AStampBehindThePicturesBeforeKeepsIt", {0, 40, 80, 60, 100}, {0, 40, 80, 60, 100}},
        ShownCase{"StampsFarApartTimeThePicturesBetween",
                  {0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 440},
                  {0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400, 440}},
        ShownCase{"NoStampsLeaveEveryPictureUntimed", {kNone, kNone, kNone}, {kNone, kNone, kNone}}),
    [](const ::testing::TestParamInfo<ShownCase>& param) { return std::string(param.param.name); });

}  // namespace shown_times_test
