/*
 * Timing rules for writing output. They decide which audio offsets lie within lip sync and which
 * offset persists among several. They also decide how long a picture lasts and how many output
 * frames a time rounds to at the output's start and end.
 */
#include "platform/media/ffmpeg/OutputClock.h"

#include <algorithm>
#include <cmath>

namespace qorvel::media {

double OutputClock::audioOffset(double frameMs, double expectedMs)
{
    const double offset = frameMs - expectedMs;
    // Offsets within kLipSyncMs count as none, and so do NaN or infinite ones.
    if (!std::isfinite(offset) || std::abs(offset) <= kLipSyncMs) return 0.0;
    return offset;
}

bool OutputClock::sameDeparture(double offset, double departureMs)
{
    return std::abs(offset - departureMs) <= kLipSyncMs;
}

double OutputClock::persistentTime(double ms, std::vector<double> departures)
{
    std::erase_if(departures, [](double d) { return !std::isfinite(d); });
    if (departures.empty() || !std::isfinite(ms)) return ms;
    // This is the middle of the finite departures, the upper one for an even count. Of -5, 120 and
    // 130 it is 120, which is added only when it lies beyond kLipSyncMs.
    const auto middle = departures.begin() + std::ptrdiff_t(departures.size() / 2);
    std::nth_element(departures.begin(), middle, departures.end());
    return std::abs(*middle) <= kLipSyncMs ? ms : ms + *middle;
}

double OutputClock::pictureDuration(double ms, double nextMs, double nominalMs, double newClockMs)
{
    const double until = nextMs - ms;
    // At 1000 ms with the next picture at 1040 ms the duration is 40. A next time before this one,
    // or a gap of newClockMs or more, falls back to nominalMs.
    return std::isfinite(until) && until > 0.0 && until < newClockMs ? until : nominalMs;
}

int64_t OutputClock::framesShown(double untilMs, double frameMs)
{
    // Far beyond any output; keeps a wild time from overflowing the count.
    constexpr double kMostFrames = 1e15;
    const double frames = std::floor(untilMs / frameMs + 0.5 + kTieFrames);
    // NaN and negative counts give 0.
    return frames > 0.0 ? int64_t(std::min(frames, kMostFrames)) : 0;
}

bool OutputClock::opensOutput(double untilMs, double frameMs) { return untilMs > kOpeningMs + kTieFrames * frameMs; }

double OutputClock::openingLag(double openingMs, double nextMs, double nextEndMs, double frameMs)
{
    const bool tookTheFrame = opensOutput(openingMs, frameMs) && framesShown(openingMs, frameMs) == 0;
    const bool displaced = framesShown(nextMs, frameMs) == 0 && nextEndMs - nextMs + kOpeningMs >= frameMs;
    // Ending with the second frame, it keeps it whatever the rounding of its times; starting it,
    // it moves no further than a picture of the output's own length would.
    const double lag = std::min(frameMs - std::max(nextMs, 0.0), 2.0 * frameMs - nextEndMs);
    return tookTheFrame && displaced && std::isfinite(lag) && lag > 0.0 ? lag : 0.0;
}

bool OutputClock::closesOutput(double sinceMs, double beforeMs, double frameMs)
{
    return opensOutput(sinceMs, frameMs) && sinceMs + kOpeningMs >= beforeMs;
}

double OutputClock::picturesEnd(double videoEndMs, double soundEndMs, double nominalMs)
{
    return std::isfinite(soundEndMs) && soundEndMs > videoEndMs + nominalMs ? soundEndMs : videoEndMs;
}

}  // namespace qorvel::media
