#pragma once

#include <cstdint>
#include <vector>

namespace qorvel::media {

// Where a decoded frame lands on the output's timeline. Both readers, the file's and the DVD's,
// and so both conversion modes, place sound and pictures by these rules. Sound follows its own
// samples, one frame after the other, and its frames' times move it only where the sync error a
// viewer would perceive persists: a gap in the source stays a gap (silence), an overlap is cut,
// and a departure that comes back (frames stamped off alone or in runs, a damaged header, a
// burst of wild times) moves nothing, whatever its size. A picture goes where its own time
// says, so a gap holds the picture before, and fills the output frames whose middles it shows.
class OutputClock {
public:
    // Sound this far from where its frames' times put it is still in step with the picture for
    // anyone watching: AAC and MP3 priming, time bases of a millisecond, recorders stamping by
    // arrival and muxers that derive block times by a simplified rule (Vorbis) all stray within
    // it, and sound moved for each of those would click or fall silent where a clean source
    // plays smoothly. One missing frame of 21-32 ms stays unfilled; two or more are silence.
    static constexpr double kLipSyncMs = 40.0;
    // A departure beyond that is acted on only when the sound after it still keeps it this
    // long: a damaged header, a run of shifted times and a burst of wild times come back sooner.
    // What waits to be decided is held decoded, so this bounds the sound held (with the count
    // of frames below, for codecs of tiny frames).
    static constexpr double kLookaheadMs = 1500.0;
    static constexpr int kMaxHeldFrames = 1024;
    // A jump this far between pictures is a new clock (a damaged stamp, or a source that starts
    // its times again), not a picture to hold.
    static constexpr double kMaxGapMs = 10000.0;

    // How far the audio frame at `frameMs` lies from `expectedMs`, where its stream's count
    // stands: 0 when it is in step (no time, or within kLipSyncMs), more for a gap, less for an
    // overlap. Any distance counts; only persistence tells a gap from a wild time.
    static double audioOffset(double frameMs, double expectedMs);
    // Whether a later frame, `offset` from the count, keeps a departure of `departureMs`.
    static bool sameDeparture(double offset, double departureMs);
    // Where a stream's sound starts (or ends), from the frames at its start (end): the time
    // `ms` one of them gives, moved by what the others keep of their departures from the count
    // of samples through it (`departures`, one a frame within kLookaheadMs, its own 0). One
    // frame stamped off alone, as a recorder stamping by arrival stamps every frame, would
    // otherwise put the whole stream out of step with the picture; the median follows what
    // most frames keep, and a time they agree with within kLipSyncMs stays as it is.
    static double persistentTime(double ms, std::vector<double> departures);
    // How long the picture at `ms` shows: until the next one's time `nextMs`, else (none, out of
    // order, or `newClockMs` or more ahead, where the source's clock jumps unmended) its nominal
    // length. Times mended as they are read (PacketTimeline) have no new clock: a gap of any
    // length holds the picture before it.
    static double pictureDuration(double ms, double nextMs, double nominalMs, double newClockMs = kMaxGapMs);
    // How many output frames of `frameMs`, counted from the output's start, show pictures that
    // end `untilMs` after it: those whose middle lies at or before that. A picture halfway
    // between two output frames ends just at a middle and keeps that frame; the next starts
    // there. Times are time base ticks turned into milliseconds and moved by the range's or the
    // slice's start, a rounding error off either way: a middle within kTieFrames of the end
    // counts as at it, or such pictures would show twice or not at all by chance.
    static int64_t framesShown(double untilMs, double frameMs);
    static constexpr double kTieFrames = 1e-6;
    // Whether an output's first picture (a range's: the one on screen at its start) takes the
    // first frame though it ends `untilMs` after the start, before that frame's middle. It does,
    // however soon the next one follows, unless it ends within kOpeningMs: containers keep times
    // to the millisecond or finer, so the same pictures stand up to that far apart from one file
    // to another, and a picture starting so soon after the start is the one the start names.
    // The one before it then gets no frame, as the rule gives it.
    static bool opensOutput(double untilMs, double frameMs);
    static constexpr double kOpeningMs = 1.0;
    // How much later than their own times the pictures after such a first picture go, when it
    // ends `openingMs` after the start and the next one, from `nextMs` to `nextEndMs`, would
    // have shown at the first frame's middle. Where the source's pictures last an output frame
    // or longer (within kOpeningMs), that one then moves to end with the second frame, or to
    // start it where it lasts less, and every picture after it moves as far, so the first one
    // takes no frame from it: a range starting in a picture's second half shows each picture
    // once where the two rates are equal, and one that keeps the second frame anyway (a much
    // lower source rate) moves nothing. Where they are shorter the output drops pictures anyway,
    // and the middles choose them: 0.
    static double openingLag(double openingMs, double nextMs, double nextEndMs, double frameMs);
    // Whether a range's last picture, showing `sinceMs` of it up to its end, takes the output's
    // last frame from the one before it, which shows `beforeMs`, though no frame's middle lies
    // in it (an output of a lower rate than the source's). It does when the range holds it as
    // whole as the one before: a range that ends where a picture ends ends with that picture,
    // as the first picture opens the output, whatever the two rates. One the range's end cuts
    // short, or one starting within kOpeningMs of it, leaves the frame where the middles put it.
    static bool closesOutput(double sinceMs, double beforeMs, double frameMs);
    // Where a stream's pictures end: the last one is held while the sound goes on, unless the
    // sound outlasts it by less than a picture (an encoder's padding at its end).
    static double picturesEnd(double videoEndMs, double soundEndMs, double nominalMs);
};

}  // namespace qorvel::media
