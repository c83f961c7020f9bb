#include "platform/media/ffmpeg/PacketTimeline.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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
    bool marksJumps = false;  // the container marks where its clock jumps (MPEG-TS and PS)
};

class PacketTimelineTest : public ::testing::TestWithParam<TimelineCase> {};

// Frames of 40 ms; every packet comes out, in order, whatever its time.
TEST_P(PacketTimelineTest, MendsTimesThatCannotBeTheStreams)
{
    const TimelineCase& c = GetParam();
    PacketTimeline timeline;
    timeline.setStream({1, 1000}, 40, c.marksJumps);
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
        TimelineCase{"ALastPictureAfterAPauseWithinTheStatedEndIsKept", {0, 40, 80, 1580}, {0, 40, 80, 1580}, 1620},
        TimelineCase{"ALastPictureLongAfterWithinTheStatedEndIsKept", {0, 40, 80, 3080}, {0, 40, 80, 3080}, 3120},
        TimelineCase{"AStatedEndWellPastTheLastPictureKeepsIt", {0, 40, 80, 3080}, {0, 40, 80, 3080}, 5080},
        TimelineCase{"ALastJumpPastTheStatedEndIsDamage", {0, 40, 80, 2500}, {0, 40, 80, kNone}, 2000},
        TimelineCase{"ALastJumpBackWithinTheStatedEndIsDamage", {2000, 2040, 2080, 5}, {2000, 2040, 2080, kNone}, 3000},
        TimelineCase{
            "UntimedPacketsWaitBehindAJump", {0, 40, 9000, kNone, kNone, 160}, {0, 40, kNone, kNone, kNone, 160}},
        TimelineCase{"AGapTheStreamGoesOnFromIsKept", {0, 40, 5000, 5040, 5080}, {0, 40, 5000, 5040, 5080}},
        TimelineCase{"PicturesSecondsApartAreKept", {0, 40, 12000, 25000, 25040}, {0, 40, 12000, 25000, 25040}},
        TimelineCase{"TimesStartingAgainFollowTheLastPicture",
                     {2000, 2040, 2080, 0, 40, 80},
                     {2000, 2040, 2080, 2120, 2160, 2200},
                     kNone,
                     1},
        TimelineCase{"AJumpAheadTheStreamLeavesAgainStartsNoNewClock",
                     {0, 40, 80, 5000, 5040, 160, 200},
                     {0, 40, 80, 5000, 5040, 160, 200}},
        TimelineCase{
            "AJumpFarPastTheStatedEndIsDamage", {0, 40, 80, 20000, 20040, 160}, {0, 40, 80, kNone, kNone, 160}, 5000},
        TimelineCase{"AStreamMayRunOnPastItsStatedEnd", {0, 400, 800, 1200, 1600}, {0, 400, 800, 1200, 1600}, 60},
        TimelineCase{"AJumpAnHourAheadIsJoinedOnWhereTheContainerMarksJumps",
                     {0, 40, 80, 3600000, 3600040, 3600080},
                     {0, 40, 80, 120, 160, 200},
                     kNone,
                     1,
                     true},
        TimelineCase{"AJumpAheadPastTheStatedEndIsJoinedOnWhereTheContainerMarksJumps",
                     {0, 40, 80, 3600000, 3600040},
                     {0, 40, 80, 120, 160},
                     200,
                     1,
                     true},
        TimelineCase{"AGapUnderTheJoinLimitIsKeptWhereTheContainerMarksJumps",
                     {0, 40, 9000, 9040},
                     {0, 40, 9000, 9040},
                     kNone,
                     0,
                     true},
        TimelineCase{"AJumpAheadAndBackIsDamageWhereTheContainerMarksJumps",
                     {0, 40, 80, 3600000, 160},
                     {0, 40, 80, kNone, 160},
                     kNone,
                     0,
                     true}),
    [](const ::testing::TestParamInfo<TimelineCase>& param) { return std::string(param.param.name); });

using Times = std::vector<std::pair<int64_t, int64_t>>;

