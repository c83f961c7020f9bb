#include "platform/media/ffmpeg/ProgramClock.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using qorvel::media::ProgramClock;

constexpr int kClockPid = 0x100;
constexpr int kOtherPid = 0x101;
constexpr int kPackets = 6000;
constexpr int kJoinAt = 3000;  // the packet the second recording starts at
constexpr int kEvery = 10;     // a reference every this many packets

// The clock a packet's reference carries, in ms: a recording from 1.4 s, another from an hour on.
double clockAt(int packet) { return packet < kJoinAt ? 1400.0 + packet : 3601400.0 + (packet - kJoinAt); }

void put(std::vector<uint8_t>& out, int64_t base, bool transport)
{
    if (transport) {
        out.insert(out.end(), {uint8_t(base >> 25), uint8_t(base >> 17), uint8_t(base >> 9), uint8_t(base >> 1),
                               uint8_t(((base & 1) << 7) | 0x7e), 0});
        return;
    }
    out.insert(out.end(), {uint8_t(0x44 | ((base >> 27) & 0x38) | ((base >> 28) & 0x03)), uint8_t(base >> 20),
                           uint8_t(((base >> 12) & 0xf8) | 0x04 | ((base >> 13) & 0x03)), uint8_t(base >> 5),
                           uint8_t(((base & 0x1f) << 3) | 0x04), 0x01});
}

// A transport stream of `size`-byte packets (a time code before each of 192), the references
// of `pid` on packets with kClockPid and another program's, an hour off, on kOtherPid; or a
// program stream of packs of 188 bytes.
std::string write(const std::string& path, int size, bool transport)
{
    std::vector<uint8_t> bytes;
    for (int k = 0; k < kPackets; ++k) {
        const size_t start = bytes.size();
        if (size == 192) bytes.insert(bytes.end(), 4, 0);
        const int64_t base = std::llround(clockAt(k) * 90.0);
        if (!transport) {
            bytes.insert(bytes.end(), {0, 0, 1, 0xba});
            put(bytes, base, false);
        } else if (k % kEvery == 0 || k % kEvery == 5) {
            const int pid = k % kEvery == 0 ? kClockPid : kOtherPid;
            bytes.insert(bytes.end(), {0x47, uint8_t(pid >> 8), uint8_t(pid), 0x20, 183, 0x10});
            put(bytes, k % kEvery == 0 ? base : base + 3600 * 90000, true);
        } else {
            bytes.insert(bytes.end(), {0x47, uint8_t(kClockPid >> 8), uint8_t(kClockPid), 0x10});
        }
        bytes.resize(start + size_t(size), 0xff);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

struct ClockCase {
    const char* name;
    int size;
    bool transport;
};

// The clock starts anew at the join's first packet and runs on everywhere else, whatever another
// program carries.
TEST(ProgramClock, StartsAnewOnlyAtTheJoin)
{
    const std::vector<ClockCase> cases = {
        {"transport stream", 188, true},
        {"with time codes", 192, true},
        {"program stream", 188, false},
    };
    testsupport::TempDir dir;
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramClock clock;
        ASSERT_TRUE(clock.open(write((dir.path() / "clock").string(), c.size, c.transport), c.transport, kClockPid));
        auto jumps = [&](int from, int to) {
            return clock.jumpsBetween(int64_t(from) * c.size, int64_t(to) * c.size, 1000.0, 5000.0);
        };
        EXPECT_EQ(jumps(0, kJoinAt - kEvery), 0) << "the first recording";
        EXPECT_EQ(jumps(kJoinAt - 20, kJoinAt), 1) << "up to the second recording's first packet";
        EXPECT_EQ(jumps(kJoinAt - 2500, kJoinAt + 2500), 1) << "across the join";
        EXPECT_EQ(jumps(kJoinAt + 1, kPackets - 20), 0) << "the second recording";
        EXPECT_EQ(jumps(kPackets, kPackets), -1) << "past the last";
    }
}

}  // namespace
