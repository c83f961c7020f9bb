#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// What of each picture is kept: its brightness, or its colour too (a picture whose colour came
// from memory nobody wrote keeps its brightness right).
enum class PictureSamples { Grey, Colour };

// The pictures of a file's first video stream, decoded by ffmpeg from the file's start (never
// by seeking) and shrunk to a small image each (grey, or the three planes of a 4:4:4 one), with
// their times in seconds from the first picture.
struct DecodedPictures {
    int width = 0;
    int height = 0;
    PictureSamples samples = PictureSamples::Grey;
    std::vector<double> times;
    std::vector<std::vector<uint8_t>> pictures;
};
DecodedPictures decodePictures(const std::string& file, int width = 80, int height = 60,
                               PictureSamples samples = PictureSamples::Grey);
// What a player shows every 10 ms from the first picture to `seconds`: each picture stays until
// the next, so pictures seconds apart compare with the output's copies of them.
DecodedPictures heldPictures(const DecodedPictures& source, double seconds);

// The peak signal-to-noise ratio of two planes of one size, capped where they are identical.
constexpr double kIdenticalPsnr = 99.0;
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// How an output's pictures compare with the source's pictures at the same times.
struct PictureMatch {
    int compared = 0;
    double worstPsnr = 0.0;  // dB; identical pictures count as 99
    double worstAt = 0.0;    // the output's time (s) of the worst picture
};
// Compares every picture of `output` (decoded as the source's were) with the source's picture
// nearest to `beginSeconds` plus its time: a converted range must show what the source shows.
PictureMatch comparePictures(const DecodedPictures& source, const std::string& output, double beginSeconds);
// As comparePictures, but the output's first picture is compared with the source's picture on
// screen at `beginSeconds` (the last to start by then), however soon the next one follows; a
// later picture may match the one on screen at its time or the nearest (either, halfway).
PictureMatch compareShownPictures(const DecodedPictures& source, const std::string& output, double beginSeconds);

// The output pictures (by index) that show something else than the source's picture on screen
// at the middle of their own time, at `frameRate`, the one ending there where one ends just
// there: each must match that one to `psnrFloor` and be no further from it than from the
// source's pictures before and after it, however alike those are (a flash may last two
// pictures). The source's times count from the output's start.
std::vector<size_t> misplacedPictures(const DecodedPictures& source, const DecodedPictures& output, double frameRate,
                                      double psnrFloor);

// A light picture boxed on a black frame: its rectangle (edges inclusive, -1 when nothing on the
// frame's middle row and column is light), found from its middle row and column, and every
// sample outside the rectangle above `dark` or inside it below `light`.
struct BoxedPicture {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    int strayOutside = 0;
    int dimInside = 0;
    std::string firstFault;  // where the first stray or dim sample is, and its value
};
// `sample(x, y)` gives the frame's brightness at a pixel.
BoxedPicture findBoxedPicture(int width, int height, const std::function<int(int x, int y)>& sample, int dark,
                              int light);

}  // namespace testsupport
