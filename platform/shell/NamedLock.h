#pragma once

#include <memory>
#include <string>

namespace qorvel::shell {

// A named lock between processes of the same user: an flock on a file named after the lock in
// $XDG_RUNTIME_DIR (else the temporary folder). Markers that only say "a program of ours runs"
// take it shared, so any number of processes may hold them; a lock that must be one process's
// alone takes it exclusive. The lock goes with the object or with the process.
class NamedLock {
public:
    enum class Mode { Shared, Exclusive };

    // Takes the lock without waiting. Null when another process holds it in a way that excludes
    // `mode`, or when the lock file cannot be opened (for instance one made by another user):
    // both count as "held elsewhere".
    static std::unique_ptr<NamedLock> tryAcquire(const std::string& name, Mode mode);
    // The folder that holds the lock files, with a trailing "/".
    static std::string folder();
    // The lock file of `name`; characters other than letters, digits, '-', '_' and '.' become '_'.
    static std::string pathOf(const std::string& name);

    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    const std::string& path() const { return path_; }

private:
    NamedLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::string path_;
};

}  // namespace qorvel::shell
