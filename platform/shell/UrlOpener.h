#pragma once

#include <string>

namespace qorvel::shell {

// Opens `url` in `browser` (a program path or a name on PATH, started with the address as its
// only argument). When `browser` is empty, names no program or does not start, the desktop's
// opener gets the address instead. An address that begins with "-" is refused, since a program would read it
// as an option. Launches through the current ProcessLauncher; true when something started.
bool openUrl(const std::string& url, const std::string& browser);

// The desktop's opener (xdg-open) for a file or an address; the same refusal as above.
bool openWithDesktop(const std::string& target);

// `program` as something that can be started: an executable file, or a name found on PATH.
bool isStartable(const std::string& program);

}  // namespace qorvel::shell
