#include "tests/support/ToneHoles.h"

#include "tests/support/Process.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace testsupport {

namespace {

constexpr int kHoleAnalysisRate = 16000;
// A 440 Hz tone passes through this level in a fraction of a millisecond; a hole stays under it.
constexpr int kQuiet = 200;
constexpr double kShortestHoleMs = 4.0;

}  // namespace

ToneCourse toneCourse(const std::string& file)
{
    // On the file's own clock: sound stamped late starts after silence, as a player plays it.
    auto r = runProcess(
        "ffmpeg", {"-v", "error", "-copyts", "-i", file, "-map", "0:a", "-af", "aresample=async=1:first_pts=0", "-ac",
                   "1", "-ar", std::to_string(kHoleAnalysisRate), "-f", "s16le", "-"});
    const size_t count = r.output.size() / 2;
    auto level = [&](size_t i) {
        return std::abs(int(int16_t(uint8_t(r.output[2 * i]) | uint8_t(r.output[2 * i + 1]) << 8)));
    };
    ToneCourse course;
    size_t first = 0, last = count;
    while (first < count && level(first) <= kQuiet) ++first;
    while (last > first && level(last - 1) <= kQuiet) --last;
    course.startSeconds = double(first) / kHoleAnalysisRate;
    course.endSeconds = double(last) / kHoleAnalysisRate;
    size_t quietFrom = first;
    for (size_t i = first; i < last; ++i) {
        if (level(i) <= kQuiet) continue;
        const double ms = double(i - quietFrom) * 1000.0 / kHoleAnalysisRate;
        if (ms >= kShortestHoleMs) course.holes.push_back({double(quietFrom) / kHoleAnalysisRate, ms});
        quietFrom = i + 1;
    }
    return course;
}

}  // namespace testsupport
