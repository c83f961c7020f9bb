/*
 * Decodes a file's pictures through ffmpeg into small grey or 4:4:4 planes and scores pictures
 * against each other by PSNR. decodePictures makes every DecodedPictures used here: the raw
 * pictures come from ffmpeg's output and their times from showinfo's lines on its error output,
 * and the two counts must agree. comparePictures, compareShownPictures and misplacedPictures each
 * choose, for each output picture, a source picture by time and score the pair with psnr;
 * findBoxedPicture works on its own, through a sampling function.
 */
#include "tests/support/PictureCompare.h"

#include "tests/support/Process.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// `b` must be at least as long as `a`; for example a mean squared error of 1 gives
// 10·log10(65025), about 48.1 dB.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    const double mse = sum / double(a.size());
    return mse <= 0.0 ? kIdenticalPsnr : std::min(kIdenticalPsnr, 10.0 * std::log10(255.0 * 255.0 / mse));
}

// Steps through 0, 0.01, 0.02 s and on while below `seconds`, taking at each step the last source
// picture started by then (within 1e-6 s of rounding); with source times 0 and 0.04, steps 0 to
// 0.03 take the first and 0.04 the second.
DecodedPictures heldPictures(const DecodedPictures& source, double seconds)
{
    DecodedPictures shown{source.width, source.height, source.samples, {}, {}};
    size_t at = 0;
    for (int i = 0; i * 0.01 < seconds; ++i) {
        const double t = i * 0.01;
        while (at + 1 < source.times.size() && source.times[at + 1] <= t + 1e-6) ++at;
        shown.times.push_back(t);
        shown.pictures.push_back(source.pictures[at]);
    }
    return shown;
}

// -copyts keeps the file's own times, and -fps_mode passthrough hands on every decoded picture
// with none doubled or dropped, so showinfo's lines match the raw pictures one for one.
DecodedPictures decodePictures(const std::string& file, int width, int height, PictureSamples samples)
{
    const bool colour = samples == PictureSamples::Colour;
    // showinfo reports each picture's time on the error output, beside the raw pictures.
    const std::string filter = "scale=" + std::to_string(width) + ":" + std::to_string(height) +
                               ":flags=area,format=" + (colour ? "yuv444p" : "gray") + ",showinfo";
    // One decoding thread for colour: FFmpeg's Theora decoder on frame threads may leave chroma
    // unwritten, and the reference must not share the fault it is to find.
    const ProcessResult r =
        runProcess("ffmpeg", {"-hide_banner", "-nostats", "-copyts", "-threads", colour ? "1" : "0", "-i", file, "-map",
                              "0:v:0", "-vf", filter, "-fps_mode", "passthrough", "-f", "rawvideo", "-"});
    if (r.exitCode != 0) throw std::runtime_error("ffmpeg cannot decode " + file + ": " + r.errors);
    DecodedPictures out;
    out.width = width;
    out.height = height;
    out.samples = samples;
    std::istringstream lines(r.errors);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" pts_time:");
        if (line.find("Parsed_showinfo") == std::string::npos || at == std::string::npos) continue;
        // A picture whose packet had no time (MPEG-PS and TS stamp only some) has none.
        const std::string time = line.substr(at + 10);
        // std::stod reads the leading number and ignores what follows it on the line.
        out.times.push_back(time.rfind("NOPTS", 0) == 0 ? std::numeric_limits<double>::quiet_NaN() : std::stod(time));
    }
    const size_t size = size_t(width) * size_t(height) * (colour ? 3 : 1);
    // E.g. 80×60 grey is 4800 bytes a picture, so ten times need exactly 48000 bytes.
    if (out.times.empty() || r.output.size() != size * out.times.size())
        throw std::runtime_error("unexpected ffmpeg output for " + file);
    // NaN never compares smaller, so untimed pictures never set the first time, and stay NaN after
    // the subtraction.
    double first = std::numeric_limits<double>::infinity();
    for (double time : out.times)
        if (time < first) first = time;
    for (size_t i = 0; i < out.times.size(); ++i) {
        out.times[i] -= first;
        out.pictures.emplace_back(r.output.begin() + std::ptrdiff_t(i * size),
                                  r.output.begin() + std::ptrdiff_t((i + 1) * size));
    }
    return out;
}

