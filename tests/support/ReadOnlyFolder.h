#pragma once

// A folder nobody can write into, not even root: a read-only bind mount of itself when the
// test runs as root (who ignores mode bits), else a folder without write permission. Put
// back as it was when the object goes, so that the test's folder can be removed.

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder))
    {
        std::filesystem::create_directories(folder_);
        const char* path = folder_.c_str();
        if (::geteuid() == 0) {
            mounted_ = ::mount(path, path, nullptr, MS_BIND, nullptr) == 0;
            if (mounted_ && ::mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                ::umount2(path, MNT_DETACH);
                mounted_ = false;
            }
        } else {
            std::filesystem::permissions(folder_,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            locked_ = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        if (locked_) std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when the system refused to make it read-only; the test then has nothing to show.
    bool ready() const { return mounted_ || locked_; }
    const std::filesystem::path& path() const { return folder_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    bool locked_ = false;
};

}  // namespace testsupport
