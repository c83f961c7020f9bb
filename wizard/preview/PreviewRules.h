#pragma once

#include <cstdint>
#include <string>

// The arithmetic of the source step's preview: trim-bar units against source time, the time a
// seek should ask for, the trim bar's selection hint and the preview panel's layout. A
// one-frame source (a bar maximum of 0), a duration or a frame rate of 0 give 0 rather than a
// division by zero.
namespace preview {

// units -> ms: duration x units / max.
double UnitsToTime(double units, int maxValue, double duration);
// ms -> units: max x ms / duration, not truncated.
double TimeToUnits(double ms, int maxValue, double duration);
// The first whole unit whose time is not before `ms`, the bar's end at most: a picture that
// starts at `ms` shows at that unit's time unless the next one starts before it.
int UnitAtOrAfter(double ms, int maxValue, double duration);

// The time to seek to for showing `ms`: the very end of the source shows its last frame.
double SeekTimeFor(double ms, double duration, double frameRate);

// Selection length, begin and end as three lines under the given captions.
std::string SelectionHint(const std::string& lengthCaption, const std::string& beginCaption,
                          const std::string& endCaption, int begin, int end, int maxValue, double duration);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};
struct PanelLayout {
    Rect player;
    Rect image;
};
// Mode -1 fills the panel; mode 1 shows a video smaller than the panel in both directions at
// its own size in the middle, any other video filling the panel.
PanelLayout LayOutPanel(int sizeMode, int panelWidth, int panelHeight, int videoWidth, int videoHeight);

}  // namespace preview
