#pragma once

// Files kept from a stream's middle, as a recorder that joins a broadcast late or a download
// resumed from a later segment leaves them: the file's head, then its clusters or fragments from
// a chosen time on, their times running on from the stream's start.

#include <filesystem>
#include <string>

namespace testsupport {

// A Matroska file kept from a stream's middle: its head (everything before the first Cluster) and the
// Clusters from the first that starts at or after `seconds` and whose first video block is no key frame.
std::string matroskaFromCluster(const std::string& bytes, double seconds);
// A fragmented MP4 kept from a stream's middle: its ftyp and moov, then its fragments (moof + mdat)
// from the first that starts at or after `seconds`.
std::string mp4FromFragment(const std::string& bytes, double seconds);

// The streams such files are kept from, made once per build: 60 s of a fragmented MP4 in
// fragments of 1 s, a key frame every 2 s, under a steady tone; 30 s of a dimmed picture with a
// flash and a beep together every 2 s, written to a pipe as a live recorder writes it (no index),
// in clusters of the muxer's choice or (`secondClusters`) of 1 s, by x264's fastest preset or
// (`bFrames`) by one with its default three B-frames.
std::filesystem::path fragmentedMp4ToKeep();
std::filesystem::path pipedMatroskaToKeep(bool secondClusters, bool bFrames = false);

}  // namespace testsupport
