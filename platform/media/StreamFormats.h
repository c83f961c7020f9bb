#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/MediaHandles.h"

// Format objects describing a source's streams, as the reader hands them out.
namespace qorvel::media {

// Frames per second of a video stream as FFmpeg judges it; 25 when it cannot tell.
double streamFrameRate(AVFormatContext* context, AVStream* stream);
// Bits per second of a stream; for a stream that does not say, what the file's size and
// duration leave for it after the other streams.
int64_t streamBitrate(const AVFormatContext* context, const AVStream* stream);

// A new CQorvelVideoFormat (IQorvelVideoFormat) or CQorvelAudioFormat (IQorvelAudioFormat).
com::ComPtr<IUnknown> makeVideoFormat(AVFormatContext* context, AVStream* stream);
com::ComPtr<IUnknown> makeAudioFormat(const AVFormatContext* context, const AVStream* stream);

}  // namespace qorvel::media
