/*
 * Tests how DecoderThreadShare divides the processors this process may run on among decoders that
 * exist at once. It also tests how a scoped Limit caps the share on one thread. Each test first
 * requires open() to be 0, so no other decoder already holds a share.
 */
#include "platform/media/ffmpeg/DecoderThreadShare.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

using qorvel::media::DecoderThreadShare;

TEST(DecoderThreadShare, ReadersOpenTogetherShareTheProcessors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    // Counts only the processors in this process's affinity mask, the number the share is expected
    // to divide.
    const int processors = CPU_COUNT(&set);
    ASSERT_EQ(DecoderThreadShare::open(), 0);

    std::vector<std::unique_ptr<DecoderThreadShare>> decoders;
    for (int n = 1; n <= processors + 2; ++n) {
        decoders.push_back(std::make_unique<DecoderThreadShare>());
        // The n-th decoder gets processors / n threads, never fewer than one; with 8 processors
        // the third gets 2 and the ninth and tenth get 1.
        EXPECT_EQ(decoders.back()->threads(), std::max(1, processors / n)) << n << " decoders";
    }
    // A decoder's count is fixed when it is made: the first still has every processor after the
    // others opened.
    EXPECT_EQ(decoders.front()->threads(), processors) << "one decoder alone uses every processor";
    decoders.clear();
    EXPECT_EQ(DecoderThreadShare::open(), 0) << "a closed decoder gives its share back";
    // A temporary made and destroyed within this expression.
    EXPECT_EQ(DecoderThreadShare().threads(), processors);
}

}  // namespace

// A Limit caps the threads of any DecoderThreadShare made while it is in scope, below the even
// share.
TEST(DecoderThreadShare, TheOpeningThreadsLimitCapsTheShare)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int processors = CPU_COUNT(&set);
    ASSERT_EQ(DecoderThreadShare::open(), 0);

    struct Case {
        int limit;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, processors},               // no limit: the whole share
        {1, 1},                        // one thread
        {3, std::min(3, processors)},  // below the share
        {processors + 4, processors},  // above the share: the share
        {-2, processors},              // nonsense counts as none
    };
    for (const Case& c : cases) {
        // Each Limit lasts one loop pass, so one case's limit does not carry into the next.
        DecoderThreadShare::Limit limit(c.limit);
        EXPECT_EQ(DecoderThreadShare().threads(), c.expected) << "limit " << c.limit;
    }
    {
        DecoderThreadShare::Limit outer(2);
        {
            // Nested limits: the inner one applies, and the outer one is back when the inner ends.
            DecoderThreadShare::Limit inner(1);
            EXPECT_EQ(DecoderThreadShare().threads(), 1);
        }
        EXPECT_EQ(DecoderThreadShare().threads(), std::min(2, processors)) << "the outer limit is back";
        int other = 0;
        // The limit belongs to the thread that made it, so a share made on a new thread sees none.
        std::thread([&other] { other = DecoderThreadShare().threads(); }).join();
        EXPECT_EQ(other, processors) << "another thread has no limit";
    }
    EXPECT_EQ(DecoderThreadShare().threads(), processors) << "the limit ends with its scope";
}
