#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

namespace qorvel::media {

// AVI keeps no times: a chunk's time is its count among the stream's chunks. Reading on past
// damage, the demuxer finds the next chunk by searching and counts on from where it lost count,
// so every later packet would come early by the chunks lost and damage would shift all that
// follows. The index names each chunk's place: a packet found there takes its time from it.
class IndexedChunkTime {
public:
    // Gives `packet` of `stream` the time the index names for its chunk.
    void take(AVStream* stream, AVPacket* packet);

private:
    // Some streams' index counts bytes where the packets count samples (PCM): the index is
    // followed only once a packet of the clean start showed that the two count alike.
    enum class Units { Unknown, Alike, Different };
    Units units_ = Units::Unknown;
};

}  // namespace qorvel::media
