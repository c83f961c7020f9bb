#include "platform/media/ffmpeg/DecodeLoop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qorvel::media;

// What the feed hands the loop, one entry per packet asked for; the last entry repeats.
enum class Feed { Good, Damaged, ReadError, End };

struct LoopCase {
    const char* name;
    std::vector<Feed> feed;
    // What successive calls of next() answer.
    std::vector<HRESULT> results;
};

// 16-bit stereo PCM: a packet of whole sample frames decodes, one shorter than a sample frame
// is refused as invalid data.
CodecContextPtr openPcmDecoder()
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PCM_S16LE);
    CodecContextPtr context(avcodec_alloc_context3(codec));
    context->sample_rate = 48000;
    av_channel_layout_default(&context->ch_layout, 2);
    EXPECT_EQ(avcodec_open2(context.get(), codec, nullptr), 0);
    return context;
}

class DecodeLoopTest : public ::testing::TestWithParam<LoopCase> {};

// The file and the DVD readers decode through this one loop: damage is skipped, a read error
// is a failure and never the end, and a decoder that makes nothing of anything ends.
TEST_P(DecodeLoopTest, AnswersDamageAndFailuresAsTheReadersExpect)
{
    const LoopCase& c = GetParam();
    CodecContextPtr decoder = openPcmDecoder();
    PacketPtr packet = makePacket();
    size_t fed = 0;
    DecodeLoop::Feed feed = [&](AVPacket*& out) -> HRESULT {
        Feed next = c.feed[std::min(fed++, c.feed.size() - 1)];
        out = nullptr;
        if (next == Feed::ReadError) return E_FAIL;
        if (next == Feed::End) return S_OK;
        int size = next == Feed::Good ? 400 : 1;
        EXPECT_EQ(av_new_packet(packet.get(), size), 0);
        std::memset(packet->data, 0, size_t(size));
        out = packet.get();
        return S_OK;
    };
    // The decoder names every refused packet; thousands of lines would bury the result.
    const int logLevel = av_log_get_level();
    av_log_set_level(AV_LOG_QUIET);
    DecodeLoop loop;
    for (size_t i = 0; i < c.results.size(); ++i) {
        FramePtr frame;
        HRESULT hr = loop.next(decoder.get(), frame, feed);
        EXPECT_EQ(hr, c.results[i]) << "call " << i;
        EXPECT_EQ(frame != nullptr, hr == S_OK) << "call " << i;
    }
    av_log_set_level(logLevel);
    EXPECT_LT(fed, size_t(DecodeLoop::kMaxFailures) + 10);
}

INSTANTIATE_TEST_SUITE_P(
    Policies, DecodeLoopTest,
    ::testing::Values(LoopCase{"DamageIsSkipped",
                               {Feed::Damaged, Feed::Good, Feed::Damaged, Feed::Damaged, Feed::Good, Feed::End},
                               {S_OK, S_OK, S_FALSE, S_FALSE}},
                      LoopCase{"AReadErrorIsNeverTheEnd", {Feed::Good, Feed::ReadError}, {S_OK, E_FAIL, E_FAIL}},
                      LoopCase{"NothingButDamageEnds", {Feed::Damaged}, {S_FALSE}},
                      LoopCase{"AnEmptyStreamEnds", {Feed::End}, {S_FALSE}}),
    [](const ::testing::TestParamInfo<LoopCase>& param) { return std::string(param.param.name); });

}  // namespace
