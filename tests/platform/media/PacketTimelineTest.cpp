#include "platform/media/ffmpeg/PacketTimeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qorvel::media;

constexpr int64_t kNone = AV_NOPTS_VALUE;

struct TimelineCase {
    const char* name;
    std::vector<int64_t> in;   // the packets' times in ms, as demuxed; kNone: untimed
    std::vector<int64_t> out;  // as handed to the decoder
    int64_t end = kNone;       // where the stream is stated to end
    int restarts = 0;
};

class PacketTimelineTest : public ::testing::TestWithParam<TimelineCase> {};

// Frames of 40 ms; every packet comes out, in order, whatever its time.
TEST_P(PacketTimelineTest, MendsTimesThatCannotBeTheStreams)
{
    const TimelineCase& c = GetParam();
    PacketTimeline timeline;
    timeline.setStream({1, 1000}, 40);
    timeline.setEnd(c.end);
    std::vector<int64_t> out;
    auto drain = [&] {
        for (AVPacket* p = timeline.front(); p; p = timeline.front()) {
            EXPECT_EQ(p->pts, p->dts);
            out.push_back(p->pts);
            timeline.pop();
        }
    };
    PacketPtr packet = makePacket();
    for (int64_t time : c.in) {
        packet->pts = packet->dts = time;
        ASSERT_EQ(timeline.push(packet.get()), S_OK);
        drain();
    }
    timeline.push(nullptr);
    drain();
    EXPECT_TRUE(timeline.finished());
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(timeline.restarts(), c.restarts);
}

INSTANTIATE_TEST_SUITE_P(
    Times, PacketTimelineTest,
    ::testing::Values(
        TimelineCase{"ASteadyStreamPasses", {0, 40, 80, 120}, {0, 40, 80, 120}},
        TimelineCase{"AWildTimeAheadIsDamage", {0, 40, 80, 16560000, 160, 200}, {0, 40, 80, kNone, 160, 200}},
        TimelineCase{"AWildTimeBehindIsDamage", {2000, 2040, 2080, 5, 2160}, {2000, 2040, 2080, kNone, 2160}},
        TimelineCase{"AWildTimeLastIsDamage", {0, 40, 80, 9000}, {0, 40, 80, kNone}},
        TimelineCase{
            "UntimedPacketsWaitBehindAJump", {0, 40, 9000, kNone, kNone, 160}, {0, 40, kNone, kNone, kNone, 160}},
        TimelineCase{"AGapTheStreamGoesOnFromIsKept", {0, 40, 5000, 5040, 5080}, {0, 40, 5000, 5040, 5080}},
        TimelineCase{"PicturesSecondsApartAreKept", {0, 40, 12000, 25000, 25040}, {0, 40, 12000, 25000, 25040}},
        TimelineCase{"TimesStartingAgainFollowTheLastPicture",
                     {2000, 2040, 2080, 0, 40, 80},
                     {2000, 2040, 2080, 2120, 2160, 2200},
                     kNone,
                     1},
        TimelineCase{
            "AJumpFarPastTheStatedEndIsDamage", {0, 40, 80, 20000, 20040, 160}, {0, 40, 80, kNone, kNone, 160}, 5000},
        TimelineCase{"AStreamMayRunOnPastItsStatedEnd", {0, 400, 800, 1200, 1600}, {0, 400, 800, 1200, 1600}, 60}),
    [](const ::testing::TestParamInfo<TimelineCase>& param) { return std::string(param.param.name); });

}  // namespace
