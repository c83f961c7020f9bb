/*
 * Logs every launch, failing ones included, and reports failure only for programs listed in
 * failing.
 */
#include "platform/shell/fake/FakeProcessLauncher.h"

namespace qorvel::shell {

bool FakeProcessLauncher::startDetached(const std::string& program, const std::vector<std::string>& arguments,
                                        const std::string& workingFolder)
{
    launches.push_back({program, arguments, workingFolder});
    return !failing.contains(program);
}

}  // namespace qorvel::shell
