/*
 * Drives the trim bar's mouse handler directly on a model laid out as the program's bar, with no
 * widget. TrimBar logs every model event as text so tests can check their order, and its accept
 * flag is the answer to each selection-changing request. Tests speak in values; px turns them into
 * pixels, and each press, move and release is a call into MultyTrimMouse that updates the model
 * and fires its events. The tests cover hit-test priorities, drag limits against neighbours and
 * fades, refused steps, thumb and scale clicks, hover cursors, the wheel, markers and the zoom
 * handle.
 */
#include "controls/MultyTrimMouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qorvel::controls::MultyTrimModel;
using qorvel::controls::MultyTrimMouse;
using qorvel::controls::TQorvelTLSelChanging;
using qorvel::controls::TrimCursor;
using Hit = MultyTrimMouse::HitResult;

// The program's 261 x 12 bar over [0, 251]: the track runs from x 5 to 256, so value v sits
// at pixel 5 + v and the grab widths are 10 and 1 values.
class TrimBar {
public:
    TrimBar()
    {
        // A maximum of 251 on the 251-pixel track makes one value per pixel, which px relies on.
        model.setMaxValue(251);
        model.setSize(261, 12);
        model.updateLayout();
        // Every handler below logs through this one lambda, so the events vector holds a single
        // ordered trace.
        auto log = [this](std::string text) { events.push_back(std::move(text)); };
        model.events.OnChange = [=, this] { log("change " + std::to_string(model.value())); };
        model.events.OnLastChange = [=] { log("last change"); };
        model.events.OnEndChangingValue = [=] { log("end changing value"); };
        model.events.OnStartDragButton = [=] { log("start drag"); };
        model.events.OnChangeSelection = [=](int i) { log("change selection " + std::to_string(i)); };
        // Logs the index, the change type as a number and the proposed bounds, then answers with
        // accept, so a test refuses steps by clearing it.
        model.events.OnChangingSelection = [=, this](int i, TQorvelTLSelChanging type, int b, int e, int, int) {
            log("changing " + std::to_string(i) + " " + std::to_string(static_cast<int>(type)) + " " +
                std::to_string(b) + ".." + std::to_string(e));
            return accept;
        };
        model.events.OnMouseDown = [=](int, int) { log("mouse down"); };
        model.events.OnMouseUp = [=](int, int) { log("mouse up"); };
    }

    static int px(int value) { return 5 + value; }
    // Row 6 is inside the thumb's band; tests pass 11 to reach what lies beneath the thumb.
    void press(int value, int y = 6) { mouse.mouseDown(px(value), y); }
    void moveTo(int value, int y = 6) { mouse.mouseMove(px(value), y); }
    void release(int value, int y = 6) { mouse.mouseUp(px(value), y); }
    std::pair<int, int> bounds(int index) const
    {
        const auto* s = model.selections().GetSelection(index);
        return {s->Begin(), s->End()};
    }

    MultyTrimModel model;
    // Members are built in declaration order, so the model exists before the handler that takes
    // it.
    MultyTrimMouse mouse{model};
    std::vector<std::string> events;
    bool accept = true;
};

TEST(MultyTrimMouse, EdgeClickFiresInOrderAndJumpsOnlyWhenAsked)
{
    TrimBar bar;
    bar.model.insertSelection(50, 150);
    bar.press(50);
    bar.release(50);
    // The jump to the edge comes between mouse down and the selection report, and end changing
    // value closes the trace after mouse up.
    EXPECT_EQ(bar.events, (std::vector<std::string>{"mouse down", "change 50", "change selection 0", "mouse up",
                                                    "end changing value"}));

    // The program switches the jump off: the release still reports the selection.
    TrimBar program;
    program.model.jumpWhenClick = false;
    program.model.insertSelection(50, 150);
    program.press(150);
    program.release(150);
    // Without the jump there is no change event and the value stays at 0.
    EXPECT_EQ(program.events, (std::vector<std::string>{"mouse down", "change selection 0", "mouse up"}));
    EXPECT_EQ(program.model.value(), 0);
}

