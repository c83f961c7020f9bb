#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qorvel::shell {
class NamedLock;
}

// What the program's entry point reads from its arguments before any window exists.
struct StartArguments {
    bool restart = false;        // wait for the previous instance to end first
    bool afterShutdown = false;  // only the report window of the last run
    int iconDeviceMode = -1;     // the edition whose icon the application shows; -1 the default icon
};

// Scans every argument, the program path at index 0 included. Each argument counts for the
// first of "-restart", "-aftershutdown" and the edition options that it contains; the last
// edition option found picks the icon.
StartArguments ScanStartArguments(const std::vector<std::string>& arguments);

inline constexpr const char* kFamilyMarkerName = "DIRAVURARAZ";
inline constexpr const char* kRestartLockName = "QORVELRESTART-40F3EEDB-4258-41aa-B827-AC1B31AE40FD";

// Tries to take the restart lock until `timeout` has passed, sleeping `pause` between tries.
// The lock while it is held by this process; null when the previous instance kept it too long.
// `tryLock` and `sleep` are the platform's unless a test gives its own.
std::unique_ptr<qorvel::shell::NamedLock> WaitForRestartLock(
    std::chrono::milliseconds timeout, std::chrono::milliseconds pause,
    std::function<std::unique_ptr<qorvel::shell::NamedLock>()> tryLock = {},
    std::function<void(std::chrono::milliseconds)> sleep = {},
    std::function<std::chrono::steady_clock::time_point()> now = {});
