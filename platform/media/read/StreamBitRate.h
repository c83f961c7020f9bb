#pragma once

#include "platform/media/ffmpeg/DemuxerInput.h"

#include <cstdint>
#include <vector>

namespace qorvel::media {

// The rate of each sound or picture stream of the opened `probed` whose rate is unknown (Matroska
// states none per stream; a file written live or cut short leaves no length to share out), by
// stream index: the bytes of its first seconds' packets over the time they span, read by a
// demuxer of its own, so `probed` stays where it stands. 0 for the other streams, and for one
// whose packets tell too little (too few of them near the start, or no times); all 0 for a
// source that cannot be read twice (a pipe).
std::vector<int64_t> measureStreamRates(const InputSpec& spec, const AVFormatContext* probed,
                                        const DemuxerInput::InterruptCheck& interrupt);

// Gives the streams of `context` that state no rate the one measured for them.
void useStreamRates(AVFormatContext* context, const std::vector<int64_t>& rates);

}  // namespace qorvel::media
