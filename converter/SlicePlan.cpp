#include "converter/SlicePlan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qorvel::converter {

namespace {
constexpr double kSliceMs = 60000.0;
constexpr double kShortestLastMs = 30000.0;
constexpr double kDefaultFrameRate = 25.0;
// Far beyond any video; keeps a garbage rate from asking for absurd slices.
constexpr double kHighestFrameRate = 1000.0;
// Beyond the encoders' own margin (0.002 ms), so a frame lying exactly half inside is kept.
constexpr double kLastFrameSlackMs = 0.003;
}  // namespace

double SlicePlan::UsableFrameRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0 && rate <= kHighestFrameRate ? rate : kDefaultFrameRate;
}

SlicePlan::SlicePlan(double begin, double end, double frameRate, double fineMs, double fineUntil)
    : FrameRate_(UsableFrameRate(frameRate)), FramesPerSlice_(std::max(1, int(FrameRate_ * kSliceMs / 1000.0)))
{
    double span = end - begin;
    MergeWeight_ = span > kSliceMs ? (span - kSliceMs) / span : 0.5;

    const int fineFrames =
        std::clamp(int(FrameRate_ * std::min(fineMs, kSliceMs) / 1000.0), int(std::ceil(FrameRate_)), FramesPerSlice_);
    const double frameMs = 1000.0 / FrameRate_;
    double cursor = begin;
    int64_t frames = 0;  // output frames before the cursor
    for (int part = 0; end - 0.001 > cursor; ++part) {
        const int sliceFrames = fineMs > 0.0 && cursor < fineUntil ? fineFrames : FramesPerSlice_;
        frames += sliceFrames;
        // From the range start rather than the previous slice, so no rounding piles up.
        Slice slice{part, cursor, 0.0, begin + double(frames) * 1000.0 / FrameRate_};
        // The last slice is never shorter than half a slice, unless the whole range is.
        const double shortestLast = sliceFrames == FramesPerSlice_ ? kShortestLastMs : sliceFrames * frameMs / 2;
        if (end - shortestLast < slice.End) {
            // The last slice takes the output frames that lie at least half inside the range,
            // as the one-thread writer rounds: a frame started just before the end would show
            // its picture, and hold the sound, up to a frame past it. A range shorter than half
            // a frame still gets its one frame.
            slice.End = end;
            slice.Length = std::max(end - cursor - frameMs / 2, 0.0) + kLastFrameSlackMs;
        } else {
            // Half a frame short, so that rounding never adds a frame that belongs to the
            // next slice.
            slice.Length = slice.End - cursor - 0.001 - frameMs / 2;
        }
        Slices_.push_back(slice);
        cursor = slice.End;
    }
}

SlicePlan SlicePlan::OpenEnded(double begin, double estimatedEnd, double frameRate, double fineMs, double fineUntil)
{
    SlicePlan plan(begin, std::max(estimatedEnd, begin), frameRate, fineMs, fineUntil);
    if (plan.Slices_.empty()) plan.Slices_.push_back({0, begin, 0.0, begin});
    plan.Slices_.back().Open = true;
    return plan;
}

}  // namespace qorvel::converter
