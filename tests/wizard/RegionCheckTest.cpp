/*
 * Checks the DVD region step against a fake drive and a dialog double that records every question
 * and message. RegionMarksFor is tested on its own, as a pure function from drive and disc bits to
 * the ticks shown in the notice. CheckDvdRegion is then driven end to end: read the drive's state,
 * compare masks, show the notice, offer regions, send the change and report failures. Each test
 * builds fresh fakes, so recorded reads, changes and messages always start empty.
 */
#include "wizard/source/RegionCheck.h"

#include "platform/shell/fake/FakeDvdRegionDrive.h"

#include <gtest/gtest.h>

using qorvel::shell::FakeDvdRegionDrive;
using qorvel::shell::RegionChange;
using qorvel::shell::RpcState;

namespace {

// Dialog double. Each override records its arguments in the public fields below and answers from
// answerYes and chosen. A test scripts the user's replies before calling CheckDvdRegion and
// inspects what was asked afterwards.
class RecordingDialogs : public RegionDialogs {
public:
    bool confirmNotice(const RegionMarks& marks) override
    {
        notices.push_back(marks);
        return answerYes;
    }
    // Counts its calls in choices, so a test can tell whether the region list was offered at all.
    std::optional<int> chooseNewRegion(const std::vector<int>& regions, int changesLeft) override
    {
        offered = regions;
        offeredChanges = changesLeft;
        ++choices;
        return chosen;
    }
    void showMessage(const std::string& text, bool error) override { messages.emplace_back(text, error); }

