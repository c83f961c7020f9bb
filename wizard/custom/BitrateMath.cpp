/*
 * Implements the bitrate and size arithmetic that the header declares. Each function depends only
 * on its arguments and writes only its out-parameters.
 */
#include "wizard/custom/BitrateMath.h"

#include "settings/CVideoSettings.h"

#include <cmath>

bool ParseFrameSize(std::string_view text, int32_t sourceWidth, int32_t sourceHeight, int32_t& width, int32_t& height)
{
    if (text == "Original") {
        width = sourceWidth;
        height = sourceHeight;
        return true;
    }
    int32_t w = 0;
    int32_t h = 0;
    if (!CVideoSettings::ParseResolution(text, w, h)) return false;
    width = w;
    height = h;
    return true;
}

// Walks from the smallest value upward, with j holding the position just below. On
// {256,192,128,96,64}, 100 meets 128 and falls back to 96, index 3. 50 rises to 64, index 4. 300
// falls to 256, index 0.
int SnapAudioBitrate(double& bitrate, std::span<const double> descending)
{
    const int n = static_cast<int>(descending.size());
    if (n == 0) {
        bitrate = 0.0;
        return 0;
    }
    int j = -1;
    for (int i = n - 1; i >= 0; --i) {
        const double c = descending[static_cast<size_t>(i)];
        if (bitrate == c) return i;
        if (bitrate < c) {
            if (i == n - 1) {
                bitrate = c;
                return i;
            }
            bitrate = descending[static_cast<size_t>(j)];
            return j;
        }
        j = i;
    }
    bitrate = descending[0];
    return 0;
}

int SnapAudioBitrate(double& bitrate, bool useTen, bool useFive, std::span<const double> listed)
{
    if (useTen) return SnapAudioBitrate(bitrate, kTenAudioBitrates);
    if (useFive) return SnapAudioBitrate(bitrate, kFiveAudioBitrates);
    return SnapAudioBitrate(bitrate, listed);
}

int FindItemByCode(std::span<const int64_t> codes, int16_t code)
{
    if (codes.empty()) return -1;
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == static_cast<int64_t>(code)) return static_cast<int>(i);
    return 0;
}

int32_t VideoBitrateFromSize(double audioBitrate, int64_t durationMs, int64_t bytes)
{
    if (durationMs <= 0) return 0;
    // Extended precision keeps the truncation on the same side as the figures users compare.
    const long double total =
        static_cast<long double>(bytes) * static_cast<long double>(0.95) * 8.0L / static_cast<long double>(durationMs);
    const auto t = static_cast<int64_t>(total);
    auto r = static_cast<int64_t>(static_cast<double>(t) - audioBitrate);
    if (r > 8000) r = 8000;
    return static_cast<int32_t>(r);
}

int64_t FileSizeFromBitrate(uint32_t videoBitrate, double audioBitrate, int64_t durationMs)
{
    const auto bps = static_cast<int64_t>((static_cast<double>(videoBitrate) + audioBitrate) * 1000.0);
    // Counts only whole seconds: 1999 ms counts as 1.
    const int64_t seconds = durationMs / 1000;
    const int64_t bits = seconds * bps;
    const auto megabytes = static_cast<int64_t>(static_cast<double>(bits) * 1.254834626850329e-7 + 0.5);
    return static_cast<int64_t>(static_cast<double>(megabytes) * 1.001);
}

int64_t SizeBudgetBytes(int filesCount, double megabytesEach)
{
    // The megabyte product is truncated before scaling: 3 files of 1.5 give 4 MB, which is
    // 4,194,304 bytes.
    return static_cast<int64_t>(static_cast<double>(filesCount) * megabytesEach) * int64_t{1048576};
}
