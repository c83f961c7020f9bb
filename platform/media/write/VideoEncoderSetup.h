#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/write/OutputContainer.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qorvel::media {

// The fastest frame rate a video encoder is opened at; a rate that is no number in (0, this]
// is written as 25 frames per second.
constexpr double kMaxFrameRate = 240.0;

// How a video encoder is opened for a video format object: which FFmpeg encoder, the stream
// it makes, and every setting of the format's codec-specific properties turned into codec
// context fields and encoder options. The writer and CQorvelVideoEncoder both open their
// encoders from here, so the same format always gives the same stream.
struct VideoEncoderSetup {
    enum class Family { H264, Mpeg4, Wmv };

    Family family = Family::H264;
    std::string encoder;  // libx264, libxvid, mpeg4 or wmv2
    AVCodecID codecId = AV_CODEC_ID_NONE;
    // The FOURCC the stream is stored under: the compressed frames' fccHandler and the codec
    // tag of AVI and ASF files ("avc1" and "mp4v" in the QuickTime family).
    uint32_t streamFourcc = 0;
    OutputContainer container;
    bool globalHeader = false;  // parameter sets in the container, not in the stream

    int width = 0;  // even; the transform scales every frame to this size
    int height = 0;
    AVRational frameRate{25, 1};
    AVRational sampleAspect{1, 1};
    int64_t bitrate = 0;  // bits per second; 0 encodes at a constant quantizer
    int threads = 1;

    // Codec context fields; -1 (or 0 for the rates) leaves FFmpeg's default.
    int gopSize = -1;
    int keyintMin = -1;
    int maxBFrames = -1;
    int qmin = -1;
    int qmax = -1;
    int trellis = -1;
    int mbDecision = -1;
    int meCmp = -1;
    int flags = 0;
    int profile = FF_PROFILE_UNKNOWN;
    int level = FF_LEVEL_UNKNOWN;
    float iQuantFactor = 0.0f;
    float bQuantFactor = 0.0f;
    float bQuantOffset = 0.0f;
    float lumiMasking = 0.0f;
    float qcompress = -1.0f;
    int globalQuality = -1;  // constant quantizer (FF_QP2LAMBDA units apply at open)
    int64_t rcMaxRate = 0;
    int rcBufferSize = 0;
    // The encoder's private options, and for libx264 the x264 parameters joined into
    // "x264-params". Only integers and names go through text: x264 reads numbers with the
    // process locale, so fractional settings travel in the float fields above.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::pair<std::string, std::string>> x264Params;

    // Reads the format. `container` is the writer's own when it encodes; without it the
    // format's IQorvelVideoEncoding container, else its FOURCC, decides.
    static HRESULT fromFormat(IUnknown* format, const std::optional<OutputContainer>& container,
                              VideoEncoderSetup& out);

    // The value of an encoder option or an x264 parameter; empty when not set.
    std::string option(const std::string& key) const;
    std::string x264Param(const std::string& key) const;

    // An opened encoder for I420 frames of width x height with time base 1 / frame rate.
    HRESULT open(CodecContextPtr& out) const;

    // Milliseconds of one frame.
    double frameDuration() const { return 1000.0 * frameRate.den / frameRate.num; }
};

// Processors this process may run on (its affinity), at least 1.
int availableProcessors();

}  // namespace qorvel::media
