#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class QWidget;

// What the folder browser refuses, one member each.
enum QorvelSelDirOption : uint8_t {
    sdRemovable = 0,  // folders on removable drives
    sdCdRom = 1,      // folders on CD/DVD drives
    sdRamDisk = 2,    // folders on RAM disks (tmpfs, ramfs)
    sdRemote = 3,     // folders on network drives, and paths on no mounted volume
    sdDriveRoot = 4,  // the mount point of a volume itself
    sdLink = 5,       // symbolic links
    sdReadOnly = 6,   // folders we may not write into, and folders on read-only volumes
};

// A set of QorvelSelDirOption members, held in one byte.
class QorvelSelDirParam {
public:
    constexpr QorvelSelDirParam() = default;
    constexpr QorvelSelDirParam(std::initializer_list<QorvelSelDirOption> members)
    {
        for (auto m : members) *this << m;
    }
    constexpr QorvelSelDirParam& operator<<(QorvelSelDirOption m)
    {
        if (m < 8) bits_ = static_cast<uint8_t>(bits_ | (1u << m));
        return *this;
    }
    constexpr bool Contains(QorvelSelDirOption m) const { return m < 8 && (bits_ >> m) & 1u; }
    constexpr uint8_t Bits() const { return bits_; }

private:
    uint8_t bits_ = 0;
};

namespace QORVELUTILS {

// Whether the folder browser lets `path` be chosen under `options`: a folder path that exists
// and that no member of the set refuses.
bool SelectDirectoryAccepts(const std::string& path, QorvelSelDirParam options);

// Shows the folder browser with `caption` above the folder tree, the folder `*folder` selected,
// as a modal window over `owner`. A chosen folder goes to `*folder` and the answer is true; a
// cancelled dialog leaves `*folder` as it was.
bool SelectDirectory(const std::string& caption, std::string* folder, QorvelSelDirParam options, QWidget* owner);

}  // namespace QORVELUTILS
