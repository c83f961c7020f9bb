/*
 * Compares a disc's region mask with the drive's, fills the notice, and leads the user through
 * changing the drive's region. CheckDvdRegion runs the flow: it reads the drive through
 * DvdRegionDrive, builds RegionMarks from both masks inverted, asks RegionDialogs for
 * confirmation, then ChangeDriveRegion sends the chosen region.
 */
#include "wizard/source/RegionCheck.h"

using qorvel::shell::DvdRegionDrive;
using qorvel::shell::RegionChange;

RegionMarks RegionMarksFor(uint8_t driveBits, uint8_t discBits, int changesLeft)
{
    RegionMarks marks;
    bool driveFound = false;
    bool discFound = false;
    // Both masks shift right each pass, so bit 0 always stands for region r; for example drive
    // bits 0b10 and disc bits 0b1 tick the disc at r=1, then the drive at r=2, and stop.
    for (int r = 1; r <= 6; ++r, driveBits >>= 1, discBits >>= 1) {
        if (driveBits & 1) {
            marks.driveRegion = r;
            marks.drive[size_t(r - 1)] = true;
            driveFound = true;
            if (discFound) break;
        }
        if (discBits & 1) {
            marks.discRegion = r;
            marks.disc[size_t(r - 1)] = true;
            discFound = true;
            if (driveFound) break;
        }
    }
    // When either side has no region from 1 to 6, changesText stays empty and shown stays false,
    // which CheckDvdRegion reports as a drive region not set.
    if (!driveFound || !discFound) return marks;
    marks.changesText = "Changes left before the region becomes permanent: " + std::to_string(changesLeft);
    marks.changesLeft = changesLeft;
    marks.shown = true;
    return marks;
}

std::vector<int> AllowedRegions(uint8_t discMask)
{
    std::vector<int> regions;
    for (int r = 1; r <= 8; ++r)
        if (!(discMask & (1u << (r - 1)))) regions.push_back(r);
    return regions;
}

uint8_t ReadDriveRegion(const std::string& device, int& changesLeft, DvdRegionDrive& drive)
{
    // 255 sets every bit; inverted, it allows no region, so the notice is not shown.
    if (device.empty()) return 255;
    auto state = drive.readRegion(device);
    if (!state) return 255;
    changesLeft = state->userChangesLeft;
    return state->regionMask;
}

bool CheckDvdRegion(uint32_t discMask, const std::string& device, DvdRegionDrive& drive, RegionDialogs& dialogs)
{
    // A zero mask restricts no region, so there is nothing to compare.
    if (discMask == 0) return true;
    int changes = 0;
    uint8_t driveMask = ReadDriveRegion(device, changes, drive);
    if (driveMask == discMask) return true;
    RegionMarks marks = RegionMarksFor(uint8_t(~driveMask), uint8_t(~discMask), changes);
    if (!marks.shown) {
        dialogs.showMessage(kRegionNotSetText, true);
        return false;
    }
    if (!dialogs.confirmNotice(marks)) return false;
    return ChangeDriveRegion(device, uint8_t(discMask), changes, drive, dialogs);
}

bool ChangeDriveRegion(const std::string& device, uint8_t discMask, int changesLeft, DvdRegionDrive& drive,
                       RegionDialogs& dialogs)
{
    std::optional<int> region = dialogs.chooseNewRegion(AllowedRegions(discMask), changesLeft);
    if (!region) {
        dialogs.showMessage(kRegionNotChangedText, false);
        return false;
    }
    switch (drive.setRegion(device, qorvel::shell::maskForRegion(*region))) {
        case RegionChange::Changed: return true;
        case RegionChange::Refused: dialogs.showMessage(kRegionNotChangedText, false); return false;
        case RegionChange::Unavailable: break;
    }
    dialogs.showMessage(kRegionExternalErrorText, true);
    return false;
}
