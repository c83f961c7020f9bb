/*
 * Picks the test's volume whose root holds the path, preferring the longest root; when lengths are
 * equal the earlier volume is kept.
 */
#include "platform/shell/fake/FakeDriveInfo.h"

namespace qorvel::shell {

namespace {
bool isBelow(const std::string& path, const std::string& root)
{
    if (root == "/") return !path.empty() && path.front() == '/';
    // The boundary check keeps root "/mnt/a" from claiming "/mnt/ab".
    return path.rfind(root, 0) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}
}  // namespace

std::optional<DriveDetails> FakeDriveInfo::volumeOf(const std::string& path) const
{
    const DriveDetails* best = nullptr;
    for (const auto& v : volumes)
        if (isBelow(path, v.rootPath) && (!best || v.rootPath.size() > best->rootPath.size())) best = &v;
    if (!best) return std::nullopt;
    return *best;
}

}  // namespace qorvel::shell
