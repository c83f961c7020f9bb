#pragma once

#include <filesystem>

namespace testsupport {

// A copy of `source` (remuxed, nothing re-encoded) whose container marks one more picture as a
// sync sample: the first picture of `pictureType` ('P', or 'I' for an I picture the encoder
// did not mark) at or after `atSeconds`, which is no clean place to start decoding. Made once
// per build beside the generated clips; `markedAt` receives the marked picture's time in s.
// Throws std::runtime_error when no such picture exists or the copy cannot be written.
std::filesystem::path withFalseSyncSample(const std::filesystem::path& source, char pictureType, double atSeconds,
                                          double* markedAt = nullptr);

}  // namespace testsupport
