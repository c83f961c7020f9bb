#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A clip for measuring sync: every kFlashPeriod seconds from 0 the picture turns white for one
// frame and a 1 kHz tone sounds for 0.1 s. ffmpeg's input options for it, over `background`, a
// dark lavfi video source at 25 frames per second. With a `tone` level (0..1), a 440 Hz tone
// that quiet sounds throughout under the beeps, so holes in the sound show (toneCourse).
constexpr double kFlashPeriod = 2.0;
std::vector<std::string> flashAndBeepInputs(const std::string& background, int sampleRate, double tone = 0.0);

// Times (s) at which the picture turns white: its mean brightness rises above `litAbove` (a
// bright background, such as testsrc2's at 125, needs a higher line than a dark one).
std::vector<double> flashTimes(const std::string& file, double litAbove = 100.0);

// Times (s) at which a beep starts, on the file's own clock (sound stamped before 0 is dropped,
// as players drop it). `underTone`: a tone well below 1 kHz sounds throughout under the beeps,
// loud enough to pass for one (a broadcast's 440 Hz at 0.15), and is filtered out first.
std::vector<double> beepTimes(const std::string& file, bool underTone = false);

// Expects the source's times of flashes or beeps (`what`), `shift` earlier, to be the output's,
// within `tolerance` (s) either way: none missing, none added.
void expectSameTimes(const std::vector<double>& source, const std::vector<double>& output, double shift,
                     double tolerance, const char* what);

}  // namespace testsupport
