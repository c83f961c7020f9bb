#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// How long the pictures of every clip below last (s).
constexpr int kSoundEndingEarlySeconds = 90;

// A Matroska file as ffmpeg writes it (its length stated, an index of its pictures after its
// clusters) of kSoundEndingEarlySeconds of 320x240 H.264 at a steady 2 Mbit/s with a key frame
// every second, whose AAC sound (a quiet tone throughout under the beeps of flashAndBeepInputs)
// ends `secondsEarly` before its pictures, as a copy with its sound cut short leaves it. Made once
// per build from one whole clip.
std::filesystem::path matroskaWithSoundEndingEarly(int secondsEarly);

// Where the sound of `file` ends (ms), from the time its first picture starts, as its packets
// say.
double soundEndMs(const std::filesystem::path& file);
// Where the packets of `stream` ("v:0", "a:0") end (ms), from the time the first picture starts.
double packetsEndMs(const std::filesystem::path& file, const std::string& stream);

}  // namespace testsupport
