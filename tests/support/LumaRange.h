#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A 4 s 320x240 clip at 25 fps with a tone, whose luma range is stated as sources state it.
// `grey` makes a 1 s clip of the picture without its colours: on a display a wrong range shows
// there, where the clipping of saturated colours hides most of it.
struct RangeSource {
    std::string name;
    std::filesystem::path path;
    // The scale filter's options that tell ffmpeg the range the pictures hold, where its decoder
    // reports another; empty where the decoder's report stands.
    std::string ffmpegRange;
};
// H.264 flagged full range as phones record it (yuvj420p, color_range=pc).
RangeSource fullRangeH264(bool grey = false);
// Full-range Motion JPEG in AVI (yuvj420p), as cameras record it.
RangeSource fullRangeMjpeg(bool grey = false);
// The same H.264 clip in limited range, stating none.
RangeSource limitedH264(bool grey = false);
// MPEG-4 Part 2 whose full range only the Matroska container states: the decoder gives
// yuv420p with color_range=pc, not a JPEG pixel format.
RangeSource containerStatedFullRange(bool grey = false);
// VP8 in WebM whose full range only the container states: VP8 has no range of its own, yet the
// decoder reports limited range for every picture.
RangeSource vp8ContainerStatedFullRange(bool grey = false);

// The luma planes of a file's first video stream, decoded by ffmpeg from the file's start
// through `filter` (an ffmpeg filter graph, "null" for none), with their times in seconds from
// the first picture.
struct LumaPictures {
    int width = 0;
    int height = 0;
    std::vector<double> times;
    std::vector<std::vector<uint8_t>> planes;
};
LumaPictures decodeLuma(const std::string& file, const std::string& filter, int width, int height);

// ffmpeg's own conversion of `source` to limited-range 4:2:0 of width x height, decoded.
LumaPictures ffmpegLimitedRange(const RangeSource& source, int width, int height);

// How an output's luma compares with a reference's: every picture of `output` against the
// reference's picture nearest its time.
struct LumaMatch {
    int compared = 0;
    double worstPsnr = 0.0;  // dB; identical planes count as 99
    double worstAt = 0.0;    // the output's time (s) of the worst picture
    double outputMean = 0.0;
    double referenceMean = 0.0;  // of the pictures compared
};
LumaMatch compareLuma(const LumaPictures& reference, const LumaPictures& output);

}  // namespace testsupport