// Pushes packets of these presentation and decoding times, and the end when `end`: the times
// handed out as they come.
Times handedOut(PacketTimeline& timeline, const Times& in, bool end)
{
    Times out;
    auto drain = [&] {
        for (AVPacket* p = timeline.front(); p; p = timeline.front()) {
            out.emplace_back(p->pts, p->dts);
            timeline.pop();
        }
    };
    PacketPtr packet = makePacket();
    for (auto [pts, dts] : in) {
        packet->pts = pts;
        packet->dts = dts;
        EXPECT_EQ(timeline.push(packet.get()), S_OK);
        drain();
    }
    if (end) {
        timeline.push(nullptr);
        drain();
        EXPECT_TRUE(timeline.finished());
    }
    return out;
}

struct KnownJoinsCase {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> in;  // time in ms and byte position, as demuxed
    std::vector<int64_t> joins;                   // where a look at every stream found the clock jumping
    std::vector<int64_t> out;
    int restarts = 0;
};

// Once the whole source was looked at, a jump ahead is a new clock only where every stream
// jumps: a stream that pauses alone keeps its gap, whatever its length.
TEST(PacketTimeline, JoinsOnAheadOnlyWhereTheSourcesClockJumps)
{
    const std::vector<KnownJoinsCase> cases = {
        {"A join found there",
         {{0, 0}, {40, 100}, {80, 200}, {3600000, 300}, {3600040, 400}},
         {300},
         {0, 40, 80, 120, 160},
         1},
        {"A pause of 12 s in one stream, the join elsewhere",
         {{0, 0}, {40, 100}, {12040, 200}, {12080, 300}},
         {5000},
         {0, 40, 12040, 12080}},
        {"A pause of 12 s with no join found",
         {{0, 0}, {40, 100}, {12040, 200}, {12080, 300}},
         {},
         {0, 40, 12040, 12080}},
        {"A jump an hour ahead one stream makes alone and leaves, with no join found",
         {{0, 0}, {40, 100}, {80, 200}, {3600000, 300}, {3600040, 400}, {160, 500}, {200, 600}},
         {},
         {0, 40, 80, 3600000, 3600040, 160, 200}},
        {"Times starting again follow on whatever was found",
         {{2000, 0}, {2040, 100}, {0, 200}, {40, 300}},
         {},
         {2000, 2040, 2080, 2120},
         1},
    };
    for (const KnownJoinsCase& c : cases) {
        SCOPED_TRACE(c.name);
        PacketTimeline timeline;
        timeline.setStream({1, 1000}, 40, true);
        timeline.setJoins({true, c.joins});
        std::vector<int64_t> out;
        PacketPtr packet = makePacket();
        for (auto [time, pos] : c.in) {
            packet->pts = packet->dts = time;
            packet->pos = pos;
            ASSERT_EQ(timeline.push(packet.get()), S_OK);
            for (AVPacket* p = timeline.front(); p; p = timeline.front()) {
                out.push_back(p->pts);
                timeline.pop();
            }
        }
        timeline.push(nullptr);
        for (AVPacket* p = timeline.front(); p; p = timeline.front()) {
            out.push_back(p->pts);
            timeline.pop();
        }
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(timeline.restarts(), c.restarts);
    }
}

struct ShownTimesCase {
    const char* name;
    int64_t step;  // a frame's length in ms
    Times in;      // presentation and decoding times, as demuxed
    Times out;     // as handed to the decoder
};