PictureMatch comparePictures(const DecodedPictures& source, const std::string& output, double beginSeconds)
{
    const DecodedPictures converted = decodePictures(output, source.width, source.height, source.samples);
    PictureMatch match;
    match.worstPsnr = kIdenticalPsnr;
    // For each output picture, the source picture whose time is nearest; on a tie the earlier one
    // stays.
    for (size_t i = 0; i < converted.times.size(); ++i) {
        const double at = beginSeconds + converted.times[i];
        size_t nearest = 0;
        for (size_t j = 1; j < source.times.size(); ++j)
            if (std::abs(source.times[j] - at) < std::abs(source.times[nearest] - at)) nearest = j;
        const double value = psnr(source.pictures[nearest], converted.pictures[i]);
        ++match.compared;
        if (value < match.worstPsnr) {
            match.worstPsnr = value;
            match.worstAt = converted.times[i];
        }
    }
    return match;
}

std::vector<size_t> misplacedPictures(const DecodedPictures& source, const DecodedPictures& output, double frameRate,
                                      double psnrFloor)
{
    // Times are printed to the microsecond.
    constexpr double kSlack = 1e-4;
    std::vector<size_t> misplaced;
    size_t shown = 0;
    for (size_t i = 0; i < output.pictures.size(); ++i) {
        // The middle of output picture i, e.g. picture 3 at 25/s is at 0.14 s.
        const double middle = (double(i) + 0.5) / frameRate;
        while (shown + 1 < source.times.size() && source.times[shown + 1] < middle - kSlack) ++shown;
        const double match = psnr(output.pictures[i], source.pictures[shown]);
        const bool nearerBefore = shown > 0 && psnr(output.pictures[i], source.pictures[shown - 1]) > match;
        const bool nearerAfter =
            shown + 1 < source.pictures.size() && psnr(output.pictures[i], source.pictures[shown + 1]) > match;
        // A neighbour with a strictly higher PSNR than the chosen one marks the picture as
        // misplaced, as does a match below the floor.
        if (match < psnrFloor || nearerBefore || nearerAfter) misplaced.push_back(i);
    }
    return misplaced;
}

PictureMatch compareShownPictures(const DecodedPictures& source, const std::string& output, double beginSeconds)
{
    // Times in the files are whole ticks of their time bases: a tick's error is no later picture.
    constexpr double kSlack = 0.001;
    const DecodedPictures converted = decodePictures(output, source.width, source.height);
    PictureMatch match;
    match.worstPsnr = kIdenticalPsnr;
    for (size_t i = 0; i < converted.times.size(); ++i) {
        const double at = beginSeconds + converted.times[i];
        size_t shown = 0;
        for (size_t j = 0; j < source.times.size(); ++j)
            if (source.times[j] <= at + kSlack && source.times[j] >= source.times[shown]) shown = j;
        double best = psnr(source.pictures[shown], converted.pictures[i]);
        if (i > 0) {
            // Where the source's pictures come further apart than the output's, the nearest one
            // may not have started yet: the one on screen stands too.
            double nearest = std::numeric_limits<double>::infinity();
            for (double t : source.times) nearest = std::min(nearest, std::abs(t - at));
            // Every source picture within kSlack of the nearest distance competes, so halfway both
            // neighbours count: source times 0 and 0.1 against an output at 0.05 are both 0.05
            // away, and the higher PSNR is kept.
            for (size_t j = 0; j < source.times.size(); ++j)
                if (std::abs(source.times[j] - at) <= nearest + kSlack)
                    best = std::max(best, psnr(source.pictures[j], converted.pictures[i]));
        }
        ++match.compared;
        if (best < match.worstPsnr) {
            match.worstPsnr = best;
            match.worstAt = converted.times[i];
        }
    }
    return match;
}

BoxedPicture findBoxedPicture(int width, int height, const std::function<int(int x, int y)>& sample, int dark,
                              int light)
{
    BoxedPicture box;
    // E.g. dark 16 and light 235 give a threshold of 125.
    const int middle = (dark + light) / 2;
    for (int x = 0; x < width; ++x)
        if (sample(x, height / 2) > middle) {
            if (box.left < 0) box.left = x;
            box.right = x;
        }
    for (int y = 0; y < height; ++y)
        if (sample(width / 2, y) > middle) {
            if (box.top < 0) box.top = y;
            box.bottom = y;
        }
    // Scans every pixel in rows, so firstFault is the topmost, then leftmost; with no light found
    // the rectangle stays at -1, nothing is inside, and every pixel is judged as outside.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int value = sample(x, y);
            const bool inside = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            const bool fault = inside ? value < light : value > dark;
            if (!fault) continue;
            ++(inside ? box.dimInside : box.strayOutside);
            if (box.firstFault.empty())
                box.firstFault = "(" + std::to_string(x) + ", " + std::to_string(y) + ") = " + std::to_string(value);
        }
    return box;
}

}  // namespace testsupport
