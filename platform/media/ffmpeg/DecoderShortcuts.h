#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

namespace qorvel::media {

// The picture a conversion makes of a source, as far as its video decoder needs to know it.
struct DecodingJob {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int sourceWidth = 0;  // the coded picture, before any turn
    int sourceHeight = 0;
    int quarterTurns = 0;  // how the source is turned for display
    // The part of the displayed source the output shows (0: all of it), and the output's size
    // (0: unknown, nothing is left out).
    int shownWidth = 0;
    int shownHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
};

// Work a video decoder may leave out because the output cannot show it. The deblocking filter
// smooths block edges a few pixels wide; once the picture is scaled down they vanish into the
// scaler's averaging. On frames nothing refers to, leaving it out costs nothing beyond that
// frame. Frames others are predicted from keep it at any scale: without it their pictures
// differ from the encoder's, and the error grows through the references up to the next key
// frame, which on a grainy source coded at a low rate no downscaling hides. Chosen from the job
// alone, never from how busy the machine is, so every reader of one conversion decodes each
// frame alike and parts join seamlessly.
struct DecoderShortcuts {
    AVDiscard skipLoopFilter = AVDISCARD_DEFAULT;

    bool operator==(const DecoderShortcuts&) const = default;
};

DecoderShortcuts chooseDecoderShortcuts(const DecodingJob& job);

// Sets the shortcuts on a decoder before it opens.
void applyDecoderShortcuts(AVCodecContext* codec, const DecoderShortcuts& shortcuts);

}  // namespace qorvel::media
