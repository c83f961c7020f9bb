#include "platform/media/ffmpeg/ProgramClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qorvel::media {

namespace {

constexpr size_t kBlockBytes = 256 << 10;
// A reference comes at least every 100 ms (700 ms in a program stream): this many bytes hold
// more than that at any rate a broadcast, a disc or a camera writes.
constexpr int64_t kReachBytes = 16 << 20;
constexpr uint8_t kSync = 0x47;
constexpr double kTicksPerMs = 90.0;
// The clock counts 2^33 ticks and then starts again from 0.
constexpr double kWrapMs = 8589934592.0 / kTicksPerMs;
// A reference is told whole only where its packet or pack lies wholly in the block: the next
// block starts a packet's length before the end of this one.
constexpr int64_t kOverlapBytes = 2 * 204;

bool synced(const std::vector<uint8_t>& bytes, size_t at, size_t size)
{
    for (int k = 0; k < 4; ++k)
        if (at + size * size_t(k) >= bytes.size() || bytes[at + size * size_t(k)] != kSync) return false;
    return true;
}

}  // namespace

bool ProgramClock::open(const std::string& path, bool transport, int pcrPid)
{
    file_.reset(std::fopen(path.c_str(), "rb"));
    transport_ = transport;
    pcrPid_ = pcrPid;
    blockPos_ = -1;
    found_.clear();
    if (!file_ || !transport) return bool(file_);
    // Plain, with a time code before each packet (Blu-ray), or with error correction after it.
    if (!load(0)) return false;
    for (int size : {188, 192, 204})
        for (size_t at = 0; at < size_t(size); ++at)
            if (synced(block_, at, size_t(size))) {
                packetSize_ = size;
                blockPos_ = -1;
                return true;
            }
    file_.reset();
    return false;
}

int ProgramClock::jumpsBetween(int64_t from, int64_t to, double backMs, double aheadMs)
{
    if (!file_ || from < 0 || to < from) return -1;
    // From the last reference before `from`: the stream's packet there is on that clock.
    double last = std::numeric_limits<double>::quiet_NaN();
    int64_t lastPos = -1;
    for (int64_t back = from; back > 0 && from - back < kReachBytes && std::isnan(last);) {
        back = std::max<int64_t>(0, back - int64_t(kBlockBytes) + kOverlapBytes);
        if (!load(back)) break;
        for (const Reference& r : found_) {
            if (r.pos >= from) break;
            last = r.ms;
            lastPos = r.pos;
        }
    }
    for (int64_t at = from; at - to < kReachBytes;) {
        if (!load(at)) break;
        for (const Reference& r : found_) {
            if (r.pos <= lastPos) continue;  // met in the block before
            if (!std::isnan(last)) {
                // Folded into the clock's period: a clock that wraps around runs on.
                const double step = std::remainder(r.ms - last, kWrapMs);
                if (step < -backMs || step > aheadMs) return 1;
            }
            last = r.ms;
            lastPos = r.pos;
            if (r.pos >= to) return 0;
        }
        if (block_.size() < kBlockBytes) break;  // the end of the file
        at = blockPos_ + int64_t(block_.size()) - kOverlapBytes;
    }
    return -1;  // nothing after `to` tells
}

bool ProgramClock::load(int64_t pos)
{
    block_.resize(kBlockBytes);
    if (fseeko(file_.get(), pos, SEEK_SET) != 0) return false;
    block_.resize(std::fread(block_.data(), 1, kBlockBytes, file_.get()));
    blockPos_ = pos;
    found_.clear();
    if (transport_) scanTransport();
    else scanProgram();
    return !block_.empty();
}

void ProgramClock::scanTransport()
{
    const size_t size = size_t(packetSize_);
    bool aligned = false;
    for (size_t at = 0; at + 11 < block_.size();) {
        if (block_[at] != kSync || (!aligned && !synced(block_, at, size))) {
            ++at;  // damage, or the block began inside a packet
            aligned = false;
            continue;
        }
        aligned = true;
        const uint8_t* p = block_.data() + at;
        const int pid = ((p[1] & 0x1f) << 8) | p[2];
        const bool damaged = p[1] & 0x80;
        const bool adaptation = p[3] & 0x20;
        if (!damaged && adaptation && p[4] >= 7 && (p[5] & 0x10) && (pcrPid_ < 0 || pid == pcrPid_)) {
            const int64_t base = (int64_t(p[6]) << 25) | (int64_t(p[7]) << 17) | (int64_t(p[8]) << 9) |
                                 (int64_t(p[9]) << 1) | (p[10] >> 7);
            found_.push_back({blockPos_ + int64_t(at), double(base) / kTicksPerMs});
        }
        at += size;
    }
}

void ProgramClock::scanProgram()
{
    for (size_t at = 0; at + 9 < block_.size(); ++at) {
        const uint8_t* p = block_.data() + at;
        if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != 0xba) continue;
        int64_t base = 0;
        if ((p[4] & 0xc0) == 0x40) {  // MPEG-2
            base = (int64_t(p[4] & 0x38) << 27) | (int64_t(p[4] & 0x03) << 28) | (int64_t(p[5]) << 20) |
                   (int64_t(p[6] & 0xf8) << 12) | (int64_t(p[6] & 0x03) << 13) | (int64_t(p[7]) << 5) | (p[8] >> 3);
        } else if ((p[4] & 0xf0) == 0x20) {  // MPEG-1
            base = (int64_t(p[4] & 0x0e) << 29) | (int64_t(p[5]) << 22) | (int64_t(p[6] & 0xfe) << 14) |
                   (int64_t(p[7]) << 7) | (p[8] >> 1);
        } else {
            continue;
        }
        found_.push_back({blockPos_ + int64_t(at), double(base) / kTicksPerMs});
    }
}

}  // namespace qorvel::media