// Pictures reordered (B-frames) are shown a few frames after they are decoded, never seconds.
TEST(PacketTimeline, JudgesPresentationTimesByTheirDecodingTimes)
{
    const std::vector<ShownTimesCase> cases = {
        {"B-frames shown two frames late",
         40,
         {{80, 0}, {200, 40}, {120, 80}, {160, 120}, {320, 160}},
         {{80, 0}, {200, 40}, {120, 80}, {160, 120}, {320, 160}}},
        {"A slideshow's B-frames shown two pictures late",
         5000,
         {{10000, 0}, {25000, 5000}, {15000, 10000}, {20000, 15000}},
         {{10000, 0}, {25000, 5000}, {15000, 10000}, {20000, 15000}}},
        {"A picture stamped 32.8 s late",
         40,
         {{80, 0}, {200, 40}, {32880, 80}, {160, 120}},
         {{80, 0}, {200, 40}, {kNone, kNone}, {160, 120}}},
        {"A picture stamped 30 s early",
         40,
         {{30080, 30000}, {30200, 30040}, {120, 30080}, {30160, 30120}},
         {{30080, 30000}, {30200, 30040}, {kNone, kNone}, {30160, 30120}}},
    };
    for (const ShownTimesCase& c : cases) {
        SCOPED_TRACE(c.name);
        PacketTimeline timeline;
        timeline.setStream({1, 1000}, c.step);
        EXPECT_EQ(handedOut(timeline, c.in, false), c.out);
    }
}

struct NeighboursCase {
    const char* name;
    int depth;  // the stream's reorder depth
    Times in;   // presentation and decoding times (ms), as demuxed
    Times out;  // as handed to the decoder, the end pushed
    int64_t end = kNone;
};

// Frames of 40 ms. A picture's presentation time is judged by the pictures around it in
// decoding order, however far apart in time they are: B-frames of a stream whose pictures lie
// seconds apart are its own, a picture shown after all those decoded after it is damage.
TEST(PacketTimeline, JudgesPresentationTimesByTheirNeighbours)
{
    // A screen recording's stills, B-frames three deep: the pictures after 3 s, as x264 orders them.
    const Times sparse = {{2920, 2920},   {3000, 2960},   {4560, 3000},  {7600, 3040},   {6080, 4560},
                          {9120, 6080},   {12160, 7600},  {10640, 9120}, {15200, 10640}, {13680, 12160},
                          {16720, 13680}, {18240, 15200}, {19760, 16720}};
    // A pyramid of B-frames two deep, pictures two seconds apart.
    const Times pyramid = {{0, 0},       {8000, 40},   {4000, 80},   {2000, 120}, {6000, 160},
                           {16000, 200}, {12000, 240}, {10000, 280}, {14000, 320}};
    // The same at 25 pictures a second, one picture shown 32.8 s late.
    const Times late = {{0, 0},       {160, 40},  {80, 80},   {40, 120},  {120, 160},
                        {32880, 200}, {320, 240}, {240, 280}, {200, 320}, {280, 360}};
    auto following = [](Times times, int count, int64_t from) {
        for (int i = 0; i < count; ++i) times.emplace_back(from + 40 * i, from + 40 * i);
        return times;
    };
    auto damaged = [](Times times, size_t index) {
        times[index] = {kNone, kNone};
        return times;
    };
    const Times lateAlone = following({{80, 0}, {200, 40}, {32880, 80}}, 20, 240);
    const Times last = {{0, 0}, {1520, 40}, {3040, 80}, {2280, 1520}};
    const Times early = {{0, 0}, {8000, 40}, {4000, 80}, {16000, 120}, {120, 160}, {12000, 200}, {20000, 240}};
    const std::vector<NeighboursCase> cases = {
        {"B-frames of pictures seconds apart", 2, sparse, sparse, 19800},
        {"B-frames two deep, pictures two seconds apart", 2, pyramid, pyramid},
        {"A picture shown 32.8 s late among B-frames two deep", 2, late, damaged(late, 5)},
        {"A picture shown 32.8 s late, then no B-frames for a while", 2, lateAlone, damaged(lateAlone, 2)},
        // MP4 states where the decoding times end: the last picture is shown seconds after.
        {"The last picture shown after the rest, past a stated end of decoding times", 1, last, last, 1560},
        {"A picture shown 30 s early among B-frames seconds apart", 1, early, damaged(early, 4)},
    };
    for (const NeighboursCase& c : cases) {
        SCOPED_TRACE(c.name);
        PacketTimeline timeline;
        timeline.setStream({1, 1000}, 40);
        timeline.setReorderDepth(c.depth);
        timeline.setEnd(c.end);
        EXPECT_EQ(handedOut(timeline, c.in, true), c.out);
    }
}

}  // namespace
