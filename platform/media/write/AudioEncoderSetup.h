#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/formats/AudioFormatTags.h"
#include "platform/media/write/OutputContainer.h"

#include <string>

namespace qorvel::media {

// How an audio encoder is opened for an audio format object: MP3 (libmp3lame), AAC, AMR
// narrowband (libopencore_amrnb) or WMA (wmav2), with the sample rate, channels and bitrate
// brought to what the encoder and the container's devices accept.
struct AudioEncoderSetup {
    std::string encoder;
    AVCodecID codecId = AV_CODEC_ID_NONE;
    int sampleRate = 0;
    int channels = 0;
    int64_t bitrate = 0;

    // MEDIA_E_UNSUPPORTED for a format without an encoder (WMA Professional, PCM, ...).
    static HRESULT fromFormat(IUnknown* format, const OutputContainer& container, AudioEncoderSetup& out);

    // An opened encoder; `globalHeader` when the container keeps the codec's headers.
    HRESULT open(bool globalHeader, CodecContextPtr& out) const;
};

}  // namespace qorvel::media