TEST(MultyTrimMouse, EdgesStayInsideTheRangeAndTheirNeighbours)
{
    TrimBar bar;
    bar.model.insertSelection(50, 100);
    bar.model.insertSelection(120, 200);

    struct Case {
        int index;
        int grab;
        int dragTo;
        std::pair<int, int> expected;
    };
    // Grabbed below the thumb's band (y 11) so the thumb never takes the press.
    const std::vector<Case> cases = {
        {0, 100, 160, {50, 120}},   // into the next selection
        {1, 122, 110, {120, 200}},  // back into the previous one
        {1, 200, 300, {120, 251}},  // beyond MaxValue
        {1, 251, 100, {120, 121}},  // below Begin + 1
        {0, 50, -30, {0, 120}},     // below MinValue
        {0, 0, 140, {119, 120}},    // past End - 1
    };
    for (const Case& c : cases) {
        bar.press(c.grab, 11);
        // A press that grabs nothing would make the rest of the case meaningless, so it stops the
        // test.
        ASSERT_NE(bar.mouse.dragState(), 0) << c.grab;
        bar.moveTo(c.dragTo, 11);
        bar.release(c.dragTo, 11);
        EXPECT_EQ(bar.bounds(c.index), c.expected) << "drag from " << c.grab << " to " << c.dragTo;
    }
}

TEST(MultyTrimMouse, DraggingTheBeginKeepsTheFadeInLength)
{
    TrimBar bar;
    bar.model.setUseFade(true);
    auto* s = bar.model.insertSelection(50, 150);
    s->SetFadeIn(70);
    s->SetFadeOut(130);
    bar.press(50);
    bar.moveTo(80);
    // Begin moves from 50 to 80 and the fade-in end keeps its gap of 20: 70 becomes 100.
    EXPECT_EQ(s->Begin(), 80);
    EXPECT_EQ(s->FadeIn(), 100);
    bar.moveTo(140);  // the fade-in end would pass the fade-out start
    // Begin stops at 110, where its fade-in end 110 + 20 meets the fade-out start 130.
    EXPECT_EQ(s->Begin(), 110);
    EXPECT_EQ(s->FadeIn(), 130);
    EXPECT_EQ(s->FadeOut(), 130);
    bar.release(140);

    // A drag of the fade-out start stops at the fade-in end and at End.
    bar.press(130 - 10, 6);  // within the outer grab of the fade-out start, inside the body
    ASSERT_EQ(bar.mouse.dragState(), MultyTrimMouse::FadeOutStart);
    bar.moveTo(200);
    // The fade-out start is stopped by End at 150.
    EXPECT_EQ(s->FadeOut(), 150);
    bar.release(200);
}

TEST(MultyTrimMouse, RefusedStepKeepsTheSelectionAndTheThumb)
{
    TrimBar bar;
    // With this flag the thumb follows the dragged edge, so the value shows whether a step was
    // applied.
    bar.model.moveThumbIfMoveSelection = true;
    bar.model.insertSelection(50, 150);
    bar.accept = false;
    bar.press(150);
    bar.moveTo(170);
    EXPECT_EQ(bar.bounds(0), (std::pair{50, 150}));
    EXPECT_EQ(bar.model.value(), 0);
    bar.release(170);
    EXPECT_EQ(bar.model.value(), 0) << "a refused step still counts as a move: no jump";

    bar.accept = true;
    bar.press(150);
    bar.moveTo(170);
    EXPECT_EQ(bar.bounds(0), (std::pair{50, 170}));
    // Accepted, the end reaches 170 and the thumb follows it to 170.
    EXPECT_EQ(bar.model.value(), 170);
    bar.release(170);
}

TEST(MultyTrimMouse, ThumbDragAndEmptyScaleClicks)
{
    TrimBar bar;
    bar.model.setValue(100);
    bar.events.clear();
    bar.press(101);  // one pixel right of the thumb's centre
    EXPECT_TRUE(bar.model.thumbDragging());
    EXPECT_EQ(bar.mouse.cursor(), TrimCursor::ClosedHand);
    bar.moveTo(151);
    // The press was one pixel right of the centre, so the pointer at 151 puts the value at 150.
    EXPECT_EQ(bar.model.value(), 150) << "the grab offset is kept";
    bar.moveTo(400);
    // Dragging past the track clamps the value to the maximum 251.
    EXPECT_EQ(bar.model.value(), 251);
    bar.release(400);
    EXPECT_FALSE(bar.model.thumbDragging());
    EXPECT_EQ(bar.events, (std::vector<std::string>{"start drag", "mouse down", "change 150", "change 251",
                                                    "last change", "mouse up", "end changing value"}));

    // A thumb press and release in place: no jump, no end-changing event.
    bar.events.clear();
    bar.press(251);
    bar.release(251);
    // A press and release in place logs only the drag start, mouse events and last change: no
    // change and no end changing value.
    EXPECT_EQ(bar.events, (std::vector<std::string>{"start drag", "mouse down", "last change", "mouse up"}));

    // Empty scale: a jump when asked for, nothing otherwise.
    bar.press(20);
    bar.release(20);
    // The click jump is on by default, so an empty-scale click moves the value there.
    EXPECT_EQ(bar.model.value(), 20);
    bar.model.jumpWhenClick = false;
    bar.press(60);
    bar.release(60);
    EXPECT_EQ(bar.model.value(), 20);
}

