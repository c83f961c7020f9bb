#pragma once

#include <string>
#include <vector>

namespace qorvel::shell {

// Starts other programs without waiting for them. Arguments reach the program exactly as given:
// there is never a shell in between to reinterpret them.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // `program` is a path or a name looked up on PATH; an empty `workingFolder` keeps ours.
    // False when the program could not be started.
    virtual bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& workingFolder) = 0;

    static ProcessLauncher& platformDefault();
};

}  // namespace qorvel::shell
