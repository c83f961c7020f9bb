/*
 * Counts the open video decoders across the process and gives each one, on construction, the
 * processors it may run on divided by that count, capped by a per-thread limit that Limit sets and
 * then restores.
 */
#include "platform/media/ffmpeg/DecoderThreadShare.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace qorvel::media {

namespace {

std::atomic<int> openDecoders{0};
thread_local int threadLimit = 0;

int processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace

DecoderThreadShare::DecoderThreadShare()
{
    const int decoders = ++openDecoders;
    // With 8 processors, the third decoder opened gets 2 threads, while the earlier ones keep what
    // they took.
    threads_ = std::max(1, processors() / decoders);
    if (threadLimit > 0) threads_ = std::min(threads_, threadLimit);
}

DecoderThreadShare::~DecoderThreadShare() { --openDecoders; }

int DecoderThreadShare::open() { return openDecoders.load(); }

DecoderThreadShare::Limit::Limit(int threads) : previous_(std::exchange(threadLimit, std::max(threads, 0))) {}

DecoderThreadShare::Limit::~Limit() { threadLimit = previous_; }

}  // namespace qorvel::media
