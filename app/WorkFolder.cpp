#include "app/WorkFolder.h"

#include "app/PersistedNames.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
std::string withDelimiter(const fs::path& path)
{
    std::string text = path.string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}
}  // namespace

std::string ExecutableFolderPath()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : withDelimiter(exe.parent_path());
}

std::string WorkFolderPath()
{
    fs::path dataHome;
    // Only absolute values count, as the XDG rules say; a relative one would move with the
    // current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') dataHome = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        dataHome = fs::path(home) / ".local" / "share";
    if (dataHome.empty()) return ExecutableFolderPath();
    return withDelimiter(dataHome / persisted::file::WorkFolderBelowDataHome);
}
