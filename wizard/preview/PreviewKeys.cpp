/*
 * Maps key presses to preview actions according to focus, selection and playback state, and steps
 * trim-bar values. It also packs a key event into one number so repeated sightings of a single
 * press can be dropped, and follows which Shift side was pressed last.
 */
#include "wizard/preview/PreviewKeys.h"

#include <QtCore/qnamespace.h>

#include <cmath>

namespace preview {

namespace {
constexpr uint32_t kShiftLeftKeysym = 0xffe1;
constexpr uint32_t kShiftRightKeysym = 0xffe2;
}  // namespace

KeyAction ActionFor(int key, bool alt, const KeyContext& c)
{
    // A key held with Alt gives no action, F1 and Esc included.
    if (alt) return KeyAction::None;
    const bool selection = c.sourceStep && c.hasSelection;
    switch (key) {
        case Qt::Key_F1: return KeyAction::Help;
        case Qt::Key_Escape: return KeyAction::CancelDialogs;
        case Qt::Key_F3: return selection && !c.playing ? KeyAction::GoToSelectionBegin : KeyAction::None;
        case Qt::Key_F4: return selection && !c.playing ? KeyAction::GoToSelectionEnd : KeyAction::None;
        case Qt::Key_F5: return selection ? KeyAction::BeginToCursor : KeyAction::None;
        case Qt::Key_F6: return selection ? KeyAction::EndToCursor : KeyAction::None;
        case Qt::Key_Space: return c.trimBarFocused ? KeyAction::TogglePlayPause : KeyAction::None;
        case Qt::Key_Left: return c.trimBarFocused ? KeyAction::StepLeft : KeyAction::None;
        case Qt::Key_Right: return c.trimBarFocused ? KeyAction::StepRight : KeyAction::None;
        default: return KeyAction::None;
    }
}

std::optional<int> StepFrom(int from, int maxValue, double step, bool right)
{
    // Moves only while a whole step fits: from 90 with a maximum of 100 and a step of 5 gives 95,
    // from 96 gives none; leftward from 5 with a step of 5 gives none, since `from` must exceed
    // the step.
    if (right) {
        if (maxValue - step > from) return int(std::trunc(from + step));
    } else if (from > step) {
        return int(std::trunc(from - step));
    }
    return std::nullopt;
}

// The fields take bits 37 to 61, 30 to 36, 1 to 29 and 0, so none overlap and the sign bit stays
// clear.
int64_t KeyPressOnce::KindOf(int key, uint32_t modifiers, uint32_t nativeKey, bool press)
{
    // Qt's key codes take 25 bits, its modifier flags the top 7 of 32, keysyms 29 bits.
    return (int64_t(uint32_t(key) & 0x1ffffffu) << 37) | (int64_t((modifiers >> 25) & 0x7fu) << 30) |
           (int64_t(nativeKey & 0x1fffffffu) << 1) | (press ? 1 : 0);
}

bool KeyPressOnce::First(const void* event, uint64_t timestamp, int64_t kind)
{
    if (event == last_ && timestamp == timestamp_ && kind == kind_) return false;
    last_ = event;
    timestamp_ = timestamp;
    kind_ = kind;
    return true;
}

void TrackedShiftSides::Observe(bool pressed, uint32_t nativeKey, bool shiftHeld)
{
    const bool left = nativeKey == kShiftLeftKeysym;
    if (left || nativeKey == kShiftRightKeysym) {
        const Side side = left ? Side::Left : Side::Right;
        const Side other = left ? Side::Right : Side::Left;
        (left ? leftDown_ : rightDown_) = pressed;
        // A Shift press makes its own side act; releasing the acting side hands over to the other
        // side only while that one is still down.
        if (pressed) acting_ = side;
        else if (acting_ == side) acting_ = (left ? rightDown_ : leftDown_) ? other : Side::None;
        return;
    }
    // Any other key arriving without the Shift modifier means every Shift is up, whether or not
    // its release was seen, so both sides are cleared.
    if (!shiftHeld) {
        leftDown_ = rightDown_ = false;
        acting_ = Side::None;
    }
}

}  // namespace preview
