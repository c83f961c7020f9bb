#pragma once

#include "platform/shell/DvdRegion.h"

#include <vector>

namespace qorvel::shell {

// A drive whose region state the test sets; records every request.
class FakeDvdRegionDrive : public DvdRegionDrive {
public:
    std::optional<RpcState> readRegion(const std::string& device) override;
    RegionChange setRegion(const std::string& device, uint8_t regionMask) override;

    std::optional<RpcState> state;  // nothing: the drive does not answer
    RegionChange changeAnswer = RegionChange::Changed;
    std::vector<std::string> reads;                        // devices asked
    std::vector<std::pair<std::string, uint8_t>> changes;  // devices and masks sent
};

}  // namespace qorvel::shell
