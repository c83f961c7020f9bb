/*
 * Unit tests for the pure dialog rules of the H.264, Xvid and WMV codec dialogs, each checked
 * against tables of inputs and expected results without creating any widget. The H.264 tests map
 * the encoding-type list both ways between the record and the list index. They also collect the
 * controls the enable rules switch off for a record, and clamp list indexes. The Xvid tests map
 * profile levels and CPU-flag bits onto the optimization page, and the WMV tests follow the chain
 * of enabled controls that starts at the VBR box.
 */
#include "settings/H264DialogRules.h"
#include "settings/WMVDialogRules.h"
#include "settings/XvidDialogRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::set<std::string>;

// Collects the control name of every rule in the H.264 enable-rule table whose predicate is false
// for the record, so a test compares the whole set of disabled controls at once instead of one
// control at a time.
Names disabledControls(const tH264Settings& record)
{
    Names disabled;
    for (const h264rules::EnableRule& rule : h264rules::EnableRules())
        if (!rule.enabled(record)) disabled.insert(rule.control);
    return disabled;
}

TEST(H264DialogRules, EncodingTypeListBothWays)
{
    // One row holds the three record fields the list depends on and the list index they map to.
    struct Case {
        int32_t encodingType, numPass;
        int16_t fast1Pass;
        int item;
    };
    // Reading the record: types 0 and 1 give items 0 and 1 whatever the pass fields hold. Type 2
    // picks items 2 to 4 from NumPass and Fast1Pass, where Fast1Pass -1 lands on item 3 with one
    // pass or two. Type 7 reads like type 2 with one pass, and type -1 with five passes reads as
    // item 4.
    const Case shown[] = {
        {0, 1, 0, 0},  {0, 2, -1, 0}, {1, 1, 0, 1},  {1, 2, -1, 1}, {2, 1, 0, 2},
        {2, 1, -1, 3}, {2, 2, 0, 4},  {2, 2, -1, 3}, {7, 1, 0, 2},  {-1, 5, 0, 4},
    };
    for (const Case& c : shown) {
        tH264Settings record;
        record.EncodingType = c.encodingType;
        record.NumPass = c.numPass;
        record.Fast1Pass = c.fast1Pass;
        EXPECT_EQ(h264rules::EncodingTypeItem(record), c.item)
            << c.encodingType << "/" << c.numPass << "/" << c.fast1Pass;
    }

    // Storing an item: items 0 and 1 leave the NumPass 7 and Fast1Pass -1 set below untouched,
    // while items 2 to 4 overwrite both. Each stored record must read back as the same item.
    const Case stored[] = {{0, 7, -1, 0}, {1, 7, -1, 1}, {2, 1, 0, 2}, {2, 1, -1, 3}, {2, 2, 0, 4}};
    for (const Case& c : stored) {
        tH264Settings record;
        record.NumPass = 7;
        record.Fast1Pass = -1;
        h264rules::StoreEncodingTypeItem(record, c.item);
        EXPECT_EQ(record.EncodingType, c.encodingType) << "item " << c.item;
        EXPECT_EQ(record.NumPass, c.numPass) << "item " << c.item;
        EXPECT_EQ(record.Fast1Pass, c.fast1Pass) << "item " << c.item;
        EXPECT_EQ(h264rules::EncodingTypeItem(record), c.item);
    }
    // Items -1 and 5 lie outside the five-entry list, so storing them must leave the default
    // record's EncodingType at 0.
    tH264Settings untouched;
    h264rules::StoreEncodingTypeItem(untouched, -1);
    h264rules::StoreEncodingTypeItem(untouched, 5);
    EXPECT_EQ(untouched.EncodingType, 0);
}

