/*
 * Runs the built qcconv through runProcess with fixed small-MP4 options, plus `extra`. It returns
 * the output path on exit code 0; otherwise it records a non-fatal gtest failure carrying qcconv's
 * output and errors.
 */
#include "tests/support/SmallConversion.h"

#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace fs = std::filesystem;

std::string convertToSmallMp4(const fs::path& source, const fs::path& dir, bool oneThread,
                              const std::vector<std::string>& extra)
{
    const std::string out = (dir / "out.mp4").string();
    std::vector<std::string> args = {"--source", source.string(), "--dest",     out,   "--container", "mp4",
                                     "--size",   "160x120",       "--vbitrate", "300", "--audio",     "aac"};
    if (!oneThread) {
        fs::create_directory(dir / "temp");
        // Two threads get their own temp folder, passed with a trailing slash.
        args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    const ProcessResult run = runProcess(builtProgram("qcconv"), args);
    if (run.exitCode == 0) return out;
    ADD_FAILURE() << "qcconv ended with " << run.exitCode << ": " << run.output << run.errors;
    // ADD_FAILURE does not stop the test, so callers must check for the empty path.
    return {};
}

}  // namespace testsupport
