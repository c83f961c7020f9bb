/*
 * Stores each hive as a text file in one folder and runs every call as a whole load, edit and
 * save. Reads take a shared flock and parse the file; changes take an exclusive flock, apply a
 * change to the parsed HiveData and write it back through a temporary file and rename. First the
 * folder must pass isTrusted, otherwise reads see an empty hive and changes fail.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/registry/HiveData.h"

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace qorvel::registry {

namespace fs = std::filesystem;

// These names form the file names, such as HKEY_CURRENT_USER.reg and HKEY_CURRENT_USER.lock.
const char* hiveName(Hive hive)
{
    switch (hive) {
        case Hive::CurrentUser: return "HKEY_CURRENT_USER";
        case Hive::LocalMachine: return "HKEY_LOCAL_MACHINE";
        case Hive::ClassesRoot: return "HKEY_CLASSES_ROOT";
    }
    return "HKEY_UNKNOWN";
}

namespace {

// Holds flock on the hive's lock file. The data file itself is replaced by rename, so the
// lock must live on a file that is never replaced.
class HiveLock {
public:
    HiveLock(const fs::path& path, bool exclusive)
    {
        // O_NOFOLLOW refuses a symbolic link at the lock path; flock is retried when a signal
        // interrupts the wait.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
            }
        }
    }
    ~HiveLock()
    {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    bool locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

HiveData loadHive(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A hive file that does not exist yet reads as an empty hive.
    if (!in) return {};
    std::stringstream buffer;
    buffer << in.rdbuf();
    return HiveData::parse(buffer.str());
}

bool writeAll(int fd, const std::string& data)
{
    size_t done = 0;
    // write may take only part of the data, so the loop goes on from where it stopped.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool saveHive(const fs::path& path, const HiveData& hive)
{
    // The temporary file lies beside the target, so rename stays on one file system and replaces
    // the hive in one step; readers see the old or the new file, never a partial one.
    std::string tmp = path.string() + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    // fsync comes before rename so the new name never points at unwritten data; a failed close
    // also counts, and on failure the temporary file is removed.
    bool ok = writeAll(fd, hive.serialise()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

// Runs `change` on the hive under the exclusive lock and saves it when `change` says so.
// The folder of a store that is to be written: made private when missing.
void makeFolder(const fs::path& folder)
{
    std::error_code ec;
    if (folder.empty() || fs::exists(folder, ec)) return;
    // Parents get default permissions; only the store folder itself is made 0700, and isTrusted
    // judges the result.
    fs::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
}

template <typename Change>
bool modifyHive(const fs::path& data, const fs::path& lock, Change change)
{
    makeFolder(data.parent_path());
    if (!RegistryStore(data.parent_path()).isTrusted()) return false;
    // The exclusive lock spans load through save, so two writers cannot both read the old file and
    // lose one change.
    HiveLock guard(lock, true);
    if (!guard.locked()) return false;
    HiveData hive = loadHive(data);
    // A change that reports false, such as deleting a missing key, skips the save and the call
    // returns false.
    if (!change(hive)) return false;
    return saveHive(data, hive);
}

template <typename Read>
auto readHive(const fs::path& data, const fs::path& lock, Read read)
{
    // What someone else can write is read as an empty hive.
    if (!RegistryStore(data.parent_path()).isTrusted()) return read(HiveData{});
    // Readers share the lock, so they run together but wait while a writer holds it.
    HiveLock guard(lock, false);
    HiveData hive = loadHive(data);
    // Passing the hive as const picks the const findKey, which never creates the root entry.
    return read(static_cast<const HiveData&>(hive));
}

}  // namespace

RegistryStore::RegistryStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path RegistryStore::standardFolder()
{
    if (const char* dir = std::getenv("CLIPRUNNER_REGISTRY_DIR"); dir && *dir) return dir;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return fs::path(config) / "Telvix" / "registry";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "Telvix" / "registry";
    // Never a shared folder: without HOME the account's own home.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return fs::path(found->pw_dir) / ".config" / "Telvix" / "registry";
    // An empty path makes a store that isTrusted rejects, so every call reads empty or fails.
    return {};
}

bool RegistryStore::isTrusted() const
{
    struct stat st {};
    if (folder_.empty() || ::stat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Owned by this effective user or by root, with no group or other write bit; read bits do not
    // matter.
    return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

RegistryStore RegistryStore::standard()
{
    // The folder is read on every call so that tests can move it between cases.
    return RegistryStore(standardFolder());
}

fs::path RegistryStore::hivePath(Hive hive) const { return folder_ / (std::string(hiveName(hive)) + ".reg"); }
fs::path RegistryStore::lockPath(Hive hive) const { return folder_ / (std::string(hiveName(hive)) + ".lock"); }

bool RegistryStore::keyExists(Hive hive, std::string_view key) const
{
    return readHive(hivePath(hive), lockPath(hive), [&](const HiveData& h) { return h.keyExists(key); });
}

bool RegistryStore::createKey(Hive hive, std::string_view key)
{
    // An existing key is reported without the exclusive lock or a rewrite of the file.
    bool existed = keyExists(hive, key);
    if (existed) return true;
    return modifyHive(hivePath(hive), lockPath(hive), [&](HiveData& h) {
        h.createKey(key);
        return true;
    });
}

bool RegistryStore::deleteKey(Hive hive, std::string_view key)
{
    return modifyHive(hivePath(hive), lockPath(hive), [&](HiveData& h) { return h.deleteKey(key); });
}

std::vector<std::string> RegistryStore::subKeyNames(Hive hive, std::string_view key) const
{
    return readHive(hivePath(hive), lockPath(hive), [&](const HiveData& h) { return h.subKeyNames(key); });
}

std::optional<Value> RegistryStore::readValue(Hive hive, std::string_view key, std::string_view name) const
{
    return readHive(hivePath(hive), lockPath(hive), [&](const HiveData& h) -> std::optional<Value> {
        const auto* k = h.findKey(key);
        if (!k) return std::nullopt;
        const auto* v = HiveData::findValue(*k, name);
        if (!v) return std::nullopt;
        return v->value;
    });
}

bool RegistryStore::writeValue(Hive hive, std::string_view key, std::string_view name, const Value& value)
{
    return modifyHive(hivePath(hive), lockPath(hive), [&](HiveData& h) {
        // The key and its parents are created on demand, so writing into a new path needs no
        // createKey first.
        HiveData::setValue(h.createKey(key), name, value);
        return true;
    });
}

bool RegistryStore::deleteValue(Hive hive, std::string_view key, std::string_view name)
{
    return modifyHive(hivePath(hive), lockPath(hive), [&](HiveData& h) {
        auto* k = h.findKey(key);
        return k && HiveData::removeValue(*k, name);
    });
}

std::vector<std::string> RegistryStore::valueNames(Hive hive, std::string_view key) const
{
    return readHive(hivePath(hive), lockPath(hive), [&](const HiveData& h) {
        std::vector<std::string> names;
        if (const auto* k = h.findKey(key))
            for (const auto& v : k->values) names.push_back(v.name);
        return names;
    });
}

}  // namespace qorvel::registry
