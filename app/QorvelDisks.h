#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Disk and drive helpers of the utility namespace. There are no drive letters here: a "drive"
// is the mounted volume a path lies on, and its name is the mount point.
namespace QORVELUTILS {

// Bytes free to this user on the volume of `path`; 0 for an empty path, -1 when no volume holds
// it. A path in the Windows network form ("\\server\share") gives 200 MiB without asking.
int64_t DiskFree(std::string_view path);
// The same for a folder, with success as the result.
bool GetDiskFreeSpaceA(std::string_view folder, uint64_t& freeBytes);

// The letter of the lowest of bits 0 to 25 in a drive mask ('A' for bit 0); '[' when none is set.
char FirstDriveFromMask(unsigned long mask);
// The mount point of the volume holding `path` ("/" for the root volume); empty when the path
// is relative or lies on no volume.
std::string ExtractDrive(std::string_view path);
// `path` below its mount point ("/media/u/DVD/VIDEO_TS" gives "/VIDEO_TS"); the path itself when
// it lies on the root volume or on none.
std::string ExcludeDrive(std::string_view path);

// Turns the computer off (or restarts it) through the power-off layer; true when the system
// accepted.
bool ShutdownWindows(bool reboot, bool force);

}  // namespace QORVELUTILS
