/*
 * Simulates child processes with ids counting up from nextId. An empty or failing program returns
 * -1 and is not recorded, and endChild succeeds only once per running id.
 */
#include "platform/shell/fake/FakeHelpLauncher.h"

namespace qorvel::shell {

int FakeHelpLauncher::startChild(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty() || failing.contains(program)) return -1;
    int id = nextId++;
    starts.push_back({id, program, arguments});
    running.insert(id);
    return id;
}

bool FakeHelpLauncher::endChild(int id)
{
    if (!running.erase(id)) return false;
    ended.push_back(id);
    return true;
}

bool FakeHelpLauncher::isRunning(int id) { return running.contains(id); }

}  // namespace qorvel::shell
