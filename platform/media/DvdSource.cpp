#include "platform/media/DvdSource.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace qorvel::media {

namespace {
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The entry of `folder` whose name equals `name` ignoring case, or an empty path.
std::filesystem::path findEntry(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (lower(entry.path().filename().string()) == name) return entry.path();
    return {};
}
}  // namespace

bool isDvdPath(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p(path);
    if (std::filesystem::is_directory(p, ec)) {
        if (!findEntry(p, "video_ts.ifo").empty()) return true;
        auto inner = findEntry(p, "video_ts");
        return !inner.empty() && std::filesystem::is_directory(inner, ec) && !findEntry(inner, "video_ts.ifo").empty();
    }
    return lower(p.extension().string()) == ".ifo";
}

std::unique_ptr<VideoSource> makeDvdSource() { return nullptr; }

}  // namespace qorvel::media
