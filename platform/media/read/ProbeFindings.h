#pragma once

#include "platform/media/ffmpeg/ClockJoins.h"
#include "platform/media/read/SourceProbe.h"

#include <string>

namespace qorvel::media {

// What a full look at a source file found, kept for its next opening in this process: the
// window looks at a source once, and the conversion and each of its readers take that look on
// instead of reading the file's tail, or its joins, again. A file whose size or modification
// time changed since is looked at anew.
struct ProbeFindings {
    SourceDescription source;
    ClockJoins joins;

    static void keep(const std::string& path, const ProbeFindings& findings);
    // False when the file was not looked at, or changed since.
    static bool recall(const std::string& path, ProbeFindings& out);
};

}  // namespace qorvel::media
