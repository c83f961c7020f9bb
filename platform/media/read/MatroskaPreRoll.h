#pragma once

#include "platform/media/ffmpeg/DemuxerInput.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace qorvel::media {

// A Matroska file cut by copying its streams between key frames keeps the pictures and sound
// from the key frame before the cut at times before 0 (its pre-roll), so that time 0 is where the
// cut was asked, as an MP4 edit list states it. FFmpeg's demuxer reads such blocks without a time
// (guessing times from 0 for those after them) and never lands on them after a seek: a reading
// that begins before the first key frame the file's index names goes on from the opening, and the
// blocks get their own times back, which are before 0, so their pictures are decoded for those
// after them and not shown, and their sound is cut at 0. From that key frame on, the file is an
// ordinary one and is sought as such.
class MatroskaPreRoll {
public:
    // Null where `input` is no Matroska file, or its first clusters hold no block before time 0.
    static std::shared_ptr<const MatroskaPreRoll> find(const DemuxerInput& input);

    // `packet`, read from `context`, with its block's time where that lies before 0; a decoding
    // time FFmpeg guessed after the presentation time, from the untimed blocks before, dropped.
    void restore(const AVFormatContext* context, AVPacket* packet) const;

    // By stream of `context`, where the first place its seeks land lies after the pre-roll, in ms
    // of the segment's clock: from there on a seek of it lands where it does in any file. Each
    // stream has its own, as an index may name one track's place long before another's (a
    // subtitle's before the pictures' first key frame). Infinite where none is known.
    std::vector<double> seekableFromMs(const AVFormatContext* context) const;

    // `input`'s packets restored by `preRoll` (null: nothing).
    static void useFor(DemuxerInput& input, std::shared_ptr<const MatroskaPreRoll> preRoll);
    // MatroskaPreRoll::useFor(input, find(input)).
    static void useFor(DemuxerInput& input);

private:
    // The times (in ms of the segment's clock) of the blocks before 0, by the byte FFmpeg gives
    // as their packets' position (the block's frames).
    std::map<int64_t, double> blocks_;
    // By track number, the time of its first block at or after 0, in ms: where the stream starts
    // to show, as the file states it (a picture may start a little after its sound).
    std::map<uint64_t, double> starts_;
    // The tracks' numbers in the order of their entries, which FFmpeg gives its streams.
    std::vector<uint64_t> tracks_;
    // By track number, where a seek of it first lands after the pre-roll, in ms.
    std::map<uint64_t, double> seekableFrom_;
};

}  // namespace qorvel::media
