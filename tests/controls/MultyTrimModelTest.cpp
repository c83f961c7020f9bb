/*
 * Tests the trim bar's model without any widget: rounding, clamping of value and view, the
 * built-in and skinned layouts, value/pixel mapping, selection insertion and zoom mode. Each test
 * builds its own model; layOut sets a size and runs updateLayout, since rects and mappings change
 * only when the layout is recomputed. Event callbacks are lambdas that count or log calls, so
 * tests check both the resulting state and which events fired in what order. Mapping cases are
 * tables run on fresh models.
 */
#include "controls/MultyTrimModel.h"

#include "app/descriptors/TNCTMultyTrimSkinData.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using qorvel::controls::MultyTrimModel;
using qorvel::controls::nearHalfToZero;
using qorvel::controls::TNCTMTThumbType;
using qorvel::skin::Rect;

// The program's bar: 261 x 12, one scale, built-in look.
void layOut(MultyTrimModel& m, int width = 261, int height = 12)
{
    // Setting the size alone moves no rect; updateLayout recomputes them.
    m.setSize(width, height);
    m.updateLayout();
}

TEST(MultyTrimModel, NearTakesHalvesTowardZero)
{
    // Exact halves go toward zero in both signs and anything past a half goes away from it: 125.5
    // gives 125, 125.51 gives 126, -0.2 gives 0.
    const std::vector<std::pair<double, int>> cases = {{125.5, 125},    {125.51, 126}, {-125.5, -125},
                                                       {-125.51, -126}, {0.49, 0},     {-0.2, 0}};
    for (auto [r, expected] : cases) EXPECT_EQ(nearHalfToZero(r), expected) << r;
}

TEST(MultyTrimModel, SetValueClampsAndFiresOnlyOnChange)
{
    MultyTrimModel m;
    int changes = 0;
    m.events.OnChange = [&] { ++changes; };
    // The default range is 0..9000, so 9005 clamps to 9000 and fires one change; setting 9000
    // again fires nothing.
    m.setValue(m.maxValue() + 5);
    EXPECT_EQ(m.value(), 9000);
    m.setValue(9000);
    EXPECT_EQ(changes, 1);
    m.setValue(-3);
    EXPECT_EQ(m.value(), 0);
    EXPECT_EQ(changes, 2);

    // With an inverted range the upper clamp comes first, so the minimum wins.
    m.setMinValue(100);
    m.setMaxValue(50);
    // 70 is first clamped down to 50, then up to 100.
    m.setValue(70);
    EXPECT_EQ(m.value(), 100);
}

TEST(MultyTrimModel, MaxValueMovesValueButNotTheView)
{
    MultyTrimModel m;
    m.setValue(7);
    int changes = 0;
    m.events.OnChange = [&] { ++changes; };
    // The value 7 is pulled down to the new maximum 3 with one change, while the view keeps
    // 0..9000.
    m.setMaxValue(3);
    EXPECT_EQ(m.value(), 3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.startView(), 0);
    EXPECT_EQ(m.endView(), 9000);

    m.setMinValue(2);
    EXPECT_EQ(m.hoverValue(), 1) << "the hover value resets to just below the range";
}

TEST(MultyTrimModel, ViewRangeIsClampedAndOrdered)
{
    MultyTrimModel m;
    m.setMaxValue(100);
    // Reversed arguments are swapped into order.
    m.setViewRange(80, 20);
    EXPECT_EQ(m.startView(), 20);
    EXPECT_EQ(m.endView(), 80);
    m.setViewRange(-5, 500);
    EXPECT_EQ(m.startView(), 0);
    EXPECT_EQ(m.endView(), 100);
    // setEndView replaces only the end and keeps the start.
    m.setEndView(40);
    EXPECT_EQ(m.endView(), 40);
}

TEST(MultyTrimModel, BuiltInLayoutOfTheProgramsBar)
{
    MultyTrimModel m;
    layOut(m);
    // With no skin the thumb is 6 wide and the track leaves 5 pixels at each side and one row at
    // top and bottom, so it is 251 pixels wide.
    EXPECT_EQ(m.thumbWidth(), 6);
    EXPECT_EQ(m.trackRect(), (Rect{5, 1, 256, 11}));
    EXPECT_EQ(m.thumbTop(), 2);
    EXPECT_EQ(m.thumbBottom(), 10);
    EXPECT_EQ(m.markerTop(), 1);
    EXPECT_EQ(m.markerBottom(), 11);

    // SizeSelectBar is only read by the next layout.
    m.setSizeSelectBar(4);
    EXPECT_EQ(m.trackRect(), (Rect{5, 1, 256, 11}));
    m.updateLayout();
    // A select bar of 4 is centred on row 6 of the 12-high bar: 6 - 2 to 6 + 2.
    EXPECT_EQ(m.trackRect(), (Rect{5, 4, 256, 8}));

    // A bar taller than the strip reaches evenly above and below it.
    m.setSizeSelectBar(20);
    // Size 20 around row 6 gives -4 to 16, past both edges of the control.
    m.updateLayout();
    EXPECT_EQ(m.trackRect().top, -4);
    EXPECT_EQ(m.trackRect().bottom, 16);
}

