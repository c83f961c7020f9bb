#include "platform/media/ffmpeg/ClockWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using qorvel::media::ClockWatch;

constexpr int kVideo = 0;
constexpr int kAudio = 1;

struct Packet {
    int stream = kVideo;
    double ms = 0.0;
    double muxMs = 0.0;  // when the muxer wrote it: packets come in this order
    bool judged = false;
};

// One recording of pictures every 40 ms and sound every 24 ms from `videoMs` and `audioMs` on
// its own clock, `seconds` long, the muxer writing each packet at its time less the clock's
// start plus `atMs`.
std::vector<Packet> recording(double atMs, double videoMs, double audioMs, double seconds)
{
    std::vector<Packet> packets;
    const double start = std::min(videoMs, audioMs);
    for (double t = 0.0; t < seconds * 1000.0; t += 40.0)
        packets.push_back({kVideo, videoMs + t, atMs + videoMs + t - start});
    for (double t = 0.0; t < seconds * 1000.0; t += 24.0)
        packets.push_back({kAudio, audioMs + t, atMs + audioMs + t - start});
    return packets;
}

// Recordings written one after the other (`cat`): in the order the muxer wrote each.
std::vector<Packet> joined(std::vector<std::vector<Packet>> parts)
{
    std::vector<Packet> all;
    for (auto& part : parts) {
        std::stable_sort(part.begin(), part.end(), [](const Packet& a, const Packet& b) { return a.muxMs < b.muxMs; });
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Marks the first packet of `stream` at or after `ms` on its clock, from packet `from` on.
std::vector<Packet> judging(std::vector<Packet> packets, int stream, double ms, size_t from = 0)
{
    for (size_t i = from; i < packets.size(); ++i)
        if (packets[i].stream == stream && std::abs(packets[i].ms - ms) < 1.0) {
            packets[i].judged = true;
            break;
        }
    return packets;
}

// Gives every packet a time `ms` instead, as a damaged header does.
std::vector<Packet> stamped(std::vector<Packet> packets, int stream, double at, double ms)
{
    for (Packet& p : packets)
        if (p.stream == stream && std::abs(p.ms - at) < 1.0) p.ms = ms;
    return packets;
}

// The pictures of a recording left out from `fromMs` to `toMs`, the sound going on.
std::vector<Packet> pausing(std::vector<Packet> packets, double fromMs, double toMs)
{
    packets.erase(std::remove_if(packets.begin(), packets.end(),
                                 [&](const Packet& p) { return p.stream == kVideo && p.ms >= fromMs && p.ms < toMs; }),
                  packets.end());
    return packets;
}

std::vector<Packet> without(std::vector<Packet> packets, int stream)
{
    packets.erase(std::remove_if(packets.begin(), packets.end(), [&](const Packet& p) { return p.stream == stream; }),
                  packets.end());
    return packets;
}

struct WatchCase {
    const char* name;
    std::vector<Packet> packets;  // as demuxed; pictures of 9000 bytes, sound of 600
    ClockWatch::Verdict verdict;  // on the packet judged, once all are read
    // What the program clock the container carries did there: started anew, or ran on.
    ClockWatch::Verdict clock = ClockWatch::Verdict::Unknown;
};

// Each row's judged packet jumps far ahead of its stream's course; the others' packets around
// it tell whether the source's clock jumped there.
TEST(ClockWatch, AJumpIsAJoinWhereEveryStreamJumpsNearItsOwnContent)
{
    const double hour = 3600000.0;
    // A second recording whose clock runs an hour ahead, its sound `lagMs` behind its pictures.
    auto lagging = [&](double lagMs) {
        return joined({recording(0, 1400, 1400, 10), recording(20000, hour + 1400, hour + 1400 + lagMs, 10)});
    };
    const auto plain = joined({recording(0, 1400, 1400, 20)});
    const std::vector<WatchCase> cases = {
        {"Pictures jumping, the sound 0.6 s behind", judging(lagging(600), kVideo, hour + 1400),
         ClockWatch::Verdict::Join},
        {"Sound jumping 0.6 s after the pictures", judging(lagging(600), kAudio, hour + 2000),
         ClockWatch::Verdict::Join},
        {"Pictures jumping, the sound 1.5 s behind", judging(lagging(1500), kVideo, hour + 1400),
         ClockWatch::Verdict::Join},
        {"Sound jumping 1.5 s after the pictures", judging(lagging(1500), kAudio, hour + 2900),
         ClockWatch::Verdict::Join},
        {"Pictures jumping 1.5 s after the sound", judging(lagging(-1500), kVideo, hour + 1400),
         ClockWatch::Verdict::Join},
        {"The second recording without sound",
         judging(
             joined({recording(0, 1400, 1400, 10), without(recording(20000, hour + 1400, hour + 1400, 10), kAudio)}),
             kVideo, hour + 1400),
         ClockWatch::Verdict::Join},
        // The sound runs on from 2 s to where the pictures come back, and on after that.
        {"Pictures pausing 12 s alone", judging(pausing(plain, 3400, 15400), kVideo, 15400), ClockWatch::Verdict::Gap},
        {"Pictures pausing 12 s alone near the file's end",
         judging(pausing(joined({recording(0, 1400, 1400, 16)}), 3400, 15400), kVideo, 15400),
         ClockWatch::Verdict::Gap},
        // A damaged header: one sound packet stamped an hour ahead, the next back on course.
        {"A sound packet stamped an hour ahead", judging(stamped(plain, kAudio, 9992, hour), kAudio, hour),
         ClockWatch::Verdict::Gap},
        {"Pictures pausing 12 s where a sound packet is stamped an hour ahead",
         judging(stamped(pausing(plain, 3400, 15400), kAudio, 14600, hour + 14600), kVideo, 15400),
         ClockWatch::Verdict::Gap},
        // The program clock tells, however far apart the streams start on the new clock.
        {"Pictures jumping, the sound 8 s behind, the program clock jumping with them",
         judging(lagging(8000), kVideo, hour + 1400), ClockWatch::Verdict::Join, ClockWatch::Verdict::Join},
        {"Sound jumping 8 s after the pictures, the program clock jumping with them",
         judging(lagging(8000), kAudio, hour + 9400), ClockWatch::Verdict::Join, ClockWatch::Verdict::Join},
        {"Pictures jumping 15 s after the sound, the program clock jumping with them",
         judging(lagging(-15000), kVideo, hour + 1400), ClockWatch::Verdict::Join, ClockWatch::Verdict::Join},
        // A muxer that derives the program clock from the pictures' times makes it jump with them.
        {"Pictures pausing 12 s alone, the program clock jumping with them",
         judging(pausing(plain, 3400, 15400), kVideo, 15400), ClockWatch::Verdict::Gap, ClockWatch::Verdict::Join},
        {"Pictures pausing 12 s alone near the file's end, the program clock jumping with them",
         judging(pausing(joined({recording(0, 1400, 1400, 16)}), 3400, 15400), kVideo, 15400), ClockWatch::Verdict::Gap,
         ClockWatch::Verdict::Join},
        {"A sound packet stamped an hour ahead, the program clock running on",
         judging(stamped(plain, kAudio, 9992, hour), kAudio, hour), ClockWatch::Verdict::Gap, ClockWatch::Verdict::Gap},
    };
    for (const WatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClockWatch watch;
        watch.follow({true, true}, {1000.0, 1000.0}, {10000.0, 10000.0});
        int64_t pos = 0;
        bool judged = false;
        int following = -1;  // the stream judged, until its next packet
        for (const Packet& p : c.packets) {
            // Going on from the jump confirms it: that is no jump of its own.
            if (p.stream == following) {
                EXPECT_FALSE(watch.jumps(p.stream, p.ms)) << "the packet after the jump, at " << p.ms << " ms";
                following = -1;
            }
            if (p.judged) {
                following = p.stream;
                EXPECT_TRUE(watch.jumps(p.stream, p.ms));
                watch.take(p.stream, p.ms, pos);
                watch.judge(p.stream, pos, c.clock);
                judged = true;
            } else {
                watch.take(p.stream, p.ms, pos);
            }
            pos += p.stream == kVideo ? 9000 : 600;
        }
        ASSERT_TRUE(judged);
        EXPECT_EQ(int(watch.verdict(true)), int(c.verdict));
    }
}

}  // namespace
