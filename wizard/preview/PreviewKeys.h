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
    // or keys sent together by a program): the key code and the event type, say.
    bool First(const void* event, uint64_t timestamp, int64_t kind);

private:
    const void* last_ = nullptr;
    uint64_t timestamp_ = 0;
    int64_t kind_ = 0;
};

// Left and right Shift told apart. The desktop's key events name the key that went down
// (its keysym), so the window follows presses and releases; a test drives the seam directly.
class ShiftSides {
public:
    virtual ~ShiftSides() = default;
    virtual bool Left() const = 0;
    virtual bool Right() const = 0;
};

class TrackedShiftSides final : public ShiftSides {
public:
    // A key press or release with the key's native keysym; `shiftHeld` is the modifier state
    // that came with the event, which clears sides whose release went elsewhere.
    void Observe(bool pressed, uint32_t nativeKey, bool shiftHeld);
    bool Left() const override { return left_; }
    bool Right() const override { return right_; }

private:
    bool left_ = false;
    bool right_ = false;
};

}  // namespace preview
