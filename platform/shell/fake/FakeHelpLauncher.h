#pragma once

#include "platform/shell/HelpLauncher.h"

#include <set>
#include <string>
#include <vector>

namespace qorvel::shell {

// Pretends to start children: each start gets the next id from 1000 and runs until ended;
// programs in `failing` do not start.
class FakeHelpLauncher : public HelpLauncher {
public:
    struct Start {
        int id;
        std::string program;
        std::vector<std::string> arguments;
        bool operator==(const Start&) const = default;
    };

    int startChild(const std::string& program, const std::vector<std::string>& arguments) override;
    bool endChild(int id) override;
    bool isRunning(int id) override;

    std::vector<Start> starts;
    std::vector<int> ended;  // every id endChild was asked for that was ours
    std::set<int> running;
    std::set<std::string> failing;
    int nextId = 1000;
};

}  // namespace qorvel::shell
