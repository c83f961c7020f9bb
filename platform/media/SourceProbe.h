#pragma once

#include "platform/media/DemuxerInput.h"
#include "platform/media/VideoSource.h"

#include <vector>

namespace qorvel::media {

struct SourceTrack {
    int streamIndex = -1;
    double endMs = 0.0;      // where the track ends, from the source's origin
    double frameRate = 0.0;  // video only
};

// What a source holds, found once when it is opened.
struct SourceDescription {
    int32_t fileType = 0;
    bool seekable = false;
    double originMs = 0.0;  // the container's first time stamp: time 0 of every reader
    std::vector<SourceTrack> videoTracks;
    std::vector<SourceTrack> audioTracks;
};

// Opens `spec` into `input`, reads its streams and their durations (scanning the whole file
// where the container does not tell them exactly), and decides its type and whether it can be
// positioned. Progress runs from 0 to 100; a cancel answers E_ABORT.
HRESULT probeSource(const InputSpec& spec, DemuxerInput& input, const VideoSource::Progress& progress,
                    SourceDescription& out);

// Makes a second demuxer of the same source agree with the probed one: the same streams under
// the same indexes, with the probed codec parameters.
HRESULT matchStreams(AVFormatContext* probed, AVFormatContext* other);

}  // namespace qorvel::media
