#pragma once

#include "platform/media/read/EbmlElements.h"
#include "platform/media/read/FileBytes.h"
#include "platform/media/read/FileEnd.h"

namespace qorvel::media {

// The last blocks of a Matroska segment of known size, and the key frames seconds before them,
// into `end`: found by walking only the clusters after the one its index (cues) names a few
// seconds before its last cue, or further back where a track's last blocks or key frames are not
// among them (sound that ends well before the pictures), the index found from the segment's head.
// A demuxer seeks a stream its index leaves out (its sound, as most writers index only the
// pictures) by reading the file from its start. A segment without an index has its last
// clusters searched from the file's end instead, as a live recording's are, and `end` is marked
// unindexed.
void readIndexedLastBlocks(FileBytes& file, const EbmlElement& segment, FileEnd& end);

}  // namespace qorvel::media
