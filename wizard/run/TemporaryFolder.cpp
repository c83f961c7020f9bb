#include "wizard/run/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace temporaryfolder {

std::string Create(const std::string& base)
{
    std::string pattern = base;
    if (pattern.empty()) return {};
    if (pattern.back() != '/') pattern += '/';
    pattern += "QorvelTempXXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the folder with mode 0700 under a name nobody could have prepared.
    if (!mkdtemp(buffer.data())) return {};
    return std::string(buffer.data()) + "/";
}

void Remove(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = fs::path(folder).lexically_normal();
    const fs::path clean = path.has_filename() ? path : path.parent_path();
    if (!fs::is_directory(fs::symlink_status(clean, error))) return;
    // remove_all deletes links themselves, never what they point at.
    fs::remove_all(clean, error);
}

}  // namespace temporaryfolder
