#pragma once

#include "platform/media/ffmpeg/DemuxerInput.h"
#include "platform/media/read/VideoSource.h"

#include <algorithm>
#include <limits>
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
    // By stream index, where a source read front to back may still be sought from on (ms from
    // the origin): in a pre-roll cut, the first place after its pre-roll that a seek of that
    // stream lands on. Empty: nowhere.
    std::vector<double> seekableFromMs;
    double originMs = 0.0;  // the container's first time stamp: time 0 of every reader
    // The length is a look's estimate, not a measure: recordings joined end to end whose
    // reading takes every join it meets, whether the look found it or not. Such a source ends
    // where its reading ends.
    bool lengthEstimated = false;
    // The demuxer gives each stream's end time as its duration (MP4 fragments): see FileEnd.
    bool durationIsEndTime = false;
    // By stream index, the rate measured of each stream whose rate is unknown otherwise (0:
    // none), kept for the next opening of the same file.
    std::vector<int64_t> streamRates;
    std::vector<SourceTrack> videoTracks;
    std::vector<SourceTrack> audioTracks;

    double seekableFrom(int stream) const
    {
        return stream >= 0 && size_t(stream) < seekableFromMs.size() ? seekableFromMs[size_t(stream)]
                                                                     : std::numeric_limits<double>::infinity();
    }
    // Where the last track ends, in ms of the container's clock.
    double endOnClockMs() const
    {
        double end = 0.0;
        for (const std::vector<SourceTrack>* tracks : {&videoTracks, &audioTracks})
            for (const SourceTrack& track : *tracks) end = std::max(end, track.endMs);
        return originMs + end;
    }
};

// The end of one video track, known from an earlier probe of the same source.
struct KnownEnd {
    int videoTrack = -1;  // -1: none known
    double ms = 0.0;
    bool frontToBack = false;  // the probe found the source can only be read front to back
};

// Opens `spec` into `input`, reads its streams and their durations (scanning the whole file
// where the container does not tell them exactly), and decides its type and whether it can be
// positioned. Progress runs from 0 to 100; a cancel answers E_ABORT. With a known end, no
// stream's tail is decoded: that track ends there and the others where the container says.
HRESULT probeSource(const InputSpec& spec, DemuxerInput& input, const VideoSource::Progress& progress,
                    SourceDescription& out, const KnownEnd& known = {});

// Makes a second demuxer of the same source agree with the probed one: the same streams under
// the same indexes, with the probed codec parameters.
HRESULT matchStreams(AVFormatContext* probed, AVFormatContext* other);

}  // namespace qorvel::media
