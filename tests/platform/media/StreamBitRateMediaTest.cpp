#include "tests/platform/media/MediaTestClips.h"

#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/interfaces/FormatInterfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qorvel::media;
using namespace mediatest;
using com::ComPtr;

namespace {

// The bits of the sound stream's packets, all of them, over the time from its first packet to
// where its last one ends: the rate the stream holds, whatever its container says of it.
double soundsOwnRate(const std::string& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return -1.0;
    InputFormatPtr context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0) return -1.0;
    const int sound = av_find_best_stream(context.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (sound < 0) return -1.0;
    PacketPtr packet = makePacket();
    int64_t bytes = 0, first = AV_NOPTS_VALUE, end = AV_NOPTS_VALUE;
    while (av_read_frame(context.get(), packet.get()) >= 0) {
        if (packet->stream_index == sound && packet->pts != AV_NOPTS_VALUE) {
            bytes += packet->size;
            if (first == AV_NOPTS_VALUE) first = packet->pts;
            end = packet->pts + packet->duration;
        }
        av_packet_unref(packet.get());
    }
    if (first == AV_NOPTS_VALUE || end <= first) return -1.0;
    return double(bytes) * 8.0 / (double(end - first) * av_q2d(context->streams[sound]->time_base));
}

int32_t soundRateOf(IVideoFile3* file)
{
    ComPtr<IUnknown> unknown;
    int32_t rate = -1;
    if (file->get_audioFormat(unknown.put()) == S_OK && unknown) unknown.as<IQorvelAudioFormat>()->get_Bitrate(&rate);
    return rate;
}

testsupport::ClipSpec soundClip(const char* container, const char* codec, const char* rate)
{
    testsupport::ClipSpec spec = clip(container, "libx264", codec, {"-preset", "ultrafast", "-b:a", rate});
    spec.seconds = 8.0;
    spec.sampleRate = 48000;
    return spec;
}

// Whatever the container states of its streams' rates (Matroska states none; MP4 its samples'
// sizes; a transport stream's sound headers theirs), the sound reports its own, not the file's,
// also to a second opening of the same file, which takes the first one's look.
TEST(StreamBitRate, TheSoundReportsItsOwnRateInEveryContainer)
{
    struct Case {
        const char* name;
        testsupport::ClipSpec spec;
    };
    const Case cases[] = {
        {"AAC at 96 kbit/s in Matroska", soundClip("mkv", "aac", "96k")},
        {"AAC at 70 kbit/s in Matroska", soundClip("mkv", "aac", "70k")},
        {"AAC in MP4", soundClip("mp4", "aac", "96k")},
        {"AAC in MPEG-TS", soundClip("ts", "aac", "96k")},
        {"MP2 in MPEG-TS", soundClip("ts", "mp2", "192k")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = testsupport::makeClip(c.spec).string();
        const double own = soundsOwnRate(path);
        ASSERT_GT(own, 0.0);
        for (const char* opening : {"first opening", "second opening"}) {
            auto file = openFile(path);
            ASSERT_TRUE(file);
            EXPECT_NEAR(soundRateOf(file.get()), own, own / 10) << opening;
        }
    }
}

// A sound of too few frames to measure, beside a picture that states no rate either, reports
// no rate (0) rather than the file's; the picture still reports what the file holds.
TEST(StreamBitRate, ASoundTooShortToMeasureReportsNoRate)
{
    testsupport::ClipSpec spec = soundClip("mkv", "aac", "96k");
    spec.extraArgs.insert(spec.extraArgs.end(), {"-af", "atrim=end=0.2"});
    auto file = openFile(testsupport::makeClip(spec).string());
    ASSERT_TRUE(file);
    EXPECT_EQ(soundRateOf(file.get()), 0);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(file->get_videoFormat(unknown.put()), S_OK);
    int32_t picture = 0;
    unknown.as<IQorvelVideoFormat>()->get_Bitrate(&picture);
    EXPECT_GT(picture, 0);
}

}  // namespace
