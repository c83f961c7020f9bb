/*
 * Makes testsrc2 clips whose luma range is stated in different ways, each written once in the test
 * media folder. decodeLuma reads a file's luma planes through ffmpeg. ffmpegLimitedRange gives
 * ffmpeg's own limited-range conversion as a reference. compareLuma scores an output against that
 * reference. The decoded planes come from standard output and their times from showinfo lines on
 * the error output, matched to each other by order.
 */
#include "tests/support/LumaRange.h"

#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// testsrc2 with a tone, its luma put in full range when `fullRange`, then coded by `options`.
RangeSource made(const std::string& name, const std::string& stem, bool fullRange,
                 const std::vector<std::string>& options, bool grey)
{
    // The same length bounds both the video and the sine input: 1 s for grey clips, 4 s otherwise.
    const std::string seconds = grey ? "1" : "4";
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=" + seconds,
                                     "-f", "lavfi", "-i", "sine=d=" + seconds};
    std::string filter = grey ? "hue=s=0" : "";
    // For a grey full-range clip the filters join as "hue=s=0,scale=out_range=full".
    if (fullRange) filter += std::string(grey ? "," : "") + "scale=out_range=full";
    // A colour limited-range clip gets no -vf at all.
    if (!filter.empty()) args.insert(args.end(), {"-vf", filter});
    args.insert(args.end(), options.begin(), options.end());
    // Grey clips get their own prefix, so the grey and colour versions of one stem are separate
    // files.
    const fs::path path = testMediaDir() / ((grey ? "range-grey-" : "range-") + stem);
    // An existing file is reused as it is, so changed options only take effect under a new stem.
    makeOnce(path, args);
    // ffmpegRange is left empty here, so the decoder's reported range stands.
    return {grey ? name + ", grey" : name, path, ""};
}

double mean(const std::vector<uint8_t>& plane)
{
    double sum = 0.0;
    for (uint8_t v : plane) sum += v;
    return sum / double(plane.size());
}

}  // namespace

RangeSource fullRangeH264(bool grey)
{
    return made("full-range H.264", "full-h264-320x240.mp4", true,
                {"-pix_fmt", "yuvj420p", "-color_range", "pc", "-c:v", "libx264", "-c:a", "aac"}, grey);
}

RangeSource fullRangeMjpeg(bool grey)
{
    return made("full-range MJPEG", "full-mjpeg-320x240.avi", true,
                {"-pix_fmt", "yuvj420p", "-color_range", "pc", "-c:v", "mjpeg", "-q:v", "2", "-c:a", "libmp3lame"},
                grey);
}

RangeSource limitedH264(bool grey)
{
    return made("limited-range H.264", "limited-h264-320x240.mp4", false, {"-c:v", "libx264", "-c:a", "aac"}, grey);
}

RangeSource containerStatedFullRange(bool grey)
{
    return made("full range stated by the container", "full-container-mpeg4-320x240.mkv", true,
                {"-pix_fmt", "yuv420p", "-color_range", "pc", "-c:v", "mpeg4", "-q:v", "2", "-c:a", "aac"}, grey);
}

RangeSource vp8ContainerStatedFullRange(bool grey)
{
    RangeSource source = made("VP8 whose full range only the container states", "full-container-vp8-320x240.webm", true,
                              {"-pix_fmt", "yuv420p", "-c:v", "libvpx", "-color_range", "pc", "-c:a", "libopus"}, grey);
    // The trailing colon lets ffmpegLimitedRange put this directly before out_range in its scale
    // options.
    source.ffmpegRange = "in_range=full:";
    return source;
}

LumaPictures decodeLuma(const std::string& file, const std::string& filter, int width, int height)
{
    // showinfo reports each picture's time on the error output, beside the raw planes.
    const ProcessResult r =
        runProcess("ffmpeg", {"-hide_banner", "-nostats", "-i", file, "-map", "0:v:0", "-vf",
                              filter + ",extractplanes=y,showinfo", "-fps_mode", "passthrough", "-f", "rawvideo", "-"});
    // A failed decode throws, carrying ffmpeg's error output.
    if (r.exitCode != 0) throw std::runtime_error("ffmpeg cannot decode " + file + ": " + r.errors);
    LumaPictures out;
    out.width = width;
    out.height = height;
    std::istringstream lines(r.errors);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" pts_time:");
        if (line.find("Parsed_showinfo") == std::string::npos || at == std::string::npos) continue;
        // " pts_time:" is 10 characters, so the substring starts at the number, and stod stops at
        // the space after it.
        out.times.push_back(std::stod(line.substr(at + 10)));
    }
    const size_t size = size_t(width) * size_t(height);
    // The output must hold exactly one width x height plane per reported time: 320x240 with 100
    // pictures is 7,680,000 bytes. A different decoded size lands here.
    if (out.times.empty() || r.output.size() != size * out.times.size())
        throw std::runtime_error("unexpected ffmpeg output for " + file + " (not " + std::to_string(width) + "x" +
                                 std::to_string(height) + "?)");
    // The earliest time becomes 0, and every other time is measured from it.
    const double first = *std::min_element(out.times.begin(), out.times.end());
    for (size_t i = 0; i < out.times.size(); ++i) {
        out.times[i] -= first;
        // Plane i is bytes [i*size, (i+1)*size), paired with the i-th showinfo line.
        out.planes.emplace_back(r.output.begin() + std::ptrdiff_t(i * size),
                                r.output.begin() + std::ptrdiff_t((i + 1) * size));
    }
    return out;
}

LumaPictures ffmpegLimitedRange(const RangeSource& source, int width, int height)
{
    const std::string filter = "scale=" + std::to_string(width) + ":" + std::to_string(height) + ":" +
                               source.ffmpegRange + "out_range=tv,format=yuv420p";
    return decodeLuma(source.path.string(), filter, width, height);
}

LumaMatch compareLuma(const LumaPictures& reference, const LumaPictures& output)
{
    LumaMatch match;
    // Starting at kIdenticalPsnr keeps worstAt at 0 when every plane matches. An empty reference
    // or a size mismatch returns here with compared at 0.
    match.worstPsnr = kIdenticalPsnr;
    if (reference.planes.empty() || reference.width != output.width || reference.height != output.height) return match;
    double outputSum = 0.0, referenceSum = 0.0;
    for (size_t i = 0; i < output.times.size(); ++i) {
        size_t nearest = 0;
        // The nearest reference is found by linear search, and the strict < gives ties to the
        // earlier picture.
        for (size_t j = 1; j < reference.times.size(); ++j)
            if (std::abs(reference.times[j] - output.times[i]) < std::abs(reference.times[nearest] - output.times[i]))
                nearest = j;
        const double value = psnr(reference.planes[nearest], output.planes[i]);
        ++match.compared;
        outputSum += mean(output.planes[i]);
        referenceSum += mean(reference.planes[nearest]);
        if (value < match.worstPsnr) {
            match.worstPsnr = value;
            match.worstAt = output.times[i];
        }
    }
    // The means are set only when at least one picture was compared.
    if (match.compared > 0) {
        match.outputMean = outputSum / match.compared;
        match.referenceMean = referenceSum / match.compared;
    }
    return match;
}

}  // namespace testsupport
