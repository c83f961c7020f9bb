#pragma once

#include <string>

namespace qorvel::shell {

// True when the block device (e.g. "/dev/sr0") is a CD/DVD drive: it answers the optical
// drive's capability query. False when it cannot be opened or is anything else.
bool isOpticalDevice(const std::string& devicePath);

}  // namespace qorvel::shell
