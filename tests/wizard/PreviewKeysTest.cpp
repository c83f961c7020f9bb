#include "wizard/preview/PreviewKeys.h"

#include <QtCore/qnamespace.h>

#include <gtest/gtest.h>

namespace {

using namespace preview;

TEST(PreviewKeys, ActionTable)
{
    KeyContext idle{true, true, false, true};
    KeyContext playing{true, true, true, true};
    KeyContext otherStep{false, true, false, true};
    KeyContext noSelection{true, false, false, true};
    KeyContext unfocused{true, true, false, false};
    struct Case {
        int key;
        KeyContext context;
        KeyAction action;
    } cases[] = {
        {Qt::Key_F1, otherStep, KeyAction::Help},
        {Qt::Key_Escape, otherStep, KeyAction::CancelDialogs},
        {Qt::Key_F3, idle, KeyAction::GoToSelectionBegin},
        {Qt::Key_F3, playing, KeyAction::None},
        {Qt::Key_F4, idle, KeyAction::GoToSelectionEnd},
        {Qt::Key_F4, playing, KeyAction::None},
        {Qt::Key_F5, playing, KeyAction::BeginToCursor},
        {Qt::Key_F6, playing, KeyAction::EndToCursor},
        {Qt::Key_F3, otherStep, KeyAction::None},
        {Qt::Key_F5, noSelection, KeyAction::None},
        {Qt::Key_Space, idle, KeyAction::TogglePlayPause},
        {Qt::Key_Space, unfocused, KeyAction::None},
        {Qt::Key_Left, idle, KeyAction::StepLeft},
        {Qt::Key_Right, unfocused, KeyAction::None},
        {Qt::Key_A, idle, KeyAction::None},
    };
    for (const auto& c : cases) EXPECT_EQ(ActionFor(c.key, false, c.context), c.action) << c.key;
    EXPECT_EQ(ActionFor(Qt::Key_F3, true, idle), KeyAction::None);
}

TEST(PreviewKeys, StepsStayOnTheBar)
{
    EXPECT_EQ(StepFrom(100, 1000, 12.5, false), 87);
    EXPECT_EQ(StepFrom(100, 1000, 12.5, true), 112);
    EXPECT_EQ(StepFrom(12, 1000, 12.5, false), std::nullopt);  // within the first 500 ms
    EXPECT_EQ(StepFrom(13, 1000, 12.5, false), 0);
    EXPECT_EQ(StepFrom(988, 1000, 12.5, true), std::nullopt);
    EXPECT_EQ(StepFrom(0, 0, 0.0, true), std::nullopt);  // a one-frame source
}

TEST(PreviewKeys, OnePressIsSeenOnce)
{
    KeyPressOnce once;
    int a = 0, b = 0;
    EXPECT_TRUE(once.First(&a, 10, 1));
    EXPECT_FALSE(once.First(&a, 10, 1));  // the same press on its way to a parent
    EXPECT_TRUE(once.First(&a, 11, 1));   // a new press in the same place
    EXPECT_TRUE(once.First(&b, 11, 1));
    EXPECT_TRUE(once.First(&b, 11, 2));  // another key sent at the same moment
}

TEST(PreviewKeys, ShiftSidesFollowTheirKeys)
{
    TrackedShiftSides sides;
    sides.Observe(true, 0xffe1, true);
    EXPECT_TRUE(sides.Left());
    EXPECT_FALSE(sides.Right());
    sides.Observe(true, 0xffe2, true);
    EXPECT_TRUE(sides.Right());
    sides.Observe(false, 0xffe1, true);
    EXPECT_FALSE(sides.Left());
    EXPECT_TRUE(sides.Right());
    sides.Observe(true, 'a', false);  // the release went to another window
    EXPECT_FALSE(sides.Right());
}

}  // namespace
