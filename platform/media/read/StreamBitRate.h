#pragma once

#include "platform/media/ffmpeg/DemuxerInput.h"

#include <cstdint>
#include <vector>

namespace qorvel::media {

// The rate of each sound or picture stream of the opened `probed` whose rate is unknown (Matroska
// states none per stream; a file written live or cut short leaves no length to share out), by
// stream index, standing for the whole stream. Where the reader found where the streams end
// (`endsMs`, by stream index, from the source's first time; 0: unknown), the one picture among
// them takes what the file's bytes over that length leave after the other streams. Others are
// measured from the bytes of their packets over the time they span, in short windows spread over
// their length (from the start alone where it is unknown), read by a demuxer of its own, so
// `probed` stays where it stands. 0 for the other streams, and for one whose packets tell too
// little (too few of them, or no times); all 0 for a source that cannot be read twice (a pipe).
std::vector<int64_t> measureStreamRates(const InputSpec& spec, AVFormatContext* probed,
                                        const std::vector<double>& endsMs,
                                        const DemuxerInput::InterruptCheck& interrupt);

// Gives the streams of `context` that state no rate the one measured for them.
void useStreamRates(AVFormatContext* context, const std::vector<int64_t>& rates);

}  // namespace qorvel::media
