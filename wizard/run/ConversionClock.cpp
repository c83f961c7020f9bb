/*
 * Builds the progress step's clock texts and runs its per-tick remaining-time estimate. Start
 * resets the window's members through the state's references, then each Advance counts the
 * remaining time down by the ticks since the previous call. Advance makes a new estimate from the
 * elapsed time once a progress value has held for one tick. The clock itself keeps only the
 * estimated_ flag, which stays set once any estimate was positive; everything else lives in the
 * bound members.
 */
#include "wizard/run/ConversionClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace preview {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// As a day fraction: rounded to the millisecond, the sign dropped, whole days dropped.
int64_t DayMilliseconds(double ms)
{
    if (!std::isfinite(ms)) ms = 0.0;
    // The final % catches a value that rounds up to a full day: 86,399,999.6 ms rounds to
    // 86,400,000 and becomes 0.
    return std::llround(std::fabs(std::fmod(ms, double(kMsPerDay)))) % kMsPerDay;
}

}  // namespace

std::string ClockText(double ms)
{
    const int64_t s = DayMilliseconds(ms) / 1000;
    char text[32];
    // Example: 3,725,400 ms gives s = 3725, shown as "1:02:05".
    std::snprintf(text, sizeof text, "%d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    return text;
}

std::string PositionText(double ms)
{
    const int64_t t = DayMilliseconds(ms);
    // Adding 1000 and dropping the first digit pads the milliseconds to three digits: 42 becomes
    // "1042", then "042".
    return ClockText(double(t)) + "." + std::to_string(1000 + t % 1000).substr(1);
}

std::string RemainingText(int64_t ms)
{
    int64_t s = ms / 1000;
    int64_t days = s / 86400;
    int64_t r = s - days * 86400;
    // Whole days are folded back into the hours, so 90,061,000 ms gives s = 90061, one day and r =
    // 3661, shown as "25:01:01".
    int64_t hours = days * 24 + r / 3600;
    int64_t minutes = (r - (r / 3600) * 3600) / 60;
    int64_t seconds = r - (r / 3600) * 3600 - minutes * 60;
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", int(hours), int(minutes), int(seconds));
    return text;
}

ConversionClock::ConversionClock(Ticks ticks) : ticks_(std::move(ticks)) {}

uint32_t ConversionClock::SystemTicks()
{
    using namespace std::chrono;
    // The count is truncated to 32 bits, so it wraps like the Ticks counter and only differences
    // of it are meaningful.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void ConversionClock::Start(ConversionClockState s)
{
    estimated_ = false;
    s.startTick = s.lastTimerTick = Now();
    s.remainingMs = 0;
    s.shownProgress = 0;
    s.progressMoved = true;
}

ConversionClock::Tick ConversionClock::Advance(ConversionClockState s)
{
    Tick tick;
    uint32_t now = Now();
    uint32_t elapsed = now - s.startTick;
    tick.elapsed = ClockText(double(elapsed));

    // The unsigned difference stays right across the counter's wrap; the count-down may go below 0
    // here and is clamped below.
    s.remainingMs -= int64_t(uint32_t(now - s.lastTimerTick));
    s.lastTimerTick = Now();

    // A new progress only arms the estimate: it is made one tick later, unless newer progress
    // has come by then, so a burst of events does not make the figure jump about.
    if (s.progress != s.shownProgress) {
        s.progressMoved = true;
    } else if (s.progressMoved && s.progress > 30) {
        // Example: 60,000 ms elapsed at progress 2500 gives per = 24, then (10000 - 2500) × 24 =
        // 180,000 ms, shown as "0:03:00". Requiring progress above 30 also keeps the division away
        // from zero.
        uint32_t per = elapsed / uint32_t(s.progress);
        s.remainingMs = int64_t(std::trunc(double(10000 - s.progress) * double(per)));
        s.progressMoved = false;
    }

    if (s.remainingMs < 0) s.remainingMs = 0;
    // From progress 5000 on, a count-down that has run out still shows at least one second.
    if (s.progress > 5000 && s.remainingMs < 1000) s.remainingMs = 1000;
    if (s.remainingMs > 0) estimated_ = true;
    tick.remaining = estimated_ ? RemainingText(s.remainingMs) : kNoEstimateText;

    if (s.progress != s.shownProgress) {
        s.shownProgress = s.progress;
        tick.progressChanged = true;
    }
    return tick;
}

double PreviewPositionAt(double selectionBegin, double selectionEnd, double duration, int progress)
{
    double end = std::trunc(selectionEnd);
    if (end < 0) end = std::trunc(duration);
    // Progress counts ten-thousandths of the range: begin 10,000, end 70,000 and progress 2500
    // give 25,000 ms.
    return selectionBegin + (end - selectionBegin) * progress * 0.0001;
}

}  // namespace preview