TEST(MultyTrimModel, ValueToPixelTable)
{
    struct Case {
        int min, max, v;
        bool absolute, clamp;
        int expected;
    };
    // Track of the program's bar: left 5, width 251.
    const std::vector<Case> cases = {
        {0, 10, 5, true, false, 130},  // 5 + near(125.5)
        {0, 10, 0, true, false, 5},        {0, 10, 10, true, false, 256},
        {0, 10, 12, true, false, 306},     {0, 10, 12, true, true, 256},
        {0, 10, -2, true, true, 5},        {0, 10, 1, false, false, 25},  // a distance: near(25.1)
        {0, 9000, 4500, true, false, 130}, {5, 5, 42, true, false, 42},   // empty range: the value itself
        {-10, 0, -5, true, false, 0},                                     // MaxValue 0 maps everything to 0
    };
    for (const Case& c : cases) {
        MultyTrimModel m;
        m.setMaxValue(c.max);
        m.setMinValue(c.min);
        layOut(m);
        EXPECT_EQ(m.valueToPixel(c.v, true, c.absolute, c.clamp), c.expected) << c.min << ".." << c.max << " v " << c.v;
    }
}

TEST(MultyTrimModel, PixelToValueTable)
{
    struct Case {
        int min, max, x;
        bool absolute;
        int expected;
    };
    // 10 pixels of 251 over 0..9000 is 358.57, rounded to 359; x 130 over 0..10 is 125/251 * 10 =
    // 4.98, so 5; the empty range 7..7 gives 0, not the minimum.
    const std::vector<Case> cases = {
        {0, 9000, 15, true, 359},  // 10 pixels into a 251-pixel track
        {0, 9000, 5, true, 0},    {0, 9000, 256, true, 9000}, {0, 9000, 10, false, 359},  // a distance
        {0, 10, 130, true, 5},    {7, 7, 100, true, 0},                                   // empty range
    };
    for (const Case& c : cases) {
        MultyTrimModel m;
        m.setMaxValue(c.max);
        m.setMinValue(c.min);
        layOut(m);
        // The second argument is a row: the zoom test passes 30 to read the lower scale.
        EXPECT_EQ(m.pixelToValue(c.x, 5, c.absolute), c.expected) << c.min << ".." << c.max << " x " << c.x;
    }
}

TEST(MultyTrimModel, NoTrackMeansNoDivision)
{
    // 8 pixels wide: the thumb's margins leave a track of -4 pixels; 0 wide: none at all.
    for (int width : {8, 9, 0}) {
        MultyTrimModel m;
        m.setMinValue(-20);
        layOut(m, width, 12);
        ASSERT_LE(m.trackRect().width(), 0);
        // With no positive track width, an absolute position yields the minimum -20 and a distance
        // yields 0.
        EXPECT_EQ(m.pixelToValue(3, 5, true), -20) << width;
        EXPECT_EQ(m.pixelToValue(3, 5, false), 0) << width;
    }
}

TEST(MultyTrimModel, ThumbAsWideAsTheControlMapsToTheMiddle)
{
    MultyTrimModel m;
    m.setMaxValue(100);
    layOut(m, 6, 12);  // thumb 6 = width
    EXPECT_EQ(m.pixelToValue(1, 1, true), 50);
}

TEST(MultyTrimModel, InsertSelectionReplacesWhatItCovers)
{
    MultyTrimModel m;
    m.setMaxValue(100);
    m.insertSelection(10, 20);
    m.insertSelection(30, 40);
    std::vector<std::string> events;
    m.events.OnDeleteSelection = [&](int i) { events.push_back("delete " + std::to_string(i)); };
    m.events.OnInsertSelection = [&](int i) { events.push_back("insert " + std::to_string(i)); };
    // Covering 0..100 deletes both earlier selections from the highest index down, then inserts
    // the new one at 0.
    m.insertSelection(0, 100);
    EXPECT_EQ(events, (std::vector<std::string>{"delete 1", "delete 0", "insert 0"}));
    ASSERT_EQ(m.selections().GetCount(), 1);
    EXPECT_EQ(m.selections().GetSelection(0)->Begin(), 0);
    EXPECT_EQ(m.selections().GetSelection(0)->End(), 100);
}

TEST(MultyTrimModel, InsertSelectionKeepsOrderAndNeighbours)
{
    MultyTrimModel m;
    m.setMaxValue(100);
    m.insertSelection(10, 20);
    m.insertSelection(70, 80);
    // 50..60 lands at index 1, between 10..20 and 70..80, so selections stay sorted by begin.
    m.insertSelection(50, 60);
    ASSERT_EQ(m.selections().GetCount(), 3);
    EXPECT_EQ(m.selections().GetSelection(1)->Begin(), 50);

    // Touching the range does not overlap it.
    m.insertSelection(60, 70);
    EXPECT_EQ(m.selections().GetCount(), 4);
    EXPECT_EQ(m.selections().GetSelection(2)->Begin(), 60);
}

