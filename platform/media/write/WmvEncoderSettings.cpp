#include "platform/media/write/WmvEncoderSettings.h"

#include "platform/media/write/VideoEncoderSetup.h"

#include <algorithm>
#include <cmath>

// The WMV dialog's properties as the wmv2 encoder takes them:
//
//   KeyInterval            seconds between keyframes
//   IsVBR = 0              the format's Bitrate, capped at that rate over BufferWindow ms
//   IsVBR, Mode 0          constant quality: Quality 100 is quantizer 2, Quality 0 quantizer 31
//   IsVBR, Mode 1          the format's Bitrate, peaks capped at MaxBitrate over MaxBuffer ms
//                          (BufferWindow when MaxBuffer is 0)
//   IsVBR, Mode 2          the format's Bitrate, no cap
//
// Without an equivalent:
//   ColorSpace             the input layout of the Windows Media encoder; ours always takes
//                          I420, which the writer's transform delivers
//   Format, HasSMPTE       Windows Media stream options (SMPTE time codes) wmv2 cannot carry
//   VBRQuality             not set by the dialog; Quality is the quality it uses
namespace qorvel::media {

namespace {

constexpr int kBestQuantizer = 2;
constexpr int kWorstQuantizer = 31;
constexpr int32_t kDefaultKeySeconds = 8;
constexpr int kMaxGop = 600;

bool isAllZero(const WmvEncoderSettings& s)
{
    bool zero = true;
#define QORVEL_CHECK_ZERO(name) zero = zero && s.name == 0;
    QORVEL_WMV_INT_PROPERTIES(QORVEL_CHECK_ZERO)
#undef QORVEL_CHECK_ZERO
    return zero;
}

int bufferBits(int64_t bitsPerSecond, int32_t milliseconds)
{
    return int(std::min<int64_t>(INT32_MAX, bitsPerSecond * milliseconds / 1000));
}

}  // namespace

WmvEncoderSettings WmvEncoderSettings::defaults()
{
    WmvEncoderSettings s;
    s.BufferWindow = 3000;
    s.ColorSpace = int32_t(0x80000040u);
    s.KeyInterval = kDefaultKeySeconds;
    s.MaxBitrate = 1000000;
    s.Quality = 100;
    return s;
}

WmvEncoderSettings WmvEncoderSettings::read(IQorvelWMVVideoFormat* format)
{
    if (!format) return defaults();
    WmvEncoderSettings s;
#define QORVEL_READ(name) format->get_##name(&s.name);
    QORVEL_WMV_INT_PROPERTIES(QORVEL_READ)
#undef QORVEL_READ
    if (isAllZero(s)) return defaults();
    if (s.KeyInterval <= 0) s.KeyInterval = kDefaultKeySeconds;
    s.Quality = std::clamp(s.Quality, 0, 100);
    s.BufferWindow = std::max(0, s.BufferWindow);
    s.MaxBuffer = std::max(0, s.MaxBuffer);
    return s;
}

void WmvEncoderSettings::applyTo(VideoEncoderSetup& setup) const
{
    const double fps = av_q2d(setup.frameRate);
    setup.gopSize = std::clamp(int(std::lround(KeyInterval * fps)), 1, kMaxGop);
    const bool constantQuality = IsVBR != 0 && Mode == 0;
    if (constantQuality) {
        setup.globalQuality = kWorstQuantizer - (kWorstQuantizer - kBestQuantizer) * Quality / 100;
        return;
    }
    if (IsVBR == 0) {
        if (BufferWindow > 0) {
            setup.rcMaxRate = setup.bitrate;
            setup.rcBufferSize = bufferBits(setup.bitrate, BufferWindow);
        }
    } else if (Mode == 1 && MaxBitrate > setup.bitrate) {
        const int32_t window = MaxBuffer > 0 ? MaxBuffer : BufferWindow;
        if (window > 0) {
            setup.rcMaxRate = MaxBitrate;
            setup.rcBufferSize = bufferBits(MaxBitrate, window);
        }
    }
}

}  // namespace qorvel::media
