/*
 * Logs each read and region change, then answers from state and changeAnswer. A Changed answer
 * also stores the new mask and uses up one user change, never going below zero.
 */
#include "platform/shell/fake/FakeDvdRegionDrive.h"

namespace qorvel::shell {

std::optional<RpcState> FakeDvdRegionDrive::readRegion(const std::string& device)
{
    reads.push_back(device);
    return state;
}

RegionChange FakeDvdRegionDrive::setRegion(const std::string& device, uint8_t regionMask)
{
    changes.emplace_back(device, regionMask);
    if (changeAnswer == RegionChange::Changed && state) {
        state->regionMask = regionMask;
        if (state->userChangesLeft > 0) --state->userChangesLeft;
    }
    return changeAnswer;
}

}  // namespace qorvel::shell
