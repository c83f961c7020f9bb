#pragma once

// Recordings whose container states no rate for their picture, and whose length leaves none to
// share out either, as browsers, screen recorders and recorders stopped abruptly leave them; and
// the rate a stream's packets hold, whatever its container says.

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct LiveRecording {
    std::string name;
    std::filesystem::path path;
};

// Made once per build, 8 s of 640x360 at 30 fps with a tone each: a WebM of VP8 at 1 Mbit/s
// and Opus, and a Matroska of H.264 and AAC, both written to a pipe as a live recorder writes
// them, and that Matroska cut at 70 % of its bytes, as a recorder stopped abruptly leaves it.
std::vector<LiveRecording> liveRecordings();

// Recordings written to a pipe that open quietly, as screen and browser recorders' often do,
// made once per build, 8 s of 640x360 at 30 fps in groups of 2 s: a Matroska of H.264 and AAC
// opening on 4 s of a still picture, and a WebM of VP9 and Opus opening on 4 s of black and
// silence; then pictures that change every frame and a tone. Their first seconds hold a
// fraction of their rates.
std::vector<LiveRecording> quietOpenings();

// The streams of `file` copied into an MP4 beside it, made once: a container that states their
// rates.
std::filesystem::path copiedIntoMp4(const std::filesystem::path& file);

// A Matroska written to a pipe whose picture has too few frames to tell a rate: 8 pictures of
// `size` ("640x360") over `seconds`, with a tone in stereo. Made once per build.
std::filesystem::path liveSlideshow(const std::string& size = "640x360", int seconds = 8);

// The bits of the first picture (`video`) or sound stream's packets, all of them, over the time
// from its first packet to where its last one ends; -1 where that cannot be read.
double packetsOwnRate(const std::filesystem::path& file, bool video);

}  // namespace testsupport
