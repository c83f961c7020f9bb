#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qorvel::shell {

// Region masks are 8 bits, bit r - 1 for region r; a set bit means the region is NOT allowed,
// as discs and drives store them.

// A drive's region state (the RPC state of the MMC command set).
struct RpcState {
    uint8_t regionMask = 0xFF;
    int userChangesLeft = 0;   // 0 to 7; at 0 the drive's region is fixed for good
    int vendorResetsLeft = 0;  // 0 to 7
    int typeCode = 0;          // 0 region never set, 1 set, 2 last change used, 3 permanent
};

// The 8-byte reply to REPORT KEY with key format 8; nothing when it is too short or its data
// length cannot hold the state.
std::optional<RpcState> parseRpcState(std::span<const uint8_t> reply);

// The command blocks: REPORT KEY asking for the RPC state (8 bytes back), and SEND KEY with the
// RPC structure, whose 8-byte parameter list `regionChangeParameters` builds.
std::array<uint8_t, 12> reportRpcStateCommand();
std::array<uint8_t, 12> sendRpcStructureCommand();
std::array<uint8_t, 8> regionChangeParameters(uint8_t regionMask);

// The mask of a drive set to the single region r (1 to 8).
constexpr uint8_t maskForRegion(int region) { return uint8_t(~(1u << (region - 1))); }

enum class RegionChange { Changed, Refused, Unavailable };

// Reads and changes the region of a CD/DVD drive by its block device ("/dev/sr0").
class DvdRegionDrive {
public:
    virtual ~DvdRegionDrive() = default;

    // Nothing when the device cannot be opened or does not answer.
    virtual std::optional<RpcState> readRegion(const std::string& device) = 0;
    // Unavailable when the device cannot be opened for the change; Refused when the drive
    // answered with an error (no changes left, no disc, not a DVD drive).
    virtual RegionChange setRegion(const std::string& device, uint8_t regionMask) = 0;

    static DvdRegionDrive& platformDefault();
};

}  // namespace qorvel::shell
