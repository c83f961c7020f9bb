#pragma once

#include <string>

// Where and from when a device thumbnail is taken. Devices of the PSP family show a 160x120
// still beside each video, named like the video with ".thm" for small videos and ".jpg" for
// larger ones.
namespace thumbnails {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

std::string Extension(int outputWidth, int outputHeight);
// The output path with its extension replaced; empty for an empty path.
std::string PathFor(const std::string& outputPath, int outputWidth, int outputHeight);
// The source time of the picture: a little into the source when the whole of it is converted
// (past a DVD's opening logos), else the range's first frame.
double TimeFor(double beginMs, double endMs, double sourceDurationMs, bool sourceIsDvd);

}  // namespace thumbnails
