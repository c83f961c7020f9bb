#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The arithmetic shared by the parameter panels and the job set-up: frame-size texts, audio
// bitrate and frame-rate snapping, and the conversions between a size budget and a bitrate.
// Bitrates are kbit/s, durations milliseconds, sizes bytes unless a name says megabytes.

// The audio bitrate tables the output formats accept (descending, kbit/s).
inline constexpr double kTenAudioBitrates[] = {320, 256, 224, 192, 160, 128, 112, 96, 80, 64};
inline constexpr double kFiveAudioBitrates[] = {256, 192, 128, 96, 64};

// Reads "width*height" into the outs; "Original" gives the source size. False, with the outs
// untouched, for any text that is neither (no "*", a non-digit, a number too large).
bool ParseFrameSize(std::string_view text, int32_t sourceWidth, int32_t sourceHeight, int32_t& width, int32_t& height);

// Moves `bitrate` onto `descending`: to the largest value at or below it, or up to the smallest
// when it lies below them all; answers the chosen position. An empty list gives 0.0 and 0.
int SnapAudioBitrate(double& bitrate, std::span<const double> descending);
// The same with the ten-value table when `useTen`, else the five-value table when `useFive`,
// else `listed` (the entries of the bitrate list).
int SnapAudioBitrate(double& bitrate, bool useTen, bool useFive, std::span<const double> listed);

// Index of the first code equal to `code`; -1 for no codes, 0 when none matches.
int FindItemByCode(std::span<const int64_t> codes, int16_t code);

// The video bitrate that fills `bytes` over `durationMs` beside the audio, keeping 5 % for the
// container; capped at 8000 and not bounded below. A duration of 0 or less gives 0.
int32_t VideoBitrateFromSize(double audioBitrate, int64_t durationMs, int64_t bytes);

// Megabytes of output for the two bitrates over the whole seconds of `durationMs`.
int64_t FileSizeFromBitrate(uint32_t videoBitrate, double audioBitrate, int64_t durationMs);

// Rates just below the NTSC film and video rates become those rates exactly as the encoders
// store them (single precision); others pass unchanged.
inline double SnapFrameRate(double rate)
{
    if (rate > 23.0 && rate < 24.0) return static_cast<double>(23.976025f);
    if (rate > 29.0 && rate < 30.0) return static_cast<double>(29.97003f);
    return rate;
}

// The size budget of `filesCount` files of `megabytesEach`, in bytes, in 64-bit arithmetic.
int64_t SizeBudgetBytes(int filesCount, double megabytesEach);
