#include "platform/media/ffmpeg/FrameRate.h"

namespace qorvel::media {

namespace {
// Beyond these the guess is a time base or a count gone wrong, not a rate.
constexpr double kMinRate = 1.0 / 60.0;
constexpr double kMaxRate = 1000.0;
constexpr double kUnknownRate = 25.0;
}  // namespace

double streamFrameRate(AVFormatContext* context, AVStream* stream)
{
    const AVRational rate = av_guess_frame_rate(context, stream, nullptr);
    if (rate.num <= 0 || rate.den <= 0) return kUnknownRate;
    const double fps = av_q2d(rate);
    return fps >= kMinRate && fps < kMaxRate ? fps : kUnknownRate;
}

}  // namespace qorvel::media
