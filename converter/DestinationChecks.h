#pragma once

#include <string>
#include <vector>

namespace qorvel::converter {

// True when writing `destination` would overwrite a file the source `source` is read from:
// the source file itself or, for a DVD folder, one of its files. Paths are compared as the
// files they reach (device and inode), so other spellings, symbolic and hard links count too.
// A destination that does not exist yet is never the source.
bool DestinationIsSource(const std::string& source, const std::string& destination);

// The first of `destinations` that is the source, or -1.
int FindSourceAmongDestinations(const std::string& source, const std::vector<std::string>& destinations);

}  // namespace qorvel::converter
