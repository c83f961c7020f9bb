/*
 * Counts the open video decoders in a process-wide atomic and gives each new decoder a thread
 * count based on the processors usable at that moment.
 */
#include "platform/media/DecoderThreadShare.h"

#include <sched.h>

#include <algorithm>
#include <atomic>

namespace qorvel::media {

namespace {

std::atomic<int> openDecoders{0};

int processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // When the affinity mask cannot be read, one processor is assumed.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace

DecoderThreadShare::DecoderThreadShare()
{
    const int decoders = ++openDecoders;
    // With 8 processors, the third decoder gets 8/3 = 2 threads; decoders opened earlier keep
    // their larger shares.
    threads_ = std::max(1, processors() / decoders);
}

DecoderThreadShare::~DecoderThreadShare() { --openDecoders; }

int DecoderThreadShare::open() { return openDecoders.load(); }

}  // namespace qorvel::media
