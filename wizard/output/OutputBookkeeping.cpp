/*
 * Keeps the list of output files that jobs produced and later deletes them. Remember adds the
 * outputs that exist and, for format 5, their thumbnails, each path once. DeleteListed removes
 * whatever is still there and empties the list.
 */
#include "wizard/output/OutputBookkeeping.h"

#include "wizard/run/Thumbnails.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace outputbookkeeping {

namespace fs = std::filesystem;

namespace {
bool existsAt(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(fs::path(path), ec);
}

void addOnce(std::vector<std::string>& list, const std::string& path)
{
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}
}  // namespace

void Remember(std::vector<std::string>& list, const std::vector<std::string>& outputs, int outputFormat,
              int outputWidth, int outputHeight)
{
    // With exactly two outputs both are examined; any other number examines only the first, and an
    // empty list examines nothing.
    const size_t count = outputs.size() == 2 ? 2 : std::min<size_t>(outputs.size(), 1);
    for (size_t i = 0; i < count; ++i) {
        if (!existsAt(outputs[i])) continue;
        addOnce(list, outputs[i]);
        if (outputFormat != 5) continue;
        const std::string thumbnail = thumbnails::PathFor(outputs[i], outputWidth, outputHeight);
        if (existsAt(thumbnail)) addOnce(list, thumbnail);
    }
}

void DeleteListed(std::vector<std::string>& list)
{
    for (const auto& path : list) {
        std::error_code ec;
        const auto status = fs::symlink_status(fs::path(path), ec);
        // symlink_status does not follow links, so a link itself is removed and never its target.
        // Errors are ignored, and the entry still leaves the list.
        if (ec || !fs::exists(status) || fs::is_directory(status)) continue;
        fs::remove(fs::path(path), ec);
    }
    list.clear();
}

}  // namespace outputbookkeeping
