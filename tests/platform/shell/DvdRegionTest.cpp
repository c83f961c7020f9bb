/*
 * Checks the DVD region helpers: parsing a drive's region state reply, building the command blocks
 * and parameters that read and change it, and how the drive object answers for paths that are no
 * drive.
 */
#include "platform/shell/DvdRegion.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qorvel::shell;

namespace {

TEST(DvdRegion, ReplyParserTakesRegionMaskAndCountsFromTheirBits)
{
    struct Case {
        std::vector<uint8_t> reply;
        bool parsed;
        uint8_t mask;
        int user, vendor, type;
    } cases[] = {
        // type 1, four vendor resets, five user changes, drive set to region 2
        {{0x00, 0x06, 0, 0, 0x65, 0xFD, 0x01, 0}, true, 0xFD, 5, 4, 1},
        {{0x00, 0x06, 0, 0, 0xFF, 0xFE, 0, 0}, true, 0xFE, 7, 7, 3},
        {{0x00, 0x06, 0, 0, 0x00, 0xFF, 0, 0}, true, 0xFF, 0, 0, 0},
        {{0x00, 0x04, 0, 0, 0x02, 0xEF}, true, 0xEF, 2, 0, 0},
        {{0x00, 0x02, 0, 0, 0x05, 0xFE, 0, 0}, false, 0, 0, 0, 0},  // data length too short
        {{0x00, 0x06, 0, 0, 0x05}, false, 0, 0, 0, 0},              // reply cut off
        {{}, false, 0, 0, 0, 0},
    };
    // A reply parses only when it is long enough for its declared data length, and an empty one
    // never does; the region mask is taken as it stands from the sixth byte.
    for (const Case& c : cases) {
        auto state = parseRpcState(c.reply);
        ASSERT_EQ(state.has_value(), c.parsed) << c.reply.size();
        if (!state) continue;
        EXPECT_EQ(state->regionMask, c.mask);
        EXPECT_EQ(state->userChangesLeft, c.user);
        EXPECT_EQ(state->vendorResetsLeft, c.vendor);
        EXPECT_EQ(state->typeCode, c.type);
    }
}

TEST(DvdRegion, CommandsAskForTheRpcStateAndSendTheRegionWithEightBytes)
{
    std::array<uint8_t, 12> report{0xA4, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0x08, 0};
    EXPECT_EQ(reportRpcStateCommand(), report);
    std::array<uint8_t, 12> send{0xA3, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0x06, 0};
    EXPECT_EQ(sendRpcStructureCommand(), send);
    std::array<uint8_t, 8> parameters{0x00, 0x06, 0, 0, 0xFB, 0, 0, 0};
    // Region 1 gives 0xFE, 3 gives 0xFB and 8 gives 0x7F: each region clears its own bit in an
    // otherwise all-set mask.
    EXPECT_EQ(regionChangeParameters(maskForRegion(3)), parameters);
    EXPECT_EQ(maskForRegion(1), 0xFE);
    EXPECT_EQ(maskForRegion(8), 0x7F);
}

TEST(DvdRegion, DeviceThatIsNoDriveGivesNoStateAndNoChange)
{
    testsupport::TempDir dir;
    std::string file = (dir.path() / "not-a-drive").string();
    std::ofstream(file) << "x";
    DvdRegionDrive& drive = DvdRegionDrive::platformDefault();
    for (const std::string& device : {file, (dir.path() / "missing").string()})
        EXPECT_FALSE(drive.readRegion(device).has_value()) << device;
    // A missing path must give Unavailable, while an existing file that is no drive gives Refused.
    EXPECT_EQ(drive.setRegion((dir.path() / "missing").string(), maskForRegion(2)), RegionChange::Unavailable);
    EXPECT_EQ(drive.setRegion(file, maskForRegion(2)), RegionChange::Refused);
}

}  // namespace