TEST(MultyTrimMouse, HitTestPriorities)
{
    TrimBar bar;
    bar.model.insertSelection(40, 100);
    bar.model.insertSelection(100, 180);
    bar.model.setValue(40);

    // On the thumb's band the thumb wins over the edge beneath it; below the band, the edge.
    EXPECT_EQ(bar.mouse.hitTest(bar.px(40), 6), (Hit{MultyTrimMouse::Thumb, -1}));
    EXPECT_EQ(bar.mouse.hitTest(bar.px(40), 11), (Hit{MultyTrimMouse::BeginEdge, 0}));
    bar.model.setValue(0);
    // Where two selections' edges both grab, the lower index wins.
    EXPECT_EQ(bar.mouse.hitTest(bar.px(100), 6), (Hit{MultyTrimMouse::EndEdge, 0}));
    EXPECT_EQ(bar.mouse.hitTest(bar.px(102), 6), (Hit{MultyTrimMouse::BeginEdge, 1}));
    // Inside a selection's body with no fades nothing is hit.
    EXPECT_EQ(bar.mouse.hitTest(bar.px(130), 6), (Hit{}));
    // Fixed edges cannot be grabbed.
    bar.model.selections().GetSelection(1)->FixedEnd = true;
    EXPECT_EQ(bar.mouse.hitTest(bar.px(180), 6), (Hit{}));

    // Within one selection the fade bounds win over the edges.
    bar.model.setUseFade(true);
    auto* first = bar.model.selections().GetSelection(0);
    first->SetFadeIn(45);
    first->SetFadeOut(95);
    // 44 is near both Begin 40 and the fade-in end 45; the fade bound wins.
    EXPECT_EQ(bar.mouse.hitTest(bar.px(44), 6), (Hit{MultyTrimMouse::FadeInEnd, 0}));
    EXPECT_EQ(bar.mouse.hitTest(bar.px(96), 6), (Hit{MultyTrimMouse::FadeOutStart, 0}));
}

TEST(MultyTrimMouse, StartDragOnlyForTheThumb)
{
    TrimBar bar;
    bar.model.insertSelection(50, 150);
    bar.press(50);
    bar.release(50);
    for (const auto& event : bar.events) EXPECT_NE(event, "start drag");
}

TEST(MultyTrimMouse, HoverShowsTheBoundAndItsCursor)
{
    TrimBar bar;
    bar.model.setUseFade(true);
    auto* s = bar.model.insertSelection(50, 150);
    s->SetFadeIn(80);
    s->SetFadeOut(120);
    const std::vector<std::tuple<int, int, TrimCursor>> cases = {
        {52, 50, TrimCursor::BeginEdge}, {148, 150, TrimCursor::EndEdge}, {85, 80, TrimCursor::FadeIn},
        {115, 120, TrimCursor::FadeOut}, {100, -1, TrimCursor::Default},  {0, -1, TrimCursor::Hand},
    };
    for (const auto& [at, hover, cursor] : cases) {
        bar.moveTo(at);
        EXPECT_EQ(bar.model.hoverValue(), hover) << at;
        EXPECT_EQ(bar.mouse.cursor(), cursor) << at;
    }
    bar.moveTo(52);
    bar.mouse.mouseLeave();
    // Leaving clears the hover to -1 and resets the cursor.
    EXPECT_EQ(bar.model.hoverValue(), -1);
    EXPECT_EQ(bar.mouse.cursor(), TrimCursor::Default);
}

