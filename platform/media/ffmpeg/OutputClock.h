#pragma once

namespace qorvel::media {

// Where a decoded frame lands on the output's timeline. Both readers, the file's and the DVD's,
// and so both conversion modes, place sound and pictures by these rules: a frame goes where its
// own time says, not after the one before, so a gap in the source stays a gap (silence, or the
// picture before held) and damage never shifts what follows it.
class OutputClock {
public:
    // A frame's time this close to where its stream already stands is jitter, not a gap: AAC and
    // MP3 priming, time bases of a millisecond and rounding move frames by a few ms, and sound
    // that followed them would click where a clean source plays smoothly. Well under an audio
    // frame (21-32 ms), and well under what anyone hears as out of sync.
    static constexpr double kJitterMs = 15.0;
    // A jump this far is a new clock (a damaged stamp, or a source that starts its times again),
    // not a gap to fill: the stream goes on where it stands.
    static constexpr double kMaxGapMs = 10000.0;

    // How far the audio frame at `frameMs` lies from `expectedMs`, where its stream stands: 0
    // when it simply follows (no time, jitter or a new clock), more for a gap to fill with
    // silence, less for an overlap whose samples are already there.
    static double audioOffset(double frameMs, double expectedMs);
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
