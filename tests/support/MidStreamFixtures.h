#pragma once

// Files kept from a stream's middle, as a recorder that joins a broadcast late or a download
// resumed from a later segment leaves them: the file's head, then its clusters or fragments from
// a chosen time on, their times running on from the stream's start.

#include <string>

namespace testsupport {

// A Matroska file kept from a stream's middle: its head (everything before the first Cluster) and the
// Clusters from the first that starts at or after `seconds` and whose first video block is no key frame.
std::string matroskaFromCluster(const std::string& bytes, double seconds);
// A fragmented MP4 kept from a stream's middle: its ftyp and moov, then its fragments (moof + mdat)
// from the first that starts at or after `seconds`.
std::string mp4FromFragment(const std::string& bytes, double seconds);

}  // namespace testsupport
