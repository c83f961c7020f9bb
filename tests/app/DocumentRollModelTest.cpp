#include "app/DocumentRollModel.h"

#include <gtest/gtest.h>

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

TEST(DocumentRollModel, RollsSixteenRowsASecondAndWrapsAtBothEnds)
{
    DocumentRollModel m = rolling(100, 50, 16);
    EXPECT_DOUBLE_EQ(m.rollPosition(), -50.0) << "a new document starts just below the view";

    // 0.4 rows per 25 ms tick: 40 ticks are one second and 16 rows, each redrawn once.
    m.setRollPosition(-50.2);
    int redraws = 0;
    for (int i = 0; i < 40; ++i) redraws += m.tick() ? 1 : 0;
    EXPECT_NEAR(m.rollPosition(), -34.2, 1e-9);
    EXPECT_EQ(redraws, 16);

    m.setRollPosition(99.8);
    m.tick();
    EXPECT_DOUBLE_EQ(m.rollPosition(), -50.0) << "past the document's end: in again from below";

    m.setScrollSpeed(-16);
    m.setRollPosition(-49.8);
    m.tick();
    EXPECT_DOUBLE_EQ(m.rollPosition(), 100.0) << "backward past the bottom: in again from the top";

    // A speed of 0 moves nothing and draws nothing.
    m.setScrollSpeed(0);
    EXPECT_FALSE(m.tick());
    EXPECT_DOUBLE_EQ(m.rollPosition(), 100.0);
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
    EXPECT_GE(empty.rollPosition(), -50.0);
    EXPECT_LE(empty.rollPosition(), 0.0);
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
    EXPECT_DOUBLE_EQ(m.rollPosition(), -80.0);
    m.restoreRelativePosition(ratio);
    EXPECT_DOUBLE_EQ(m.rollPosition(), 200.0) << "a third of the way stays a third of the way";

    // Just after the start the place is below the view; a taller document must not put it
    // further down than the roll goes.
    DocumentRollModel early = rolling(100, 50, 16);
    const double below = early.relativePosition();
    EXPECT_DOUBLE_EQ(below, -0.5);
    early.setDocument(400);
    early.restoreRelativePosition(below);
    EXPECT_DOUBLE_EQ(early.rollPosition(), -50.0);
    early.tick();
    EXPECT_GT(early.rollPosition(), -50.0) << "the next tick rolls on instead of wrapping";

    DocumentRollModel none;
    EXPECT_EQ(none.relativePosition(), 0.0);
}

}  // namespace
