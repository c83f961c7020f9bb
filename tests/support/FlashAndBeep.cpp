/*
 * Builds ffmpeg lavfi inputs for a clip whose picture flashes white and whose sound beeps at the
 * start of each flash period, then measures both events back from a file. Flash onsets come from
 * ffprobe's per-frame mean luma, and beep onsets from ffmpeg's mono 16-bit PCM at kAnalysisRate.
 * expectSameTimes checks the two time lists against each other in both directions, so a missing
 * event and an added event each fail their own expectation.
 */
#include "tests/support/FlashAndBeep.h"

#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace testsupport {

namespace {

// Beeps are decoded at this rate, so a sample's time is its index divided by it: sample 4000 is at
// 0.5 s.
constexpr int kAnalysisRate = 8000;

}  // namespace

std::vector<std::string> flashAndBeepInputs(const std::string& background, int sampleRate, double tone)
{
    // int() drops any fraction, so the period 2.0 becomes "2" in the expressions.
    const std::string period = std::to_string(int(kFlashPeriod));
    // The two together never clip.
    const std::string under = tone > 0.0 ? std::to_string(tone) + "*sin(2*PI*440*t)+" : "";
    // Without an under tone the beep is full scale; with tone 0.15 it is 0.85, so the sum peaks at
    // 1.
    const std::string beep = tone > 0.0 ? std::to_string(1.0 - tone) + "*sin(2*PI*1000*t)" : "sin(2*PI*1000*t)";
    // The flash lasts 0.04 s, one frame at 25 fps, and the beep lasts 0.1 s; commas inside the
    // expressions are escaped as \, so lavfi does not split them as filter separators.
    return {"-f",
            "lavfi",
            "-i",
            background + ",drawbox=c=white:t=fill:enable='lt(mod(t\\," + period + ")\\,0.04)'",
            "-f",
            "lavfi",
            "-i",
            "aevalsrc='" + under + "if(lt(mod(t\\," + period + ")\\,0.1)\\," + beep +
                "\\,0)':s=" + std::to_string(sampleRate)};
}

std::vector<double> flashTimes(const std::string& file, double litAbove)
{
    // csv=p=0 prints each frame as "time,YAVG", and any line without a comma is skipped below.
    auto r =
        runProcess("ffprobe", {"-v", "error", "-f", "lavfi", "-i", "movie=" + file + ",signalstats", "-show_entries",
                               "frame=best_effort_timestamp_time:frame_tags=lavfi.signalstats.YAVG", "-of", "csv=p=0"});
    std::vector<double> out;
    bool lit = false;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        const auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        // Only a dark-to-lit change records a time, so a flash lit over several frames counts
        // once: YAVG 16, 235, 235 gives one time.
        const bool on = std::stod(line.substr(comma + 1)) > litAbove;
        if (on && !lit) out.push_back(std::stod(line.substr(0, comma)));
        lit = on;
    }
    return out;
}

std::vector<double> beepTimes(const std::string& file, bool underTone)
{
    // Two passes at 700 Hz keep a seventh of a 440 Hz tone and four fifths of the beep.
    const std::string filters =
        std::string(underTone ? "highpass=f=700,highpass=f=700," : "") + "aresample=async=1:first_pts=0";
    auto r = runProcess("ffmpeg", {"-v", "error", "-copyts", "-i", file, "-map", "0:a", "-af", filters, "-ac", "1",
                                   "-ar", std::to_string(kAnalysisRate), "-f", "s16le", "-"});
    std::vector<double> out;
    const size_t count = r.output.size() / 2;
    int64_t lastLoud = -kAnalysisRate;
    for (size_t i = 0; i < count; ++i) {
        // Each sample is two little-endian bytes of signed 16-bit PCM.
        const int16_t v = int16_t(uint8_t(r.output[2 * i]) | uint8_t(r.output[2 * i + 1]) << 8);
        if (std::abs(int(v)) < 3000) continue;
        // A loud sample starts a new beep only when more than half a second has passed since the
        // last loud one. lastLoud starts at minus one second, so a beep at sample 0 still counts
        // (0 - (-8000) > 4000).
        if (int64_t(i) - lastLoud > kAnalysisRate / 2) out.push_back(double(i) / kAnalysisRate);
        lastLoud = int64_t(i);
    }
    return out;
}

void expectSameTimes(const std::vector<double>& source, const std::vector<double>& output, double shift,
                     double tolerance, const char* what)
{
    auto near = [&](const std::vector<double>& times, double at) {
        return std::any_of(times.begin(), times.end(), [&](double t) { return std::abs(t - at) <= tolerance; });
    };
    // Finds missing events: with shift 1, a source flash at 2.0 s needs an output flash within
    // tolerance of 1.0 s.
    for (double t : source) EXPECT_TRUE(near(output, t - shift)) << "no " << what << " at " << t - shift << " s";
    // Finds added events: each output time, shifted back, must lie near some source time.
    for (double t : output) EXPECT_TRUE(near(source, t + shift)) << "a " << what << " at " << t << " s";
}

}  // namespace testsupport
