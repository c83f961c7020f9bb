/*
 * Decides from a job's sizes alone whether an H.264 decoder may skip deblocking on unreferenced
 * frames, and sets that choice on the codec context.
 */
#include "platform/media/ffmpeg/DecoderShortcuts.h"

#include <algorithm>
#include <utility>

namespace qorvel::media {

DecoderShortcuts chooseDecoderShortcuts(const DecodingJob& job)
{
    DecoderShortcuts shortcuts;
    // Only decoders whose skipping was measured against full decoding.
    if (job.codec != AV_CODEC_ID_H264) return shortcuts;
    if (job.outputWidth <= 0 || job.outputHeight <= 0 || job.sourceWidth <= 0 || job.sourceHeight <= 0)
        return shortcuts;
    int width = job.sourceWidth, height = job.sourceHeight;
    // Odd quarter turns put the source on its side: 1920x1080 turned once compares as 1080x1920,
    // so a 540x960 output shrinks both sides and gets the skip.
    if (job.quarterTurns % 2 != 0) std::swap(width, height);
    if (job.shownWidth > 0) width = std::min(width, job.shownWidth);
    if (job.shownHeight > 0) height = std::min(height, job.shownHeight);
    if (job.outputWidth < width && job.outputHeight < height) shortcuts.skipLoopFilter = AVDISCARD_NONREF;
    return shortcuts;
}

void applyDecoderShortcuts(AVCodecContext* codec, const DecoderShortcuts& shortcuts)
{
    codec->skip_loop_filter = shortcuts.skipLoopFilter;
}

}  // namespace qorvel::media
