// The preview shows full-range and limited-range sources as ffmpeg converts them for display.
#include "platform/media/preview/PreviewPlayer.h"
#include "tests/support/LumaRange.h"
#include "tests/support/Process.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

using qorvel::media::PreviewPlayer;

namespace preview_luma_range_media_test {

namespace ts = testsupport;

// Checks that the preview player's first picture of five sources with different luma ranges
// matches ffmpeg's display of the same picture. ffmpegFirstPicture has ffmpeg scale the first
// frame to 320x240 BGRA with the source's range option. brightness turns that picture and the
// player's into per-pixel averages, which are compared by mean and by PSNR. The player's picture
// sink writes under a mutex, and the test reads the result under that mutex only after Wait
// returns.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The brightness of each pixel of a BGRA picture, rows `stride` bytes apart.
std::vector<double> brightness(const uint8_t* pixels, int stride)
{
    std::vector<double> out;
    out.reserve(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* bgr = pixels + size_t(y) * size_t(stride) + size_t(x) * 4;
            // Alpha at bgr[3] is skipped; for example, B=30, G=60, R=90 gives 60.
            out.push_back((bgr[0] + bgr[1] + bgr[2]) / 3.0);
        }
    return out;
}

double mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / double(values.size());
}

double psnr(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    // b must be at least as long as a; the test asserts equal sizes before calling.
    for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    const double mse = sum / double(a.size());
    // Identical pictures give mse 0, reported as 99 dB instead of taking log10 of infinity; an mse
    // of about 20.6 lands on the 35 dB threshold.
    return mse <= 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// ffmpeg's display of the source's first picture.
std::vector<double> ffmpegFirstPicture(const ts::RangeSource& source)
{
    const auto r = ts::runProcess(
        "ffmpeg", {"-hide_banner", "-nostats", "-i", source.path.string(), "-map", "0:v:0", "-frames:v", "1", "-vf",
                   "scale=" + std::to_string(kWidth) + ":" + std::to_string(kHeight) + ":" + source.ffmpegRange +
                       "flags=bilinear,format=bgra",
                   "-f", "rawvideo", "-"});
    // BGRA output must be exactly 320*240*4 = 307200 bytes; otherwise ffmpeg's errors are reported
    // and the empty result stops the test.
    if (r.exitCode != 0 || r.output.size() != size_t(kWidth) * kHeight * 4) {
        ADD_FAILURE() << r.errors;
        return {};
    }
    return brightness(reinterpret_cast<const uint8_t*>(r.output.data()), kWidth * 4);
}

TEST(PreviewLumaRange, TheFirstPictureShowsWhatFfmpegShows)
{
    for (const ts::RangeSource& source : {ts::fullRangeH264(true), ts::fullRangeMjpeg(true), ts::limitedH264(true),
                                          ts::containerStatedFullRange(true), ts::vp8ContainerStatedFullRange(true)}) {
        SCOPED_TRACE(source.name);
        const std::vector<double> reference = ffmpegFirstPicture(source);
        ASSERT_FALSE(reference.empty());
        PreviewPlayer player;
        std::mutex mutex;
        std::vector<double> shown;
        player.SetPictureSink([&](const PreviewPlayer::Picture& p) {
            std::lock_guard lock(mutex);
            // Pictures of any other size are ignored, so the last 320x240 one is compared.
            if (p.width == kWidth && p.height == kHeight) shown = brightness(p.pixels, p.stride);
        });
        ASSERT_TRUE(player.Wait(player.Open(source.path.string(), 0, -1, kWidth, kHeight), ts::kHangLimit));
        std::lock_guard lock(mutex);
        ASSERT_EQ(shown.size(), reference.size());
        // A range mix-up shifts overall brightness, which the mean catches, while PSNR catches
        // differences in detail.
        EXPECT_NEAR(mean(shown), mean(reference), 1.0);
        EXPECT_GE(psnr(shown, reference), 35.0);
    }
}

}  // namespace preview_luma_range_media_test
