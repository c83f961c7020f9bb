#pragma once

#include "platform/shell/HelpLauncher.h"

#include <mutex>
#include <set>

namespace qorvel::shell {

// Children through posix_spawn. A child stays unreaped until it is ended here or found to have
// finished, so its process id cannot be handed to another process while we still hold it.
class LinuxHelpLauncher : public HelpLauncher {
public:
    int startChild(const std::string& program, const std::vector<std::string>& arguments) override;
    bool endChild(int id) override;
    bool isRunning(int id) override;

private:
    // Collects the children that have finished on their own.
    void reapFinished();

    std::mutex mutex_;
    std::set<int> children_;
};

}  // namespace qorvel::shell
