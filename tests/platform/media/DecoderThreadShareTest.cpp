#include "platform/media/DecoderThreadShare.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <memory>
#include <vector>

namespace {

using qorvel::media::DecoderThreadShare;

TEST(DecoderThreadShare, ReadersOpenTogetherShareTheProcessors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int processors = CPU_COUNT(&set);
    ASSERT_EQ(DecoderThreadShare::open(), 0);

    std::vector<std::unique_ptr<DecoderThreadShare>> decoders;
    for (int n = 1; n <= processors + 2; ++n) {
        decoders.push_back(std::make_unique<DecoderThreadShare>());
        EXPECT_EQ(decoders.back()->threads(), std::max(1, processors / n)) << n << " decoders";
    }
    EXPECT_EQ(decoders.front()->threads(), processors) << "one decoder alone uses every processor";
    decoders.clear();
    EXPECT_EQ(DecoderThreadShare::open(), 0) << "a closed decoder gives its share back";
    EXPECT_EQ(DecoderThreadShare().threads(), processors);
}

}  // namespace
