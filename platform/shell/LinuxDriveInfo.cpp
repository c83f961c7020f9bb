/*
 * Finds the mounted volume that holds a path and reports its space, label and kind. volumeOf
 * climbs to the nearest existing folder, asks QStorageInfo for that folder's volume, then
 * classifies it: network and RAM file systems by name, local block devices by the sysfs removable
 * flag and the optical drive query.
 */
#include "platform/shell/LinuxDriveInfo.h"

#include "platform/shell/OpticalDrive.h"

#include <QStorageInfo>
#include <QString>

#include <array>
#include <filesystem>
#include <fstream>

namespace qorvel::shell {

namespace fs = std::filesystem;

namespace {

// Matched exactly against the file system type, so "fuse.sshfs" has to be listed apart from
// "sshfs".
constexpr std::array kNetworkFileSystems = {
    "nfs", "nfs4", "cifs",  "smb3",       "smbfs",     "sshfs",          "fuse.sshfs", "9p",
    "afs", "ceph", "davfs", "fuse.davfs", "glusterfs", "fuse.glusterfs", "fuse.rclone"};
constexpr std::array kRamFileSystems = {"tmpfs", "ramfs"};

template <typename List>
bool contains(const List& list, std::string_view item)
{
    for (std::string_view entry : list)
        if (entry == item) return true;
    return false;
}

// The kernel's removable flag of the disk that holds the device; a partition asks its disk.
bool isRemovableDevice(const std::string& device)
{
    if (device.rfind("/dev/", 0) != 0) return false;
    std::error_code ec;
    // Resolves links such as those under /dev/disk to the kernel node whose name sysfs uses, e.g.
    // sr0 or sda1.
    fs::path node = fs::canonical(device, ec);
    if (ec) return false;
    fs::path block = fs::canonical(fs::path("/sys/class/block") / node.filename(), ec);
    if (ec) return false;
    // A partition's sysfs folder has a "partition" file and lies inside its disk's folder, which
    // holds the flag: sda1 asks sda.
    if (fs::exists(block / "partition", ec)) block = block.parent_path();
    std::ifstream flag(block / "removable");
    char c = '0';
    // A missing or unreadable flag file makes the read fail, which gives false.
    return flag >> c && c == '1';
}

// The nearest existing folder at or above an absolute path.
std::optional<fs::path> existingAncestor(fs::path path)
{
    std::error_code ec;
    while (!fs::exists(path, ec)) {
        // At the root there is nothing left to climb, so nothing is returned.
        if (!path.has_relative_path()) return std::nullopt;
        path = path.parent_path();
    }
    return path;
}

}  // namespace

DriveKind classifyDrive(std::string_view fileSystem, std::string_view device, bool removable, bool optical)
{
    // Optical comes first so that a mounted disc is not called Removable; network and RAM types
    // come before the device test because their sources are not /dev paths.
    if (optical) return DriveKind::Optical;
    if (contains(kNetworkFileSystems, fileSystem)) return DriveKind::Network;
    if (contains(kRamFileSystems, fileSystem)) return DriveKind::RamDisk;
    if (device.rfind("/dev/", 0) != 0) return DriveKind::Unknown;
    return removable ? DriveKind::Removable : DriveKind::Fixed;
}

DriveInfo& DriveInfo::platformDefault()
{
    static LinuxDriveInfo info;
    return info;
}

std::optional<DriveDetails> LinuxDriveInfo::volumeOf(const std::string& path) const
{
    if (path.empty() || path.front() != '/') return std::nullopt;
    // Normalized first so that ".." steps are applied before the climb: /media/x/../y/new is
    // looked up as /media/y/new.
    auto existing = existingAncestor(fs::path(path).lexically_normal());
    if (!existing) return std::nullopt;

    QStorageInfo storage(QString::fromStdString(existing->string()));
    if (!storage.isValid() || !storage.isReady()) return std::nullopt;

    DriveDetails d;
    d.rootPath = storage.rootPath().toStdString();
    d.device = storage.device().toStdString();
    d.fileSystem = storage.fileSystemType().toStdString();
    d.label = storage.name().toStdString();
    d.bytesAvailable = storage.bytesAvailable();
    d.bytesFree = storage.bytesFree();
    d.bytesTotal = storage.bytesTotal();
    d.readOnly = storage.isReadOnly();
    // Sysfs and the drive query are asked only about /dev devices.
    bool isDevice = d.device.rfind("/dev/", 0) == 0;
    d.kind = classifyDrive(d.fileSystem, d.device, isDevice && isRemovableDevice(d.device),
                           isDevice && isOpticalDevice(d.device));
    return d;
}

}  // namespace qorvel::shell
