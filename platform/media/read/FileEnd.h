#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace qorvel::media {

// How a file's bytes end, judged by its container's own structures.
struct FileEnd {
    enum class Kind {
        Unknown,  // not a container judged here, or one whose writer left its sizes open
        Clean,    // on the boundary of the container's last unit
        Cut,      // inside a unit: the file was cut short or its end is damaged
    };
    Kind kind = Kind::Unknown;
    // The container states its length only as loose metadata, which may overstate it: the end
    // is the last unit's time instead.
    bool looseLength = false;
    // Cut in a unit of a container that states no length for the file (a Matroska cluster,
    // sized or not, in a segment of unknown size): where a recorder that crashed stopped
    // writing. Nothing the file states is missing; it ends with its last whole unit, whose times
    // are given below.
    bool endsOnLastWholeUnit = false;
    // The duration the demuxer gives is an end time, counted from the clock's 0 as the units'
    // times are, not from the file's first time: an MP4 in fragments (written for streaming) and a
    // Matroska segment whose writer states where its last block ends. A file saved from a stream's
    // middle, or one whose times were kept from a longer recording's, starts late.
    bool durationIsEndTime = false;
    // Start times of the last video and audio units, in ms of the container's clock; NaN
    // where not found.
    double lastVideoMs = std::numeric_limits<double>::quiet_NaN();
    double lastAudioMs = std::numeric_limits<double>::quiet_NaN();
    // The units the demuxer reads those from; 0 where not found.
    uint64_t lastVideoPosition = 0;
    uint64_t lastAudioPosition = 0;
    // The frames the last audio unit holds (several where its writer laced them); 0 where not
    // found.
    int lastAudioFrames = 0;
    // Where a container without an index has key frames in its last seconds, reaching back
    // further than a reader starts before the end to find it: a demuxer that seeks only by an
    // index would otherwise read the whole file to get there.
    struct KeyFrame {
        bool video = false;
        uint64_t position = 0;  // the unit the demuxer reads it from
        double ms = 0.0;        // in ms of the container's clock
    };
    std::vector<KeyFrame> lastKeyFrames;
    // The container has no index: a stream none of those key frames belongs to cannot be
    // searched near its end without reading all before it, and ends with its last unit.
    bool unindexed = false;
};

// Reads the few structures that tell where the file at `path` ends (AVI, MP4 and QuickTime,
// Matroska, ASF, FLV); reads no media data.
FileEnd readFileEnd(const std::string& path);

}  // namespace qorvel::media
