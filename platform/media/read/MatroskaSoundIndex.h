#pragma once

#include "platform/media/ffmpeg/DemuxerInput.h"

namespace qorvel::media {

// Gives each sound stream of a Matroska file that its index leaves out (most writers index the
// pictures only) the clusters the index names, at the times of the key frames there: FFmpeg's
// demuxer seeks a stream it has no entries for by reading the file from its start. Does nothing
// for another container, a source that is no file, or a file without an index.
void indexMatroskaSound(DemuxerInput& input);

}  // namespace qorvel::media
