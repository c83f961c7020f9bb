#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs a program with an argument list (no shell) and collects what it printed.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args);

// ffprobe's answer for one stream entry or format entry, e.g. probeValue(f, "v:0", "codec_name").
// An empty stream selects the format section ("format_name", "duration").
std::string probeValue(const std::string& file, const std::string& stream, const std::string& entry);
// The same read as a number (ffprobe's "N/A" throws).
double probeNumber(const std::string& file, const std::string& stream, const std::string& entry);
// Where the last packet of `stream` ("a:0"; empty: of any stream) ends, on the file's clock: a file
// written to a pipe states no length, and a stream copy cuts its sound shorter than its pictures.
double packetsEnd(const std::string& file, const std::string& stream = {});

// Decodes the whole file with ffmpeg; returns ffmpeg's error output (empty when clean).
std::string decodeErrors(const std::string& file);

// The number of video frames, counted by decoding.
long countVideoFrames(const std::string& file);

// Bytes this process has read through read calls so far (cached or not).
int64_t bytesReadByProcess();

// Path of a built program in the build's bin/ folder.
std::string builtProgram(const std::string& name);

}  // namespace testsupport
