#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The sound of a file that carries one continuous tone, as heard: where the tone starts and
// ends (s, on the file's own clock) and every stretch of silence inside it longer than a few
// milliseconds. A beep's time cannot show a hole of 20 ms; this does.
struct ToneHole {
    double at = 0.0;  // s
    double ms = 0.0;
};
struct ToneCourse {
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    std::vector<ToneHole> holes;
};
ToneCourse toneCourse(const std::string& file);

}  // namespace testsupport
