#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Converts `source` with qcconv to `dir`/out.mp4, 160x120 pictures at 300 kbit/s with AAC sound,
// on one thread or with two encoders in parallel, `extra` options added: the path of the output,
// or empty after a failed run, reported as the test's failure with qcconv's messages.
std::string convertToSmallMp4(const std::filesystem::path& source, const std::filesystem::path& dir, bool oneThread,
                              const std::vector<std::string>& extra = {});

}  // namespace testsupport
