/*
 * Tests LandingStamp, which rewrites packet times after a seek. `landed()` marks the landing, and
 * each packet then goes through `mend()`. Every case builds packets whose data starts with a
 * chosen code and feeds them in demuxing order. It then compares the pts and dts left on each
 * packet with the expected list. The cases show the landing packet's times moving to the group
 * that starts after it, and staying put when the landing starts a picture itself or has no times.
 */
#include "platform/media/ffmpeg/LandingStamp.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace landing_stamp_test {

using namespace qorvel::media;

// FFmpeg's marker for a packet with no time stamp.
constexpr int64_t kNone = AV_NOPTS_VALUE;

// How a packet begins, as the parser cuts the stream into pictures.
enum class Starts { Group, Picture, Slice, Garbage };

struct Packet {
    Starts starts;
    int64_t pts;
    int64_t dts;
    bool key = false;
};

struct Times {
    int64_t pts;
    int64_t dts;
    bool operator==(const Times&) const = default;
};

struct LandingCase {
    const char* name;
    std::vector<Packet> in;  // after a seek, in demuxing order, with FFmpeg's times
    std::vector<Times> out;  // as handed to the decoder
};

// gtest calls this to print a Times value in failure messages.
void PrintTo(const Times& t, std::ostream* os) { *os << "{" << t.pts << ", " << t.dts << "}"; }

// Group, Picture and Slice data begin with the three-byte prefix 0, 0, 1 followed by a code byte;
// Garbage has no prefix, so nothing in it starts a picture.
std::vector<uint8_t> bytesOf(Starts starts)
{
    switch (starts) {
        case Starts::Group: return {0, 0, 1, 0xB8, 0};
        case Starts::Picture: return {0, 0, 1, 0x00, 0};
        case Starts::Slice: return {0, 0, 1, 0x05, 0};
        case Starts::Garbage: return {0x3C, 0x91, 0x07, 0x00, 0};
    }
    return {};
}

class LandingStampTest : public ::testing::TestWithParam<LandingCase> {};

TEST_P(LandingStampTest, GivesTheLandingsStampToThePictureItBelongsTo)
{
    const LandingCase& c = GetParam();
    LandingStamp stamp;
    // Enabling and marking the landing before the first packet makes that packet the one landed
    // on.
    stamp.setEnabled(true);
    stamp.landed();
    std::vector<Times> out;
    for (const Packet& p : c.in) {
        std::vector<uint8_t> bytes = bytesOf(p.starts);
        PacketPtr packet = makePacket();
        packet->data = bytes.data();
        packet->size = int(bytes.size());
        packet->pts = p.pts;
        packet->dts = p.dts;
        packet->flags = p.key ? AV_PKT_FLAG_KEY : 0;
        // mend reads the packet's data and may rewrite its pts and dts in place; the times are
        // taken after it returns.
        stamp.mend(packet.get());
        out.push_back({packet->pts, packet->dts});
        packet->data = nullptr;  // not the packet's own
        packet->size = 0;
    }
    EXPECT_EQ(out, c.out);
}

// Pictures of 10 ticks, two B-frames between their references; FFmpeg counts the untimed ones
// on from the landing's times, given to the end of the picture before the group's key picture.
INSTANTIATE_TEST_SUITE_P(
    Landings, LandingStampTest,
    ::testing::Values(
        LandingCase{
            "AGroupStartingInThePacketLandedOnTakesItsStamp",
            {{Starts::Slice, 120, 90},
             {Starts::Group, kNone, 120, true},
             {Starts::Picture, 125, 125},
             {Starts::Picture, kNone, 135},
             {Starts::Picture, 145, 145},
             {Starts::Group, 240, 210, true},
             {Starts::Picture, 220, 220}},
            {{kNone, kNone}, {120, 90}, {kNone, kNone}, {kNone, kNone}, {kNone, kNone}, {240, 210}, {220, 220}}},
        LandingCase{"ASliceWithoutItsStartCodeIsAPicturesEndToo",
                    {{Starts::Garbage, 120, 90}, {Starts::Group, kNone, 120, true}, {Starts::Picture, 240, 210}},
                    {{kNone, kNone}, {120, 90}, {240, 210}}},
        LandingCase{"ALandingOnAPicturesStartKeepsTheTimes",
                    {{Starts::Group, 120, 90, true}, {Starts::Picture, 100, 100}, {Starts::Picture, kNone, 110}},
                    {{120, 90}, {100, 100}, {kNone, 110}}},
        LandingCase{"AnUntimedLandingKeepsTheTimes",
                    {{Starts::Slice, kNone, kNone}, {Starts::Group, kNone, 120, true}, {Starts::Picture, 125, 125}},
                    {{kNone, kNone}, {kNone, 120}, {125, 125}}}),
    [](const ::testing::TestParamInfo<LandingCase>& param) { return std::string(param.param.name); });

}  // namespace landing_stamp_test
