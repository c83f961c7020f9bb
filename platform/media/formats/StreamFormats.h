#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/ffmpeg/FrameRate.h"
#include "platform/media/ffmpeg/MediaHandles.h"

// Format objects describing a source's streams, as the reader hands them out.
namespace qorvel::media {

// Bits per second of a stream; for a stream that does not say, what the file's size and
// duration leave for it after the other streams. 0 where nothing tells it: a sound that
// shares what is left with a picture or sound that does not say either.
int64_t streamBitrate(const AVFormatContext* context, const AVStream* stream);

// A new CQorvelVideoFormat (IQorvelVideoFormat) or CQorvelAudioFormat (IQorvelAudioFormat).
// Clockwise quarter turns (0 to 3) that a player gives the stream's pictures, from the display
// matrix the container stores (a portrait phone video is stored landscape and turned on play).
int quarterTurns(const AVStream* stream);

// Describes the stream as it is shown, so with its size turned when quarterTurns is odd.
com::ComPtr<IUnknown> makeVideoFormat(AVFormatContext* context, AVStream* stream);
com::ComPtr<IUnknown> makeAudioFormat(const AVFormatContext* context, const AVStream* stream);

}  // namespace qorvel::media