TEST(MultyTrimModel, ReversedSelectionIsTakenTheRightWayRound)
{
    MultyTrimModel m;
    m.setMaxValue(100);
    // The bounds are swapped, and with no fades given the fade-in end sits on Begin and the
    // fade-out start on End.
    const auto* s = m.insertSelection(60, 50);
    EXPECT_EQ(s->Begin(), 50);
    EXPECT_EQ(s->End(), 60);
    EXPECT_EQ(s->FadeIn(), 50);
    EXPECT_EQ(s->FadeOut(), 60);
}

TEST(MultyTrimModel, ZoomLayoutWithoutSkin)
{
    MultyTrimModel m;
    m.setMaxValue(100);
    layOut(m, 300, 36);
    int lines = 0;
    m.events.OnChangeLinesCount = [&] { ++lines; };
    // Zoom splits the 36-high control into an upper scale on rows 0..12 and a lower one on 24..36,
    // firing OnChangeLinesCount once.
    m.setShowZoom(true);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(m.scaleRect(), (Rect{0, 0, 300, 12}));
    EXPECT_EQ(m.zoomScaleRect(), (Rect{0, 24, 300, 36}));
    EXPECT_EQ(m.thumbWidth(), 6);
    // The zoom area was mapped with the previous track (wide, from the one-scale layout).
    m.setViewRange(25, 75);
    // The zoom area fills rows 12..16 between the two scales.
    EXPECT_EQ(m.zoomArea().top, 12);
    EXPECT_EQ(m.zoomArea().bottom, 16);
    EXPECT_EQ(m.zoomArea().left, m.valueToPixel(25, true, true));
    EXPECT_EQ(m.zoomArea().right, m.valueToPixel(75, true, true));
    // The lower scale maps the view range.
    EXPECT_EQ(m.valueToPixel(25, false, true), m.trackRect().left);
    EXPECT_EQ(m.pixelToValue(m.trackRect().right, 30, true), 75);
}

TNCTMultyTrimSkinData sampleSkin()
{
    // Rects here are left, top, right, bottom: the button is 10 wide and 18 high, the small button
    // 8 by 10, the zoom handle 6 high.
    TNCTMultyTrimSkinData skin("ZEZMultyTrim");
    skin.SkinRect = {0, 0, 100, 20};
    skin.TrackArea = {6, 6, 94, 14};
    skin.ButtonRect = {0, 30, 10, 48};
    skin.SmallButtonRect = {20, 30, 28, 40};
    skin.YForThumb = 5;
    skin.MarkerRect = {40, 30, 48, 38};
    skin.YForMarker = 3;
    skin.ZoomMoveRect = {0, 50, 30, 56};
    skin.YBetweenScale = 4;
    return skin;
}

TEST(MultyTrimModel, SkinnedLayout)
{
    const TNCTMultyTrimSkinData skin = sampleSkin();
    MultyTrimModel m;
    m.setSize(261, 20);
    m.setSkin(&skin, true);
    m.updateLayout();
    // The thumb takes ButtonRect's width 10, and the track keeps TrackArea's 6-pixel margins, so
    // its right is 261 - 6.
    EXPECT_EQ(m.thumbWidth(), 10);
    EXPECT_EQ(m.trackRect(), (Rect{6, 6, 261 - 6, 14}));
    EXPECT_EQ(m.thumbBottom(), 4 + 6 + 9);
    EXPECT_EQ(m.thumbTop(), 1);
    EXPECT_EQ(m.markerTop(), -1);
    EXPECT_EQ(m.markerBottom(), 7);

    m.setThumbType(TNCTMTThumbType::ttTop);
    // The top thumb type switches to SmallButtonRect: width 8, rows 0 to 10.
    EXPECT_EQ(m.thumbWidth(), 8);
    EXPECT_EQ(m.thumbTop(), 0);
    EXPECT_EQ(m.thumbBottom(), 10);

    // Zoom mode asks for the skin's two-scale height.
    std::vector<int> requested;
    m.onHeightRequest = [&](int h) { requested.push_back(h); };
    m.setShowZoom(true);
    // The request is skin height minus track top plus track bottom plus YBetweenScale: 20 - 6 + 14
    // + 4 = 32, and the model takes that height.
    EXPECT_EQ(requested, (std::vector<int>{20 - 6 + 14 + 4}));
    EXPECT_EQ(m.height(), 32);
    EXPECT_EQ(m.scaleRect(), (Rect{0, 0, 261, 14}));
    EXPECT_EQ(m.zoomScaleRect(), (Rect{0, 32 - 20 + 6, 261, 32}));
    // The zoom area ends at 20, the upper scale's bottom 14 plus the handle's height 6.
    EXPECT_EQ(m.zoomArea().bottom, 6 + 14);
}

}  // namespace
