#pragma once

#include "platform/media/VideoSource.h"

#include <memory>
#include <string>

namespace qorvel::media {

// Whether `path` names a DVD-Video structure: an IFO file, or a folder holding VIDEO_TS.IFO
// directly or in its VIDEO_TS folder (names in any case). Such paths open as a DVD.
bool isDvdPath(const std::string& path);

// The DVD reader (libdvdread); null while it is not built, and OpenFile then answers
// MEDIA_E_UNSUPPORTED for DVD paths.
std::unique_ptr<VideoSource> makeDvdSource();

}  // namespace qorvel::media
