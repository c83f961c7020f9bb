#pragma once

#include "platform/media/ffmpeg/ClockJoins.h"
#include "platform/media/ffmpeg/DemuxerInput.h"

#include <vector>

namespace qorvel::media {

// What a look at a source whose container marks its clock's jumps (MPEG-TS and PS) found.
struct JoinedSource {
    ClockJoins joins;  // known once looked; empty when the clock runs on through the whole source
    // Where each stream ends with the joins taken out, in ms from the origin; NaN where nothing
    // was seen. Only with joins: otherwise the source is measured as any other.
    std::vector<double> endMs;
    // Whether the times agreed with the bytes throughout, no stream jumping anywhere the look
    // read: only then does a time name one place of the source.
    bool oneClock = true;
};

// Finds where recordings joined end to end meet from the packets' times at a handful of byte
// offsets compared with their positions: times that go back, or run ahead of what the bytes
// between hold, are narrowed down by halving and read through there. A new clock starts where
// every stream jumps together (back, or ahead by more than PacketTimeline::kJoinMs); a stream
// that pauses alone has a gap. Reads a small part of the source, never all of it; leaves the
// demuxer anywhere. `followed` names the streams to judge; `frameMs`, a video frame's length.
HRESULT findClockJoins(DemuxerInput& input, const std::vector<bool>& followed, const std::vector<double>& frameMs,
                       double originMs, JoinedSource& out);

}  // namespace qorvel::media
