#include "platform/media/ffmpeg/FrameRate.h"

namespace qorvel::media {

namespace {
// Beyond these the guess is a time base or a count gone wrong, not a rate.
constexpr double kMinRate = 1.0 / 60.0;
constexpr double kMaxRate = 1000.0;
constexpr double kUnknownRate = 25.0;
// An average this far above the finest step between times counts more pictures than times.
constexpr double kUnstampedShare = 1.5;
}  // namespace

double streamFrameRate(AVFormatContext* context, AVStream* stream)
{
    AVRational rate = av_guess_frame_rate(context, stream, nullptr);
    // FFmpeg's rate is the finest step between the times it saw. MPEG-PS and TS time their PES
    // packets, not their pictures: where only some pictures are stamped (a key picture a
    // second, every other one), that step spans several pictures, and the average, from the
    // pictures counted over the time they span, is the rate.
    const AVRational average = stream->avg_frame_rate;
    if (average.num > 0 && average.den > 0 &&
        (rate.num <= 0 || rate.den <= 0 || av_q2d(average) > kUnstampedShare * av_q2d(rate)))
        rate = average;
    if (rate.num <= 0 || rate.den <= 0) return kUnknownRate;
    const double fps = av_q2d(rate);
    return fps >= kMinRate && fps < kMaxRate ? fps : kUnknownRate;
}

}  // namespace qorvel::media
