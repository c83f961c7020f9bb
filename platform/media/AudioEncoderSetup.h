#pragma once

#include "platform/media/MediaHandles.h"
#include "platform/media/OutputContainer.h"

#include <string>

namespace qorvel::media {

// WAVE format tags of the audio formats the program asks for.
namespace AudioFormatTag {
constexpr int32_t Mp3 = 85;
constexpr int32_t Aac = 255;
constexpr int32_t AmrNarrowband = 310;
constexpr int32_t Wma = 353;
constexpr int32_t WmaProfessional = 354;
}  // namespace AudioFormatTag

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

// The Windows Media audio profiles that fit a format tag, bitrate (bit/s), sample rate and
// channel count; a value of 0 matches any. No profile fits a tag other than WMA (353).
int32_t wmaProfileCount(int32_t formatTag, int32_t bitrate, int32_t sampleRate, int32_t channels);

}  // namespace qorvel::media
