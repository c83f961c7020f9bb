#pragma once

#include "platform/shell/ProcessLauncher.h"

#include <set>
#include <string>
#include <vector>

namespace qorvel::shell {

// Records every start instead of starting anything; programs in `failing` report failure.
class FakeProcessLauncher : public ProcessLauncher {
public:
    struct Launch {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingFolder;
        bool operator==(const Launch&) const = default;
    };

    bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder) override;

    std::vector<Launch> launches;
    std::set<std::string> failing;
};

}  // namespace qorvel::shell
