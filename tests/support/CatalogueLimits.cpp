/*
 * Reads a catalogue file line by line and turns each line holding "limit id=" into a map of its
 * name=value words, in file order.
 */
#include "tests/support/CatalogueLimits.h"

#include <fstream>
#include <sstream>

namespace testsupport {

std::vector<CatalogueLimit> catalogueLimitLines(const std::string& path)
{
    std::vector<CatalogueLimit> limits;
    std::ifstream text(path);
    for (std::string line; std::getline(text, line);) {
        // The first line holding "-->" ends the reading, and any limit on that line is skipped;
        // words without '=' are dropped.
        if (line.find("-->") != std::string::npos) break;
        if (line.find("limit id=") == std::string::npos) continue;
        CatalogueLimit limit;
        std::istringstream words(line);
        for (std::string word; words >> word;)
            if (auto equals = word.find('='); equals != std::string::npos)
                limit[word.substr(0, equals)] = word.substr(equals + 1);
        limits.push_back(limit);
    }
    return limits;
}

}  // namespace testsupport
