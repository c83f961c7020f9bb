#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// One "limit id=1 codec=h264 frame=480x272 kbps=1500 level=30 profile=main" line of the device
// catalogue's comment, as its name=value words.
using CatalogueLimit = std::map<std::string, std::string>;

// The limit lines of the catalogue file at `path`, in file order (those of its first comment).
std::vector<CatalogueLimit> catalogueLimitLines(const std::string& path);

}  // namespace testsupport
