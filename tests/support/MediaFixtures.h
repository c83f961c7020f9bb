#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The font the fixtures draw their frame numbers with.
constexpr const char* kFixtureFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A short generated clip: testsrc2 with the frame number drawn on it, and a sine tone.
struct ClipSpec {
    int width = 320;
    int height = 240;
    std::string frameRate = "25";  // as ffmpeg takes it: "25", "30000/1001"
    double seconds = 2.0;
    std::string videoCodec = "mpeg4";  // an ffmpeg encoder name; empty for no video
    std::string audioCodec = "aac";    // empty for no audio
    int sampleRate = 44100;
    int channels = 2;
    std::string container = "mp4";       // the file's extension; ffmpeg picks the muxer from it
    std::vector<std::string> extraArgs;  // further output options, e.g. {"-g", "12"}
};

// Makes the clip once per build (the tests of one run share it) and returns its path. Throws
// std::runtime_error with ffmpeg's message when the clip cannot be made.
std::filesystem::path makeClip(const ClipSpec& spec);

// `source` copied stream by stream from `at` s for `seconds` s into Matroska with its pre-roll
// (the pictures and sound from the key frame before `at` on) kept before time 0, as
// `ffmpeg -ss AT -i SOURCE -c copy -t SECONDS -avoid_negative_ts disabled` cuts it. Made once per
// build, beside the source.
std::filesystem::path preRollCut(const std::filesystem::path& source, double at, double seconds);

// A copy of `source` cut to `fraction` of its size, in `folder`: a damaged file.
std::filesystem::path truncatedCopy(const std::filesystem::path& source, const std::filesystem::path& folder,
                                    double fraction);

// The shared folder for generated media of this build.
std::filesystem::path testMediaDir();

// Runs ffmpeg with `args` to make `target` unless it exists, atomically (tests run in
// parallel processes). Throws std::runtime_error on failure.
void makeOnce(const std::filesystem::path& target, const std::vector<std::string>& ffmpegArgs);
// As makeOnce, but ffmpeg writes to a pipe, as a live recorder writes (`ffmpegArgs` name the
// format with -f): a muxer that cannot go back leaves out what it would write last at the start.
void makeOnceThroughPipe(const std::filesystem::path& target, const std::vector<std::string>& ffmpegArgs);
// `bytes` (made of another fixture's) as the file `target`, unless it is there already: made once
// per build, as the tests of one run share it. Returns `target`.
std::filesystem::path writeOnce(const std::filesystem::path& target, const std::string& bytes);

}  // namespace testsupport
