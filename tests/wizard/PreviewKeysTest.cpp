#include "wizard/preview/PreviewKeys.h"

#include <QtCore/qnamespace.h>

#include <gtest/gtest.h>

#include <vector>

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
    // Both Shift keys let go at one moment by a program: told apart by their keysyms.
    EXPECT_TRUE(once.First(&b, 12, KeyPressOnce::KindOf(Qt::Key_Shift, 0, 0xffe1, false)));
    EXPECT_TRUE(once.First(&b, 12, KeyPressOnce::KindOf(Qt::Key_Shift, 0, 0xffe2, false)));
    EXPECT_NE(KeyPressOnce::KindOf(Qt::Key_Left, Qt::ShiftModifier, 0xff51, true),
              KeyPressOnce::KindOf(Qt::Key_Up, 0, 0xff51, true));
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

// The Shift key pressed last acts, whatever was pressed before it: `keys` are presses (+) and
// releases (-) of the left (L) and right (R) Shift, or another key (K) with Shift held or not.
TEST(PreviewKeys, TheShiftPressedLastActs)
{
    struct Key {
        char sign;
        char key;
        bool shiftHeld;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        bool left, right;
    } cases[] = {
        {"left", {{'+', 'L', true}}, true, false},
        {"right after left, let go", {{'+', 'L', true}, {'-', 'L', false}, {'+', 'R', true}}, false, true},
        {"right while left is held", {{'+', 'L', true}, {'+', 'R', false}}, false, true},
        {"left again over right", {{'+', 'R', true}, {'+', 'L', false}}, true, false},
        {"right let go, left still held", {{'+', 'L', true}, {'+', 'R', false}, {'-', 'R', false}}, true, false},
        {"both let go", {{'+', 'L', true}, {'+', 'R', false}, {'-', 'L', false}, {'-', 'R', false}}, false, false},
        {"left's release never seen", {{'+', 'L', true}, {'+', 'R', true}, {'+', 'K', true}}, false, true},
        {"a key without Shift after", {{'+', 'L', true}, {'+', 'K', false}}, false, false},
    };
    for (const Case& c : cases) {
        TrackedShiftSides sides;
        for (const Key& k : c.keys) {
            const uint32_t native = k.key == 'L' ? 0xffe1 : k.key == 'R' ? 0xffe2 : 'a';
            sides.Observe(k.sign == '+', native, k.shiftHeld);
        }
        EXPECT_EQ(sides.Left(), c.left) << c.name;
        EXPECT_EQ(sides.Right(), c.right) << c.name;
    }
}

}  // namespace
