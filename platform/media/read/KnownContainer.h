#pragma once

#include <string>

namespace qorvel::media {

// Whether the file's first bytes are those of a container or stream format a demuxer knows,
// judged by content alone, never by the name. A file that fails to open while this holds is a
// damaged or cut video; one for which it does not is no video at all (text, a renamed file).
bool holdsKnownContainer(const std::string& path);

}  // namespace qorvel::media
