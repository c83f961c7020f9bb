/*
 * Reads the entry point's start flags from the raw arguments and waits for the restart lock.
 * WaitForRestartLock polls a try-lock until it succeeds or the timeout passes. The try-lock, sleep
 * and clock can all be passed in, so a test can drive it without real waiting.
 */
#include "wizard/StartArguments.h"

#include "platform/shell/NamedLock.h"
#include "wizard/Editions.h"

#include <thread>

StartArguments ScanStartArguments(const std::vector<std::string>& arguments)
{
    StartArguments result;
    // Index 0 is scanned too. "-restart" is tested first, so an argument containing both
    // "-restart" and "-aftershutdown" only sets restart.
    for (const std::string& argument : arguments) {
        if (argument.find("-restart") != std::string::npos) {
            result.restart = true;
        } else if (argument.find("-aftershutdown") != std::string::npos) {
            result.afterShutdown = true;
        } else if (const Edition* edition = EditionInArgument(argument)) {
            result.iconDeviceMode = edition->deviceMode;
        }
    }
    return result;
}

std::unique_ptr<qorvel::shell::NamedLock> WaitForRestartLock(
    std::chrono::milliseconds timeout, std::chrono::milliseconds pause,
    std::function<std::unique_ptr<qorvel::shell::NamedLock>()> tryLock,
    std::function<void(std::chrono::milliseconds)> sleep, std::function<std::chrono::steady_clock::time_point()> now)
{
    using qorvel::shell::NamedLock;
    // An empty function is replaced by the platform's: an exclusive try of the restart lock, a
    // real sleep and the steady clock.
    if (!tryLock) tryLock = [] { return NamedLock::tryAcquire(kRestartLockName, NamedLock::Mode::Exclusive); };
    if (!sleep) sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    if (!now) now = [] { return std::chrono::steady_clock::now(); };
    const auto start = now();
    // The clock is read before each try, so a zero timeout makes no try at all. With a 1000 ms
    // timeout and a 100 ms pause there are about ten tries, and even the last failed try is
    // followed by a sleep.
    while (now() - start < timeout) {
        if (auto lock = tryLock()) return lock;
        sleep(pause);
    }
    return nullptr;
}
