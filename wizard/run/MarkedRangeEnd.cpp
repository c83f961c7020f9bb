#include "wizard/run/MarkedRangeEnd.h"

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/FrameInterfaces.h"

#include <algorithm>
#include <cmath>

namespace markedrange {

double PictureEndAt(IVideoFile3* source, double ms, double sourceDuration, double frameRate)
{
    // A picture that starts this close after the mark is the one it names.
    constexpr double kTieMs = 0.01;
    // As the preview tells a held picture: one longer than two frames, of 40 ms where no rate is known.
    const double frameMs = frameRate > 0.0 ? 1000.0 / frameRate : 40.0;
    if (!source || !(ms < sourceDuration)) return sourceDuration;
    double current = 0.0;
    source->get_videoCurrentTime(&current);
    // A seek starts with the first picture at or after its target, or with the one on screen
    // there (a reader opened to start there, a sparse source): the one at `ms` ends where a later
    // one starts, or lasts its own length.
    com::ComPtr<IUnknown> frame;
    const bool read = SUCCEEDED(source->Seek(ms)) && SUCCEEDED(source->ReadVideo(frame.put()));
    source->Seek(current);
    auto data = frame.as<IDiravuRarazData>();
    // Past the last picture's start there is none to read: the last one shows to the end.
    if (!read || !data) return read ? sourceDuration : ms;
    double start = 0.0, duration = 0.0;
    data->get_TimeStamp(&start);
    data->get_Duration(&duration);
    if (start <= ms + kTieMs && duration > 2.0 * frameMs)
        return std::min(std::max(ms, start + frameMs), sourceDuration);
    const double end = start > ms + kTieMs ? start : start + duration;
    return std::isfinite(end) && end > ms ? std::min(end, sourceDuration) : ms;
}

}  // namespace markedrange
