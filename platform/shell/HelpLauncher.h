#pragma once

#include <string>
#include <vector>

namespace qorvel::shell {

// Starts the help viewer as a child of this process and ends it again. Only children this
// launcher started can be ended through it: an id it does not know, or one whose process has
// already been collected, is ignored, so a stale id never reaches another program.
class HelpLauncher {
public:
    virtual ~HelpLauncher() = default;

    // Starts `program` (a path or a name on PATH) with `arguments` exactly as given, without
    // waiting for it. The child's process id (above 0), or -1 when it could not be started.
    virtual int startChild(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Ends the child `id` when it is one of ours and still runs. True when it was ours.
    virtual bool endChild(int id) = 0;
    // True while the child `id` of ours has not ended.
    virtual bool isRunning(int id) = 0;

    static HelpLauncher& platformDefault();
};

}  // namespace qorvel::shell