    bool answerYes = true;
    std::optional<int> chosen;
    std::vector<RegionMarks> notices;
    std::vector<int> offered;
    // -1 remains only if chooseNewRegion was never called.
    int offeredChanges = -1;
    int choices = 0;
    std::vector<std::pair<std::string, bool>> messages;
};

// Builds the state the fake drive reports: the region mask it answers with and how many user
// changes remain.
RpcState driveState(uint8_t mask, int changes)
{
    RpcState s;
    s.regionMask = mask;
    s.userChangesLeft = changes;
    return s;
}

TEST(RegionCheck, NoticeTicksRegionsUntilBothSidesShowedOne)
{
    struct Case {
        uint8_t driveBits, discBits;
        bool shown;
        std::array<bool, 6> drive, disc;
        int driveRegion, discRegion;
    } cases[] = {
        {0b000011, 0b010000, true, {1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, 2, 5},
        {0b000010, 0b000101, true, {0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 2, 1},
        {0b000010, 0b000010, true, {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, 2, 2},
        {0b000000, 0b000001, false, {}, {1, 0, 0, 0, 0, 0}, 0, 1},
        {0b000001, 0b000000, false, {1, 0, 0, 0, 0, 0}, {}, 1, 0},
        {0b11000000, 0b000001, false, {}, {1, 0, 0, 0, 0, 0}, 0, 1},  // drive in region 7 or 8 only
    };
    // Regions are walked from 1 to 6, and a set bit i on either side ticks region i+1 until both
    // sides have a tick. In row two, region 1 ticks the disc (bit 0) and region 2 ticks the drive,
    // so the disc's bit 2 is never ticked and discRegion is 1. A side with no bit among the first
    // six gets no tick, so shown is false and its region is 0, as in the last row.
    for (const Case& c : cases) {
        RegionMarks m = RegionMarksFor(c.driveBits, c.discBits, 4);
        EXPECT_EQ(m.shown, c.shown) << int(c.driveBits) << "/" << int(c.discBits);
        EXPECT_EQ(m.drive, c.drive) << int(c.driveBits) << "/" << int(c.discBits);
        EXPECT_EQ(m.disc, c.disc) << int(c.driveBits) << "/" << int(c.discBits);
        EXPECT_EQ(m.driveRegion, c.driveRegion);
        EXPECT_EQ(m.discRegion, c.discRegion);
        // The changes text is filled only when the notice is shown, and it carries the count
        // passed above.
        EXPECT_EQ(m.changesText, c.shown ? "Changes left before the region becomes permanent: 4" : "");
    }
}

TEST(RegionCheck, DiscForEveryRegionSendsNothing)
{
    FakeDvdRegionDrive drive;
    RecordingDialogs dialogs;
    // A disc mask of 0 returns true before the drive is read, so neither a read nor a notice is
    // recorded.
    EXPECT_TRUE(CheckDvdRegion(0, "/dev/sr0", drive, dialogs));
    EXPECT_TRUE(drive.reads.empty());
    EXPECT_TRUE(dialogs.notices.empty());
}

TEST(RegionCheck, EqualMasksShowNothingAndTryAgain)
{
    FakeDvdRegionDrive drive;
    // 0xFD is the mask a later test calls region 2. With the disc's mask equal to it, the drive is
    // read once and the check passes without any dialog.
    drive.state = driveState(0xFD, 5);
    RecordingDialogs dialogs;
    EXPECT_TRUE(CheckDvdRegion(0xFD, "/dev/sr0", drive, dialogs));
    EXPECT_EQ(drive.reads, std::vector<std::string>{"/dev/sr0"});
    EXPECT_TRUE(dialogs.notices.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(RegionCheck, DriveThatDoesNotAnswerGivesTheErrorText)
{
    for (const std::string device : {"/dev/sr0", ""}) {
        FakeDvdRegionDrive drive;  // no state: the read fails
        RecordingDialogs dialogs;
        // A failed read ends the check with false and exactly one message flagged as an error, and
        // no notice or change follows.
        EXPECT_FALSE(CheckDvdRegion(0xFD, device, drive, dialogs));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].first, "External error. Drive region not set.");
        EXPECT_TRUE(dialogs.messages[0].second);
        EXPECT_TRUE(dialogs.notices.empty());
        EXPECT_TRUE(drive.changes.empty());
    }
}

TEST(RegionCheck, MultiRegionDiscStillShowsTheNoticeAndChangesOnYes)
{
    FakeDvdRegionDrive drive;
    drive.state = driveState(0xFD, 3);  // region 2
    RecordingDialogs dialogs;
    dialogs.chosen = 2;
    // Disc for regions 2 and 4: the drive's region is among them, yet the masks differ.
    EXPECT_TRUE(CheckDvdRegion(0xF5, "/dev/sr1", drive, dialogs));
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_EQ(dialogs.notices[0].changesText, "Changes left before the region becomes permanent: 3");
    // 0xF5 has bits 1 and 3 cleared, which are offered as regions 2 and 4, and the changes left
    // reach the chooser as they were read.
    EXPECT_EQ(dialogs.offered, (std::vector<int>{2, 4}));
    EXPECT_EQ(dialogs.offeredChanges, 3);
    ASSERT_EQ(drive.changes.size(), 1u);
    // Choosing 2 sends the mask 0xFD to the same device the check was given.
    EXPECT_EQ(drive.changes[0], std::make_pair(std::string("/dev/sr1"), uint8_t(0xFD)));
}

TEST(RegionCheck, NoOrAFailedChangeGivesUp)
{
    struct Case {
        bool yes;
        std::optional<int> chosen;
        RegionChange answer;
        size_t changesSent;
        const char* message;
        bool error;
    } cases[] = {
        {false, 1, RegionChange::Changed, 0, nullptr, false},
        {true, std::nullopt, RegionChange::Changed, 0, "Region could not be changed.", false},
        {true, 1, RegionChange::Refused, 1, "Region could not be changed.", false},
        {true, 1, RegionChange::Unavailable, 1, "Region could not be changed. External error.", true},
    };
    // Row by row: a No to the notice stops before the chooser and shows nothing. Yes with no
    // choice sends nothing and shows a plain message. A Refused change is sent once and shows the
    // same plain message. An Unavailable drive adds the external-error text and flags the message
    // as an error.
    for (const Case& c : cases) {
        FakeDvdRegionDrive drive;
        // With 0 changes left, the notice is still shown and a choice still offered when the user
        // answers Yes.
        drive.state = driveState(0xFD, 0);
        drive.changeAnswer = c.answer;
        RecordingDialogs dialogs;
        dialogs.answerYes = c.yes;
        dialogs.chosen = c.chosen;
        EXPECT_FALSE(CheckDvdRegion(0xFE, "/dev/sr0", drive, dialogs));
        EXPECT_EQ(drive.changes.size(), c.changesSent);
        EXPECT_EQ(dialogs.choices, c.yes ? 1 : 0);
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].first, c.message);
            EXPECT_EQ(dialogs.messages[0].second, c.error);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}

}  // namespace
