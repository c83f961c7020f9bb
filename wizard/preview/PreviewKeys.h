#pragma once

#include <cstdint>
#include <optional>

// The source step's keys: which action a key press asks for, the 500 ms steps of the trim
// bar's cursor and selection edges, and the two seams the key handler needs from the platform.
namespace preview {

enum class KeyAction {
    None,
    Help,                // F1
    CancelDialogs,       // Esc
    GoToSelectionBegin,  // F3
    GoToSelectionEnd,    // F4
    BeginToCursor,       // F5
    EndToCursor,         // F6
    TogglePlayPause,     // Space
    StepLeft,            // Left, with Ctrl or a Shift key
    StepRight,
};

struct KeyContext {
    bool sourceStep = false;
    bool hasSelection = false;
    bool playing = false;
    bool trimBarFocused = false;
};

// `key` is a Qt key code. Keys held with Alt are not ours.
KeyAction ActionFor(int key, bool alt, const KeyContext& context);

// A step of `step` units from `from` toward 0 or toward `maxValue`; none when it would leave
// the bar. The result is truncated to whole units.
std::optional<int> StepFrom(int from, int maxValue, double step, bool right);

// An application-wide filter sees one key press once for the focused widget and again for each
// parent it travels up to; this tells the first sight from the rest.
class KeyPressOnce {
public:
    // `kind` tells apart events that share an address and a time stamp (a press and a release,
    // or keys sent together by a program): KindOf's.
    bool First(const void* event, uint64_t timestamp, int64_t kind);
    // The kind of a key event from its Qt key code, modifiers, native keysym and type: the two
    // Shift keys released together by a program differ only in their keysyms.
    static int64_t KindOf(int key, uint32_t modifiers, uint32_t nativeKey, bool press);

private:
    const void* last_ = nullptr;
    uint64_t timestamp_ = 0;
    int64_t kind_ = 0;
};

// Left and right Shift told apart. The desktop's key events name the key that went down
// (its keysym), so the window follows presses and releases; a test drives the seam directly.
// One side acts at a time: the left Shift on the selection's begin, the right one on its end.
class ShiftSides {
public:
    virtual ~ShiftSides() = default;
    virtual bool Left() const = 0;
    virtual bool Right() const = 0;
};

// The Shift key pressed last acts, whatever was pressed before: a right Shift that goes down
// while the left one is still held (or its release was never seen) acts alone, and when it goes
// up the left one acts again if it is still down. Programs that type a right Shift for a user
// press both, the left one first.
class TrackedShiftSides final : public ShiftSides {
public:
    // A key press or release with the key's native keysym; `shiftHeld` is the modifier state
    // that came with the event, which clears sides whose release went elsewhere. (The desktop
    // gives a Shift key's own events the state after them, so the second Shift held comes
    // without it: they are told by their keysyms alone.)
    void Observe(bool pressed, uint32_t nativeKey, bool shiftHeld);
    bool Left() const override { return acting_ == Side::Left; }
    bool Right() const override { return acting_ == Side::Right; }

private:
    enum class Side { None, Left, Right };
    bool leftDown_ = false;
    bool rightDown_ = false;
    Side acting_ = Side::None;
};

}  // namespace preview
