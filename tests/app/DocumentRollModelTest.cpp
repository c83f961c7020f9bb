#include "app/DocumentRollModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

DocumentRollModel rolling(int documentHeight, int viewHeight, int speed)
{
    DocumentRollModel m;
    m.setViewHeight(viewHeight);
    m.setDocument(documentHeight);
    m.setScrollSpeed(speed);
    m.start();
    return m;
}

constexpr int kRest = DocumentRollModel::kRestRows;

TEST(DocumentRollModel, RollsSixteenRowsASecondAndWrapsAtBothEnds)
{
    DocumentRollModel m = rolling(100, 50, 16);
    EXPECT_EQ(m.topRow(), 0) << "a new document shows its first row at the top";
    EXPECT_EQ(m.lastTopRow(), 50);

    // It rests there for two seconds, 80 ticks, without a redraw, then moves.
    int redraws = 0;
    for (int i = 0; i < 80; ++i) redraws += m.tick() ? 1 : 0;
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(m.topRow(), 0);
    for (int i = 0; i < 3; ++i) m.tick();
    EXPECT_EQ(m.topRow(), 1);

    // 0.4 rows per 25 ms tick: 40 ticks are one second and 16 rows, each redrawn once.
    m.setRollPosition(10.2);
    redraws = 0;
    for (int i = 0; i < 40; ++i) redraws += m.tick() ? 1 : 0;
    EXPECT_NEAR(m.rollPosition(), 26.2, 1e-9);
    EXPECT_EQ(redraws, 16);

    // The last line reaches the bottom and rests there, then the roll starts over at the top.
    m.setRollPosition(49.8);
    EXPECT_TRUE(m.tick());
    EXPECT_EQ(m.topRow(), 50);
    redraws = 0;
    for (int i = 0; i < 79; ++i) redraws += m.tick() ? 1 : 0;
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(m.topRow(), 50) << "the last line at the view's bottom";
    EXPECT_TRUE(m.tick());
    EXPECT_EQ(m.topRow(), 0) << "past the rest: from the top again";
    EXPECT_DOUBLE_EQ(m.rollPosition(), -kRest) << "resting there first";

    m.setScrollSpeed(-16);
    m.setRollPosition(-kRest + 0.2);
    m.tick();
    EXPECT_EQ(m.topRow(), 50) << "backward past the rest at the top: from the end again";
    EXPECT_DOUBLE_EQ(m.rollPosition(), 50.0 + kRest);

    // A speed of 0 moves nothing and draws nothing.
    m.setScrollSpeed(0);
    EXPECT_FALSE(m.tick());
    EXPECT_DOUBLE_EQ(m.rollPosition(), 50.0 + kRest);
}

