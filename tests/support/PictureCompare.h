#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The pictures of a file's first video stream, decoded by ffmpeg from the file's start (never
// by seeking) and shrunk to a small grey image each, with their times in seconds from the
// first picture.
struct DecodedPictures {
    int width = 0;
    int height = 0;
    std::vector<double> times;
    std::vector<std::vector<uint8_t>> pictures;
};
DecodedPictures decodePictures(const std::string& file, int width = 80, int height = 60);

// How an output's pictures compare with the source's pictures at the same times.
struct PictureMatch {
    int compared = 0;
    double worstPsnr = 0.0;  // dB; identical pictures count as 99
    double worstAt = 0.0;    // the output's time (s) of the worst picture
};
// Compares every picture of `output` (decoded as decodePictures does) with the source's picture
// nearest to `beginSeconds` plus its time: a converted range must show what the source shows.
PictureMatch comparePictures(const DecodedPictures& source, const std::string& output, double beginSeconds);

}  // namespace testsupport
