#pragma once

#include "platform/shell/DvdRegion.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The region check of a DVD that would not open from a disc drive: compare the disc's regions
// with the drive's and offer to change the drive's.

// What the region notice shows, from both masks inverted (a set bit = an allowed region) and
// the changes left. Regions are ticked from 1 up until both sides have shown one; `shown` is
// false when either side shows none of regions 1 to 6.
struct RegionMarks {
    bool shown = false;
    std::array<bool, 6> drive{};
    std::array<bool, 6> disc{};
    int driveRegion = 0;  // the last region ticked on each side
    int discRegion = 0;
    std::string changesText;
    int changesLeft = 0;
};
RegionMarks RegionMarksFor(uint8_t driveBits, uint8_t discBits, int changesLeft);

// The regions 1 to 8 a disc mask allows, in order.
std::vector<int> AllowedRegions(uint8_t discMask);

// The windows the check shows; the program's are in TfrmRegion, tests give their own.
class RegionDialogs {
public:
    virtual ~RegionDialogs() = default;
    // The notice; true when the user answers Yes.
    virtual bool confirmNotice(const RegionMarks& marks) = 0;
    // Asks for the drive's new region among `regions` (No is the default); nothing on No.
    virtual std::optional<int> chooseNewRegion(const std::vector<int>& regions, int changesLeft) = 0;
    virtual void showMessage(const std::string& text, bool error) = 0;
};

inline constexpr const char* kRegionNotSetText = "External error. Drive region not set.";
inline constexpr const char* kRegionNotChangedText = "Region could not be changed.";
inline constexpr const char* kRegionExternalErrorText = "Region could not be changed. External error.";

// True when the DVD should be tried once more: the disc allows every region, the drive is set
// as the disc asks, or the user changed the drive's region. `device` is the drive's block
// device; empty when the source's drive is unknown.
bool CheckDvdRegion(uint32_t discMask, const std::string& device, qorvel::shell::DvdRegionDrive& drive,
                    RegionDialogs& dialogs);

// The drive's mask, 255 when it cannot be read; `changesLeft` is set only on success.
uint8_t ReadDriveRegion(const std::string& device, int& changesLeft, qorvel::shell::DvdRegionDrive& drive);

// Asks for the new region and sends it; true when the drive took it.
bool ChangeDriveRegion(const std::string& device, uint8_t discMask, int changesLeft,
                       qorvel::shell::DvdRegionDrive& drive, RegionDialogs& dialogs);
