#include "platform/media/ffmpeg/DecoderShortcuts.h"

#include <gtest/gtest.h>

namespace {

using namespace qorvel::media;

struct ShortcutCase {
    const char* name;
    DecodingJob job;
    AVDiscard skipLoopFilter;
};

DecodingJob h264(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight)
{
    DecodingJob job;
    job.codec = AV_CODEC_ID_H264;
    job.sourceWidth = sourceWidth;
    job.sourceHeight = sourceHeight;
    job.outputWidth = outputWidth;
    job.outputHeight = outputHeight;
    return job;
}

DecodingJob turned(DecodingJob job, int quarterTurns)
{
    job.quarterTurns = quarterTurns;
    return job;
}

DecodingJob cropped(DecodingJob job, int width, int height)
{
    job.shownWidth = width;
    job.shownHeight = height;
    return job;
}

DecodingJob codec(DecodingJob job, AVCodecID id)
{
    job.codec = id;
    return job;
}

// A picture others predict from keeps its filter at any scale: without it the references differ
// from the encoder's, and the error grows picture by picture until the next key frame.
TEST(DecoderShortcuts, TheLoopFilterIsLeftOutOnlyOnPicturesNothingRefersTo)
{
    const ShortcutCase cases[] = {
        {"1080p to the PSP's size", h264(1920, 1080, 480, 272), AVDISCARD_NONREF},
        {"exactly half each way", h264(1920, 1080, 960, 540), AVDISCARD_NONREF},
        {"a pixel more than half", h264(1920, 1080, 961, 540), AVDISCARD_NONREF},
        {"smaller, more than half", h264(1920, 1080, 1280, 720), AVDISCARD_NONREF},
        {"the source's size", h264(1920, 1080, 1920, 1080), AVDISCARD_DEFAULT},
        {"narrower but as tall", h264(1920, 1080, 480, 1080), AVDISCARD_DEFAULT},
        {"scaled up", h264(640, 360, 1280, 720), AVDISCARD_DEFAULT},
        {"output size unknown", h264(1920, 1080, 0, 0), AVDISCARD_DEFAULT},
        {"source size unknown", h264(0, 0, 480, 272), AVDISCARD_DEFAULT},
        // Shown upright, a 1920x1080 picture turned a quarter is 1080 wide and 1920 tall.
        {"turned a quarter", turned(h264(1920, 1080, 640, 480), 1), AVDISCARD_NONREF},
        {"turned upside down", turned(h264(1920, 1080, 640, 480), 2), AVDISCARD_NONREF},
        {"turned three quarters", turned(h264(1920, 1080, 640, 480), 3), AVDISCARD_NONREF},
        {"turned, as wide as the upright picture", turned(h264(1920, 1080, 1080, 480), 1), AVDISCARD_DEFAULT},
        // A crop enlarges what it keeps: its own size counts, not the source's.
        {"a crop twice the output", cropped(h264(1920, 1080, 480, 272), 960, 544), AVDISCARD_NONREF},
        {"a crop near the output's size", cropped(h264(1920, 1080, 480, 272), 800, 450), AVDISCARD_NONREF},
        {"a crop the output's size", cropped(h264(1920, 1080, 480, 272), 480, 272), AVDISCARD_DEFAULT},
        {"a crop larger than the source", cropped(h264(1920, 1080, 480, 272), 4000, 4000), AVDISCARD_NONREF},
        // Decoders whose skipping was not measured decode everything.
        {"MPEG-2", codec(h264(1920, 1080, 480, 272), AV_CODEC_ID_MPEG2VIDEO), AVDISCARD_DEFAULT},
        {"HEVC", codec(h264(1920, 1080, 480, 272), AV_CODEC_ID_HEVC), AVDISCARD_DEFAULT},
    };
    for (const ShortcutCase& c : cases)
        EXPECT_EQ(chooseDecoderShortcuts(c.job).skipLoopFilter, c.skipLoopFilter) << c.name;
}

}  // namespace