// Whatever the speed, the view never shows rows outside the document, and a document that
// fits in the view is never moved from its top.
TEST(DocumentRollModel, TheTopRowStaysWithinTheDocument)
{
    struct Case {
        const char* name;
        int documentHeight, viewHeight, speed;
        int lastTop;  // the furthest the top row goes
    };
    const std::vector<Case> cases = {
        {"longer, forward", 300, 120, 16, 180},   {"longer, backward", 300, 120, -16, 180},
        {"longer, fast", 300, 120, 30, 180},      {"one row longer", 121, 120, 16, 1},
        {"as tall as the view", 120, 120, 16, 0}, {"shorter, forward", 40, 120, 30, 0},
        {"shorter, backward", 40, 120, -30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRollModel m = rolling(c.documentHeight, c.viewHeight, c.speed);
        EXPECT_EQ(m.lastTopRow(), c.lastTop);
        int lowest = m.topRow(), highest = m.topRow(), redraws = 0;
        for (int i = 0; i < 4000; ++i) {  // long enough to wrap several times
            redraws += m.tick() ? 1 : 0;
            lowest = std::min(lowest, m.topRow());
            highest = std::max(highest, m.topRow());
        }
        EXPECT_EQ(lowest, 0);
        EXPECT_EQ(highest, c.lastTop);
        if (c.lastTop == 0) {
            EXPECT_EQ(redraws, 0) << "nothing to roll, nothing to draw";
        }
    }
}

TEST(DocumentRollModel, StopsAtTheFirstTickWithoutADocumentAndSurvivesAnEmptyOne)
{
    DocumentRollModel none;
    none.setViewHeight(50);
    none.start();
    EXPECT_FALSE(none.tick());
    EXPECT_FALSE(none.isRunning());

    // A document of height 0 rolls nothing but must not trap the roll or divide by it.
    DocumentRollModel empty = rolling(0, 50, 30);
    for (int i = 0; i < 1000; ++i) empty.tick();
    EXPECT_EQ(empty.topRow(), 0);
    EXPECT_GE(empty.rollPosition(), 0.0);
    EXPECT_EQ(empty.relativePosition(), 0.0);

    DocumentRollModel flat = rolling(0, 0, -5);
    for (int i = 0; i < 10; ++i) flat.tick();
    EXPECT_TRUE(flat.isRunning());
}

TEST(DocumentRollModel, WheelStepsLatchAtZeroAndClampAtMaxStep)
{
    struct Case {
        const char* name;
        int speed;
        int maxStep;
        std::vector<int> notches;
        std::vector<int> speeds;  // after each notch
    };
    const std::vector<Case> cases = {
        {"slowing down stops, waits one notch, then runs backward",
         3,
         30,
         {-1, -1, -1, -1, -1, -1},
         {2, 1, 0, 0, -1, -2}},
        {"the same going the other way", -2, 30, {1, 1, 1, 1}, {-1, 0, 0, 1}},
        {"a notch that reverses from 1 stops", 1, 30, {-1}, {0}},
        {"up to MaxStep and no further", 29, 30, {1, 1, 1}, {30, 30, 30}},
        {"down to -MaxStep and no further", -29, 30, {-1, -1}, {-30, -30}},
        {"wheel size does not matter", 5, 30, {120, 960, -1}, {6, 7, 6}},
        {"a zero delta changes nothing", 5, 30, {0, 0}, {5, 5}},
        {"from a speed beyond a lowered MaxStep, one notch clamps", 40, 10, {-1}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRollModel m = rolling(100, 50, c.speed);
        m.setMaxStep(c.maxStep);
        for (std::size_t i = 0; i < c.notches.size(); ++i) {
            m.wheel(c.notches[i]);
            EXPECT_EQ(m.scrollSpeed(), c.speeds[i]) << "after notch " << i;
        }
    }

    DocumentRollModel stopped = rolling(100, 50, 5);
    stopped.stop();
    stopped.wheel(120);
    EXPECT_EQ(stopped.scrollSpeed(), 5) << "the wheel acts only while rolling";

    DocumentRollModel m;
    m.setMaxStep(0);
    m.setMaxStep(-4);
    EXPECT_EQ(m.maxStep(), 30);
}

TEST(DocumentRollModel, PauseTogglesAndKeepsThePlace)
{
    DocumentRollModel m = rolling(100, 50, 16);
    for (int i = 0; i < 10; ++i) m.tick();
    const double at = m.rollPosition();
    m.pause();
    EXPECT_FALSE(m.isRunning());
    m.pause();
    EXPECT_TRUE(m.isRunning());
    EXPECT_DOUBLE_EQ(m.rollPosition(), at);
    m.stop();
    m.stop();
    EXPECT_FALSE(m.isRunning());
}

TEST(DocumentRollModel, DraggingMovesTheTextAndSetsTheDirection)
{
    struct Case {
        const char* name;
        int from;
        int to;
        double position;
        int speed;
    };
    // The roll stands at row 20 with speed 7; the press is at y 30, so the anchor row is 50.
    const std::vector<Case> cases = {
        {"dragged up: forward", 30, 10, 40.0, 7},
        {"dragged down: backward", 30, 45, 5.0, -7},
        {"not moved: forward", 30, 30, 20.0, 7},
        {"dragged up past the end: held with the last line at the bottom", 30, -400, 150.0, 7},
        {"dragged down past the top: held at the top", 30, 400, 0.0, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRollModel m = rolling(200, 50, 7);
        m.setRollPosition(20.0);
        m.beginDrag(c.from);
        EXPECT_FALSE(m.isRunning()) << "the press stops the roll";
        EXPECT_TRUE(m.dragTo(c.to));
        EXPECT_DOUBLE_EQ(m.rollPosition(), c.position);
        EXPECT_EQ(m.scrollSpeed(), c.speed);
        m.endDrag();
        EXPECT_TRUE(m.isRunning()) << "the release runs it on";
        EXPECT_FALSE(m.dragTo(0)) << "no drag after the release";
    }

    // Dragging a stopped roll: the press runs it, so the moves do not drag.
    DocumentRollModel m = rolling(200, 50, 7);
    m.stop();
    m.beginDrag(10);
    EXPECT_TRUE(m.isRunning());
    EXPECT_FALSE(m.dragTo(40));
    m.endDrag();
    m.endDrag();
    EXPECT_FALSE(m.isRunning()) << "a release without a drag toggles nothing";
}

TEST(DocumentRollModel, ResizeKeepsTheRelativePlace)
{
    DocumentRollModel m = rolling(300, 50, 16);
    m.setRollPosition(100.0);
    const double ratio = m.relativePosition();
    EXPECT_DOUBLE_EQ(ratio, 1.0 / 3.0);
    m.setViewHeight(80);
    m.setDocument(600);  // rendered anew at a narrower width
    EXPECT_EQ(m.topRow(), 0);
    m.restoreRelativePosition(ratio);
    EXPECT_DOUBLE_EQ(m.rollPosition(), 200.0) << "a third of the way stays a third of the way";

    // Near the end of the roll; rendered wider, the document is shorter and the same fraction
    // lies past the new end: the place is held at the end instead of showing blank rows.
    DocumentRollModel late = rolling(400, 50, 16);
    late.setRollPosition(340.0);
    const double ratioLate = late.relativePosition();
    late.setDocument(100);
    late.restoreRelativePosition(ratioLate);
    EXPECT_EQ(late.topRow(), 50);
    late.tick();
    EXPECT_EQ(late.topRow(), 50) << "the next tick rolls on instead of wrapping";

    DocumentRollModel none;
    EXPECT_EQ(none.relativePosition(), 0.0);
}

}  // namespace
