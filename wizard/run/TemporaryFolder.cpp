#include "wizard/run/TemporaryFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace temporaryfolder {

namespace {

constexpr std::string_view kPrefix = "QorvelTemp";
constexpr std::size_t kSuffixLength = 6;  // what mkdtemp puts in place of "XXXXXX"

// The id of the process that made a folder named `name`; none for a name Create does not give.
std::optional<pid_t> OwnerOf(std::string_view name)
{
    if (!name.starts_with(kPrefix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || name.size() - dash - 1 != kSuffixLength) return std::nullopt;
    for (char c : name.substr(dash + 1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    const std::string_view digits = name.substr(0, dash);
    long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '0' || pid <= 0 ||
        pid > INT_MAX)
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

// A process of another user, which we may not signal, counts as running.
bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

std::string Create(const std::string& base)
{
    std::string pattern = base;
    if (pattern.empty()) return {};
    if (pattern.back() != '/') pattern += '/';
    // The process id in the name tells a later start whether the folder's owner still runs.
    pattern += std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the folder with mode 0700 under a name nobody could have prepared.
    if (!mkdtemp(buffer.data())) return {};
    return std::string(buffer.data()) + "/";
}

void Remove(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = fs::path(folder).lexically_normal();
    const fs::path clean = path.has_filename() ? path : path.parent_path();
    if (!fs::is_directory(fs::symlink_status(clean, error))) return;
    // remove_all deletes links themselves, never what they point at.
    fs::remove_all(clean, error);
}

int RemoveAbandoned(const std::string& base)
{
    if (base.empty()) return 0;
    const int folder = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 0;
    std::vector<std::string> abandoned;
    if (DIR* entries = ::fdopendir(::dup(folder))) {
        while (const dirent* entry = ::readdir(entries)) {
            const auto owner = OwnerOf(entry->d_name);
            if (!owner || *owner == ::getpid()) continue;
            struct stat info {};
            if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || Running(*owner)) continue;
            abandoned.emplace_back(entry->d_name);
        }
        ::closedir(entries);
    }
    ::close(folder);
    const std::string prefix = base.back() == '/' ? base : base + '/';
    for (const std::string& name : abandoned) Remove(prefix + name);
    return static_cast<int>(abandoned.size());
}

}  // namespace temporaryfolder
