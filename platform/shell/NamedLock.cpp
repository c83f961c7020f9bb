#include "platform/shell/NamedLock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qorvel::shell {

std::string NamedLock::folder()
{
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string path = value;
            if (path.back() != '/') path += '/';
            return path;
        }
    }
    return "/tmp/";
}

std::string NamedLock::pathOf(const std::string& name)
{
    std::string safe = name;
    for (char& c : safe) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) c = '_';
    }
    if (safe.empty() || safe[0] == '.') safe.insert(safe.begin(), '_');
    return folder() + safe + ".lock";
}

std::unique_ptr<NamedLock> NamedLock::tryAcquire(const std::string& name, Mode mode)
{
    std::string path = pathOf(name);
    // No links followed: in a shared temporary folder another user could plant one.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<NamedLock>(new NamedLock(fd, std::move(path)));
}

NamedLock::~NamedLock()
{
    // The file stays: removing it would let two processes lock two different files of one name.
    ::close(fd_);
}

}  // namespace qorvel::shell
