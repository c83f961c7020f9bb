#pragma once

#include "platform/shell/DriveInfo.h"

namespace qorvel::shell {

// Mounted volumes as QStorageInfo sees them; the kind comes from sysfs and the optical drive
// query.
class LinuxDriveInfo : public DriveInfo {
public:
    std::optional<DriveDetails> volumeOf(const std::string& path) const override;
};

}  // namespace qorvel::shell
