#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The clock of the progress step: elapsed time, the remaining-time estimate refined between the
// converter's progress events and counted down with the wall clock, and the clock texts.
namespace preview {

// "h:nn:ss" of a time in ms: hours without a leading zero, fractions of a second cut off, a
// whole day or more starting again at 0 hours.
std::string ClockText(double ms);
// "%d:%02d:%02d" of a remaining time in ms; the hours do not wrap.
std::string RemainingText(int64_t ms);

// The window's members that the clock reads and writes, bound by reference.
struct ConversionClockState {
    uint32_t& startTick;
    uint32_t& lastTimerTick;
    int64_t& remainingMs;
    const int& progress;  // hundredths of a percent
    int& shownProgress;
    bool& progressMoved;
};

class ConversionClock {
public:
    // A millisecond tick counter that wraps at 2^32; differences are taken unsigned.
    using Ticks = std::function<uint32_t()>;

    explicit ConversionClock(Ticks ticks = SystemTicks);

    static uint32_t SystemTicks();
    uint32_t Now() const { return ticks_(); }

    // What the job start sets.
    void Start(ConversionClockState s) const;

    struct Tick {
        std::string elapsed;
        std::string remaining;
        bool progressChanged = false;  // the preview should show the new position
    };
    // One tick of the play timer during a conversion.
    Tick Advance(ConversionClockState s) const;

private:
    Ticks ticks_;
};

// The source time the preview shows at `progress` of a conversion of [begin, end]; an end below
// 0 stands for the source's duration.
double PreviewPositionAt(double selectionBegin, double selectionEnd, double duration, int progress);

}  // namespace preview
