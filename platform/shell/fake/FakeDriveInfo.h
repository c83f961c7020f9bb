#pragma once

#include "platform/shell/DriveInfo.h"

#include <vector>

namespace qorvel::shell {

// Volumes given by the test; a path belongs to the volume with the longest root above it.
class FakeDriveInfo : public DriveInfo {
public:
    std::optional<DriveDetails> volumeOf(const std::string& path) const override;

    std::vector<DriveDetails> volumes;
};

}  // namespace qorvel::shell