TEST(MultyTrimMouse, WheelStepsOnlyWhenFocusable)
{
    TrimBar bar;
    bar.model.setValue(10);
    bar.mouse.wheel(120, true);
    // Without canFocused, and with false as the second argument, the wheel changes nothing.
    EXPECT_EQ(bar.model.value(), 10);
    bar.model.canFocused = true;
    bar.mouse.wheel(120, false);
    EXPECT_EQ(bar.model.value(), 10);
    bar.events.clear();
    bar.mouse.wheel(120, true);
    bar.mouse.wheel(-480, true);
    bar.mouse.wheel(-1, true);
    // Each call steps one value whatever its size, and a positive delta goes down: 10 becomes 9,
    // then 10 after -480, then 11 after -1, each step ending with last change.
    EXPECT_EQ(bar.model.value(), 11);
    EXPECT_EQ(bar.events, (std::vector<std::string>{"change 9", "last change", "change 10", "last change", "change 11",
                                                    "last change"}));

    // With focus allowed a press asks for it.
    int focusRequests = 0;
    bar.mouse.onFocusRequest = [&] { ++focusRequests; };
    bar.press(200);
    bar.release(200);
    // Once focus is allowed, a press asks for it once.
    EXPECT_EQ(focusRequests, 1);
}

TEST(MultyTrimMouse, MarkersSelectDragAndJump)
{
    TrimBar bar;
    auto* movable = bar.model.markers().Insert(0);
    movable->SetValue(60);
    auto* fixed = bar.model.markers().Insert(1);
    fixed->SetValue(200);
    fixed->SetFixed(true);
    std::vector<std::string> markerEvents;
    bar.model.events.OnSelectMarker = [&](int i) { markerEvents.push_back("select " + std::to_string(i)); };
    bar.model.events.OnChangingMarker = [&](int i, int v) {
        markerEvents.push_back("changing " + std::to_string(i) + " " + std::to_string(v));
        return v - v % 10;  // the handler snaps to tens
    };
    bar.model.events.OnChangeMarker = [&](int i) { markerEvents.push_back("change " + std::to_string(i)); };

    bar.press(60);
    bar.moveTo(87);
    bar.release(87);
    EXPECT_EQ(movable->Value(), 80);
    // The drag to 87 is passed to the handler, which returns 80, and the marker takes the returned
    // value.
    EXPECT_EQ(markerEvents, (std::vector<std::string>{"changing 0 87", "change 0"}));

    // Pressing the fixed marker selects nothing and drags nothing; the release jumps to it.
    bar.moveTo(203);
    // Hovering the fixed marker still shows the pointing hand.
    EXPECT_EQ(bar.mouse.cursor(), TrimCursor::HandPoint);
    bar.press(203);
    bar.moveTo(205);
    EXPECT_EQ(fixed->Value(), 200);
    bar.release(203);
    // The fixed marker stays at 200, the release jumps the value to it, and the selected marker
    // index stays 0.
    EXPECT_EQ(bar.model.value(), 200);
    EXPECT_EQ(bar.model.selectedMarker(), 0);
}

TEST(MultyTrimMouse, ZoomHandleStopsAtTheTrackEnds)
{
    TrimBar bar;
    // Height 36 leaves room for both scales once zoom is on.
    bar.model.setSize(261, 36);
    bar.model.setShowZoom(true);
    bar.model.setViewRange(100, 150);
    const auto area = bar.model.zoomArea();
    const int y = area.top + 1;
    // The grab point is one row and five pixels inside the zoom area.
    const int grabX = area.left + 5;
    ASSERT_EQ(bar.mouse.hitTest(grabX, y).code, MultyTrimMouse::ZoomHandle);
    bar.mouse.mouseDown(grabX, y);
    bar.mouse.mouseMove(grabX + 20, y);
    // The area moves with the pointer by 20 pixels, and the view start rises with it.
    EXPECT_EQ(bar.model.zoomArea().left, area.left + 20);
    EXPECT_GT(bar.model.startView(), 100);
    bar.mouse.mouseMove(1000, y);  // would leave the track: the area stays
    EXPECT_EQ(bar.model.zoomArea().left, area.left + 20);
    bar.mouse.mouseUp(1000, y);
    // Moving the handle never resizes the view: it stays 50 values wide.
    EXPECT_EQ(bar.model.endView() - bar.model.startView(), 50);
}

}  // namespace
