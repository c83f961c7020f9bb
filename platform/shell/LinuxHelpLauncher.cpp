/*
 * Spawns the help viewer and keeps the process ids of its children in a mutex-guarded set until
 * they are collected. startChild and isRunning first collect children that have finished, so the
 * set holds only unreaped ids. endChild takes an id out of the set, sends SIGTERM, waits up to 1.5
 * seconds, then sends SIGKILL and waits once more.
 */
#include "platform/shell/LinuxHelpLauncher.h"

#include <cerrno>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace qorvel::shell {

namespace {

constexpr auto kGraceAfterTerm = std::chrono::milliseconds(1500);
constexpr auto kPollStep = std::chrono::milliseconds(10);

// Waits for `pid` to end, at most `limit`; true when it was collected.
bool collectWithin(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        // Any error other than EINTR also ends the wait as collected, so that SIGKILL is not sent
        // to an id that is no longer our child.
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Polled every 10 ms; a 1500 ms limit allows about 150 checks.
        std::this_thread::sleep_for(kPollStep);
    }
}

}  // namespace

HelpLauncher& HelpLauncher::platformDefault()
{
    static LinuxHelpLauncher launcher;
    return launcher;
}

int LinuxHelpLauncher::startChild(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty()) return -1;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    // argv[0] is the program as given, and the list ends with the null that exec requires.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The viewer starts with no signal blocked and default handlers, whatever ours are.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // The p variant searches PATH when `program` has no slash.
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0 || pid <= 0) return -1;

    std::lock_guard lock(mutex_);
    // Finished children are collected here as well, so the set does not keep growing across many
    // starts.
    reapFinished();
    children_.insert(pid);
    return pid;
}

bool LinuxHelpLauncher::endChild(int id)
{
    std::lock_guard lock(mutex_);
    auto it = children_.find(id);
    if (it == children_.end()) return false;
    // Erased before signalling, so the id is forgotten even when the process outlasts both waits.
    children_.erase(it);
    // Still unreaped, so the id is certainly our child, running or a zombie.
    ::kill(id, SIGTERM);
    if (!collectWithin(id, kGraceAfterTerm)) {
        ::kill(id, SIGKILL);
        collectWithin(id, kGraceAfterTerm);
    }
    return true;
}

bool LinuxHelpLauncher::isRunning(int id)
{
    std::lock_guard lock(mutex_);
    reapFinished();
    return children_.contains(id);
}

void LinuxHelpLauncher::reapFinished()
{
    for (auto it = children_.begin(); it != children_.end();) {
        pid_t r = ::waitpid(*it, nullptr, WNOHANG);
        // ECHILD means the id is no longer our child, so it is dropped as well.
        if (r == *it || (r < 0 && errno == ECHILD)) it = children_.erase(it);
        else ++it;
    }
}

}  // namespace qorvel::shell
