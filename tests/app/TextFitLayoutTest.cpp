/*
 * Tests the layout helpers that widen controls for longer texts. ButtonWidth grows a button to fit
 * its caption. PackRow shifts and narrows the items of a row so each keeps its text, while the row
 * keeps its right end where it can. ColumnLeft moves a column past its widest label, and
 * PackRowFromRight grows right-anchored buttons leftwards.
 */
#include "app/TextFitLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TextFitLayout;

namespace {

TEST(TextFitLayout, AButtonGrowsOnlyForALongerCaption)
{
    // The width is the larger of the design width and the caption plus 8 on each side: 72 + 16 =
    // 88 beats 85, and for 0 and 0 the padding alone gives 16.
    EXPECT_EQ(ButtonWidth(85, 40), 85);
    EXPECT_EQ(ButtonWidth(85, 69), 85) << "69 + 2 * 8 is exactly the design width";
    EXPECT_EQ(ButtonWidth(85, 72), 88);
    EXPECT_EQ(ButtonWidth(0, 0), 16);
}

TEST(TextFitLayout, RowsKeepTheirPlacesUntilATextNeedsMore)
{
    struct Case {
        std::string name;
        std::vector<RowItem> items;
        int right;
        std::vector<Span> expected;
    };
    // In the second case the label grows to end at 69. Its field keeps the design gap of 6 and
    // moves to 75, then narrows to 145 so it still ends at 220, as 60 + 160 did.
    const std::vector<Case> cases = {
        {"everything fits: design places",
         {{14, 40, 40}, {60, 160, 60}, {224, 80, 80}},
         304,
         {{14, 40}, {60, 160}, {224, 80}}},
        {"a longer label pushes its field, which narrows to keep the row's end",
         {{14, 55, 55}, {60, 160, 60}, {224, 80, 80}},
         304,
         {{14, 55}, {75, 145}, {224, 80}}},
        {"a wider button narrows the field before it",
         {{14, 40, 40}, {60, 160, 60}, {224, 86, 86}},
         304,
         {{14, 40}, {60, 154}, {218, 86}}},
        {"labels grown along a row: each field gives up only what the label before it takes",
         {{14, 120, 120}, {110, 120, 60}, {242, 50, 50}, {280, 100, 60}, {392, 110, 110}, {490, 90, 50}},
         580,
         {{14, 120}, {140, 90}, {242, 50}, {298, 82}, {392, 110}, {508, 72}}},
        {"no field left to narrow: the row overflows rather than cut a label",
         {{14, 200, 200}, {100, 60, 60}},
         160,
         {{14, 200}, {220, 60}}},
        {"a grown item at the row's end moves left into free space",
         {{14, 30, 30}, {60, 100, 40}, {300, 150, 150}},
         440,
         {{14, 30}, {60, 100}, {290, 150}}},
        {"a field cannot narrow below its least width",
         {{14, 70, 70}, {60, 60, 40}, {130, 30, 30}},
         160,
         {{14, 70}, {90, 40}, {136, 30}}},
        {"a label grown into a distance closer than the gap keeps that distance to its field",
         {{242, 38, 38, 33}, {280, 100, 60}, {392, 60, 60}},
         452,
         {{242, 38}, {285, 95}, {392, 60}}},
        {"empty row", {}, 100, {}},
    };
    for (const auto& c : cases) {
        const auto spans = PackRow(c.items, c.right);
        EXPECT_EQ(spans, c.expected) << c.name;
    }
}

TEST(TextFitLayout, AColumnStartsAfterItsWidestLabel)
{
    // The results fit a start at the larger of the left edge and the widest label plus a gap of 6
    // by default: 114 + 6 = 120, and with a gap of 4, 96 + 4 = 100.
    EXPECT_EQ(ColumnLeft(100, {24 + 30, 24 + 60}), 100);
    EXPECT_EQ(ColumnLeft(100, {24 + 30, 24 + 90}), 120);
    EXPECT_EQ(ColumnLeft(100, {}), 100);
    EXPECT_EQ(ColumnLeft(100, {96}, 4), 100);
}

TEST(TextFitLayout, RightAnchoredButtonsGrowLeftwards)
{
    const std::vector<Span> footer = {{400, 85}, {495, 85}};
    // With a gap of 10, growing the last button by 3 moves both buttons left by 3, keeping the
    // right edge at 580; growing the first by 15 moves only that one.
    EXPECT_EQ(PackRowFromRight(footer, {85, 85}, 10), footer);
    EXPECT_EQ(PackRowFromRight(footer, {85, 88}, 10), (std::vector<Span>{{397, 85}, {492, 88}}));
    EXPECT_EQ(PackRowFromRight(footer, {100, 85}, 10), (std::vector<Span>{{385, 100}, {495, 85}}));
}

}  // namespace
