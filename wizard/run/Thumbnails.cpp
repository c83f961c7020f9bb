/*
 * Names a device thumbnail from the output's pixel count and path, and picks the source time to
 * grab it from.
 */
#include "wizard/run/Thumbnails.h"

#include <cstdint>
#include <filesystem>

namespace thumbnails {

std::string Extension(int outputWidth, int outputHeight)
{
    // Multiplied in 64 bits so large sizes cannot overflow int; 320x240 is exactly 76800, so it
    // still gets .thm.
    return int64_t(outputWidth) * outputHeight <= 76800 ? ".thm" : ".jpg";
}

std::string PathFor(const std::string& outputPath, int outputWidth, int outputHeight)
{
    if (outputPath.empty()) return {};
    std::filesystem::path p(outputPath);
    p.replace_extension(Extension(outputWidth, outputHeight));
    return p.string();
}

double TimeFor(double beginMs, double endMs, double sourceDurationMs, bool sourceIsDvd)
{
    if (endMs - beginMs == sourceDurationMs) return sourceIsDvd ? 10000.0 : 1000.0;
    return beginMs;
}

}  // namespace thumbnails
