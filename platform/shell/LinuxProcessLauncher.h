/*
 * The Linux process launcher, the one ProcessLauncher::platformDefault hands out.
 */
#pragma once

#include "platform/shell/ProcessLauncher.h"

namespace qorvel::shell {

class LinuxProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder) override;
};

}  // namespace qorvel::shell
