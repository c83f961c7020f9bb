#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qorvel::shell {

enum class DriveKind { Unknown, Fixed, Removable, Optical, Network, RamDisk };

// One mounted volume.
struct DriveDetails {
    std::string rootPath;    // the mount point, e.g. "/media/user/DVD"
    std::string device;      // e.g. "/dev/sr0"; a name such as "tmpfs" for virtual file systems
    std::string fileSystem;  // e.g. "ext4", "udf"
    std::string label;
    int64_t bytesAvailable = 0;  // free to this user
    int64_t bytesFree = 0;
    int64_t bytesTotal = 0;
    bool readOnly = false;
    DriveKind kind = DriveKind::Unknown;
};

// What the system knows of the volume a path lies on.
class DriveInfo {
public:
    virtual ~DriveInfo() = default;

    // The volume holding `path`, or its nearest existing parent when `path` does not exist yet;
    // nothing for an empty or relative path or when the volume cannot be read.
    virtual std::optional<DriveDetails> volumeOf(const std::string& path) const = 0;

    static DriveInfo& platformDefault();
};

// The kind of a volume from its file system type, its block device ("/dev/sdb1"), whether the
// kernel calls the disk removable and whether the device answers as an optical drive.
DriveKind classifyDrive(std::string_view fileSystem, std::string_view device, bool removable, bool optical);

}  // namespace qorvel::shell
