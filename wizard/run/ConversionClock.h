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
// The preview's position clock, "h:nn:ss.zzz": ClockText with the milliseconds, so that a
// range can be placed to the frame by reading it.
std::string PositionText(double ms);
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
    void Start(ConversionClockState s);

    struct Tick {
        std::string elapsed;
        std::string remaining;         // kNoEstimateText until there is an estimate to count down
        bool progressChanged = false;  // the preview should show the new position
    };
    // One tick of the play timer during a conversion.
    Tick Advance(ConversionClockState s);

private:
    Ticks ticks_;
    // A remaining time of 0 before any estimate (the timer's, or the progress events' own
    // checkpoints) only means nothing is known yet; once one came, the count-down shows.
    bool estimated_ = false;
};

inline constexpr const char* kNoEstimateText = "--";

// The source time the preview shows at `progress` of a conversion of [begin, end]; an end below
// 0 stands for the source's duration.
double PreviewPositionAt(double selectionBegin, double selectionEnd, double duration, int progress);

}  // namespace preview
