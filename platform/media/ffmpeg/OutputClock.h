#pragma once

namespace qorvel::media {

// Where a decoded frame lands on the output's timeline. Both readers, the file's and the DVD's,
// and so both conversion modes, place sound and pictures by these rules. Sound follows its own
// samples, one frame after the other, and its frames' times move it only where they depart from
// that count for good: a gap in the source stays a gap (silence), an overlap is cut, and one
// frame stamped off alone (jitter, a recorder stamping by arrival) moves nothing. A picture
// goes where its own time says, so a gap holds the picture before.
class OutputClock {
public:
    // A frame's time this close to where its stream already stands is jitter, not a gap: AAC and
    // MP3 priming, time bases of a millisecond and rounding move frames by a few ms, and sound
    // that followed them would click where a clean source plays smoothly. Well under an audio
    // frame (21-32 ms), and well under what anyone hears as out of sync.
    static constexpr double kJitterMs = 15.0;
    // A jump this far between pictures is a new clock (a damaged stamp, or a source that starts
    // its times again), not a picture to hold.
    static constexpr double kMaxGapMs = 10000.0;
    // Sound departs from its count only where this many frames in a row, the first that
    // departs and those after it, agree on the offset: one frame stamped off alone is not
    // confirmed by the next, which lie where the count says.
    static constexpr int kConfirmingFrames = 3;

    // How far the audio frame at `frameMs` lies from `expectedMs`, where its stream's count
    // stands: 0 when it follows (no time, or jitter), more for a gap, less for an overlap. Any
    // distance counts; only persistence (sameDeparture) tells a gap from a wild time.
    static double audioOffset(double frameMs, double expectedMs);
    // Whether a later frame, `offset` from the count, confirms a departure of `departureMs`.
    static bool sameDeparture(double offset, double departureMs);
    // How long the picture at `ms` shows: until the next one's time `nextMs`, else (none, out of
    // order, or `newClockMs` or more ahead, where the source's clock jumps unmended) its nominal
    // length. Times mended as they are read (PacketTimeline) have no new clock: a gap of any
    // length holds the picture before it.
    static double pictureDuration(double ms, double nextMs, double nominalMs, double newClockMs = kMaxGapMs);
    // Where a stream's pictures end: the last one is held while the sound goes on, unless the
    // sound outlasts it by less than a picture (an encoder's padding at its end).
    static double picturesEnd(double videoEndMs, double soundEndMs, double nominalMs);
};

}  // namespace qorvel::media
