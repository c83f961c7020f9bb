#pragma once

#include "platform/media/ffmpeg/ClockJoins.h"
#include "platform/media/read/SourceProbe.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorvel::media {

// What a full look at a source file found, kept for its next opening in this process: the
// window looks at a source once, and the conversion and each of its readers take that look on
// instead of reading the file's tail, or its joins, again. A file whose size or modification
// time changed since is looked at anew.
struct ProbeFindings {
    // An entry the look put into a stream's index that its demuxer does not find before it reads
    // there: the next opening puts it there too, before its first seek.
    struct IndexEntry {
        int stream = 0;
        int64_t position = 0;
        int64_t timestamp = 0;
        int flags = 0;
    };

    SourceDescription source;
    ClockJoins joins;
    std::vector<IndexEntry> indexEntries;

    static void keep(const std::string& path, const ProbeFindings& findings);
    // False when the file was not looked at, or changed since.
    static bool recall(const std::string& path, ProbeFindings& out);
};

}  // namespace qorvel::media
