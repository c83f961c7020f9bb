#pragma once

// The part of the source the conversion will read, as the source step accepts it.
namespace sourcerange {

// Below this many milliseconds the source step refuses the range.
inline constexpr double kMinimumMs = 5000;

// The range's length in milliseconds: for a source that can be positioned, the share of the
// duration between the trim bar's selection bounds (in units of `maxValue`); otherwise, or
// when the bar has no usable scale, the whole duration.
inline double DurationMs(bool seekable, double videoDurationMs, int selectionBegin, int selectionEnd, int maxValue)
{
    if (!seekable || maxValue <= 0) return videoDurationMs;
    return videoDurationMs * (selectionEnd - selectionBegin) / maxValue;
}

inline bool Accepted(double durationMs) { return durationMs >= kMinimumMs; }

}  // namespace sourcerange