TEST(H264DialogRules, EnabledControlsFollowTheRecord)
{
    // The built-in defaults: single pass by bitrate, no B-frames, one reference, no 8x8
    // transform, hexagonal search.
    const Names defaults = {"edStatFile",   "lblStatFile",      "chkI8x8",
                            "chkBSub16x16", "chkBVOPReference", "chkBVOPWeightedBipredictional",
                            "spMERange",    "chkMixedRef"};
    // Each case changes the default record in one way and lists only how its disabled set differs
    // from the defaults.
    struct Case {
        const char* name;
        std::function<void(tH264Settings&)> change;
        Names enabledToo;   // disabled by default, enabled here
        Names disabledToo;  // enabled by default, disabled here
    };
    const std::vector<Case> cases = {
        {"defaults", [](tH264Settings&) {}, {}, {}},
        {"quantizer mode",
         [](tH264Settings& r) { r.EncodingType = 1; },
         {},
         {"spCurveComp", "spQPMin", "spQPMax", "spQPStep"}},
        {"multipass", [](tH264Settings& r) { r.EncodingType = 2; }, {"edStatFile", "lblStatFile"}, {}},
        {"one B-frame", [](tH264Settings& r) { r.BVOPMaxFrames = 1; }, {"chkBSub16x16"}, {}},
        {"two B-frames",
         [](tH264Settings& r) { r.BVOPMaxFrames = 2; },
         {"chkBSub16x16", "chkBVOPReference", "chkBVOPWeightedBipredictional"},
         {}},
        {"8x8 transform", [](tH264Settings& r) { r.DCT8x8 = -1; }, {"chkI8x8"}, {}},
        {"no P 16x16 search", [](tH264Settings& r) { r.PSub16x16 = 0; }, {}, {"chkPSub8x8"}},
        {"B-frames not adaptive", [](tH264Settings& r) { r.BVOPAdaptive = 0; }, {}, {"spBias"}},
        {"partition decision 3", [](tH264Settings& r) { r.PartitionDecision = 3; }, {}, {"chkChromaME"}},
        {"multi-hexagonal search", [](tH264Settings& r) { r.MEMethod = 2; }, {"spMERange"}, {}},
        {"two references", [](tH264Settings& r) { r.RefMax = 2; }, {"chkMixedRef"}, {}},
        {"CAVLC", [](tH264Settings& r) { r.Cabac = 0; }, {}, {"chkTrellis"}},
        {"no deblocking", [](tH264Settings& r) { r.DeblockingFilter = 0; }, {}, {"spStrength", "spThreshold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tH264Settings record;
        c.change(record);
        // The expected set is the defaults minus the controls this change enables plus those it
        // disables. For example, quantizer mode keeps all eight defaults and adds the four
        // rate-control spins.
        Names expected = defaults;
        for (const std::string& name : c.enabledToo) expected.erase(name);
        expected.insert(c.disabledToo.begin(), c.disabledToo.end());
        EXPECT_EQ(disabledControls(record), expected);
    }
}

TEST(H264DialogRules, ListsShowOutOfRangeValuesAsTheFirstItem)
{
    // ListItemOrFirst(value, count) keeps a value in 0 to count-1 and otherwise yields item 0: 5
    // of 2 and -1 of 7 both give 0, while 6 of 7 is the last valid item.
    EXPECT_EQ(h264rules::ListItemOrFirst(1, 2), 1);
    EXPECT_EQ(h264rules::ListItemOrFirst(5, 2), 0);
    EXPECT_EQ(h264rules::ListItemOrFirst(-1, 7), 0);
    EXPECT_EQ(h264rules::ListItemOrFirst(6, 7), 6);
}

TEST(XvidDialogRules, ProfileLevelsOutsideTheListShowUnrestricted)
{
    // Levels 0 to 14 map to their own item; 15, 20 and -1 all fall onto item 14, the item the test
    // name calls unrestricted.
    for (auto [level, item] :
         std::vector<std::pair<int32_t, int>>{{0, 0}, {13, 13}, {14, 14}, {15, 14}, {20, 14}, {-1, 14}})
        EXPECT_EQ(xvidrules::ProfileLevelItem(level), item) << level;
}

TEST(XvidDialogRules, OptimizationPageShowsAndStoresCpuFlags)
{
    using Page = xvidrules::OptimizationPage;
    // A page with automatic detection and all six boxes ticked, used as the previous state.
    const Page allTicked{false, {true, true, true, true, true, true}};

    // 0x0B sets bits 0, 1 and 3, so the first, second and fourth boxes are ticked and the rest
    // cleared; a non-zero mask also turns forcing on and enables the boxes.
    const Page forced = xvidrules::ShowCpuFlags(0x0B, allTicked);
    EXPECT_TRUE(forced.force);
    EXPECT_TRUE(xvidrules::OptimizationBoxesEnabled(forced));
    EXPECT_EQ(forced.boxes, (std::array<bool, 6>{true, true, false, true, false, false}));

    // A zero mask switches forcing off and disables the boxes but keeps their ticks from the
    // previous page.
    const Page automatic = xvidrules::ShowCpuFlags(0, forced);
    EXPECT_FALSE(automatic.force);
    EXPECT_FALSE(xvidrules::OptimizationBoxesEnabled(automatic));
    EXPECT_EQ(automatic.boxes, forced.boxes) << "automatic detection leaves the boxes as they were";

    // Reading back: a forced page yields its ticked bits, and an automatic page yields 0 even when
    // the previous mask was 0x0B.
    EXPECT_EQ(xvidrules::CpuFlagsOf(forced, 0), 0x0B);
    EXPECT_EQ(xvidrules::CpuFlagsOf(automatic, 0x0B), 0);
    // Only the sixth box is ticked, worth 0x20. The old bit 0x01 falls within the page and is
    // cleared, while 0x40 lies outside the six boxes and is kept, giving 0x60.
    EXPECT_EQ(xvidrules::CpuFlagsOf(Page{true, {false, false, false, false, false, true}}, 0x40 | 0x01), 0x60)
        << "bits the page cannot show are kept";
    // 0x2A, bits 1, 3 and 5, survives a show-then-store round trip.
    EXPECT_EQ(xvidrules::CpuFlagsOf(xvidrules::ShowCpuFlags(0x2A, allTicked), 0x2A), 0x2A);
}

TEST(WMVDialogRules, VbrChainEnablesByType)
{
    using wmvrules::VbrControls;
    // Each row gives the VBR inputs and the expected enabled or checked state of each control in
    // the chain.
    struct Case {
        const char* name;
        VbrControls in;
        bool typeList, quality, maxBufferBox, maxBuffer, maxBitrate, maxBufferChecked;
    };
    // With VBR off nothing below it is enabled. Quality enables only the quality spin. Constrained
    // enables the buffer box and the bitrate, and the buffer spin only with a non-zero buffer
    // size. Unconstrained and no selected type (-1) enable none of the spins. The buffer box is
    // expected checked in every row except a zero size or no selected type.
    const Case cases[] = {
        {"VBR off: nothing", {false, wmvrules::Constrained, true, 100}, false, false, false, false, false, true},
        {"quality", {true, wmvrules::Quality, true, 100}, true, true, false, false, false, true},
        {"constrained with a buffer", {true, wmvrules::Constrained, false, 100}, true, false, true, true, true, true},
        {"constrained without a buffer", {true, wmvrules::Constrained, true, 0}, true, false, true, false, true, false},
        {"unconstrained: none of the spins",
         {true, wmvrules::Unconstrained, true, 100},
         true,
         false,
         false,
         false,
         false,
         true},
        {"no type shown", {true, -1, false, 100}, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wmvrules::VbrEnabled e = wmvrules::AfterVbrChange(c.in);
        EXPECT_EQ(e.typeList, c.typeList);
        EXPECT_EQ(e.quality, c.quality);
        EXPECT_EQ(e.maxBufferBox, c.maxBufferBox);
        EXPECT_EQ(e.maxBuffer, c.maxBuffer);
        EXPECT_EQ(e.maxBitrate, c.maxBitrate);
        EXPECT_EQ(e.maxBufferChecked, c.maxBufferChecked);
    }
    // The buffer spin is editable only when both arguments are true.
    EXPECT_FALSE(wmvrules::MaxBufferEditable(true, false));
    EXPECT_FALSE(wmvrules::MaxBufferEditable(false, true));
    EXPECT_TRUE(wmvrules::MaxBufferEditable(true, true));
    // An unchecked buffer box stores 0 whatever the spin holds; a checked one stores the spin's
    // value.
    EXPECT_EQ(wmvrules::StoredMaxBuffer(false, 100), 0);
    EXPECT_EQ(wmvrules::StoredMaxBuffer(true, 100), 100);
}

}  // namespace
