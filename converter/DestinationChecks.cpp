#include "converter/DestinationChecks.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace qorvel::converter {

namespace {

namespace fs = std::filesystem;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `target` is one of the regular files directly inside `folder`.
bool holds(const fs::path& folder, const struct stat& target)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat info {};
        if (::stat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && sameFile(info, target)) return true;
    }
    return false;
}

}  // namespace

bool DestinationIsSource(const std::string& source, const std::string& destination)
{
    struct stat target {
    }, from{};
    if (destination.empty() || ::stat(destination.c_str(), &target) != 0) return false;
    if (::stat(source.c_str(), &from) != 0) return false;
    if (sameFile(target, from)) return true;
    // A DVD is read from the files of its folder (given as the disc's folder, its VIDEO_TS
    // folder or one of its IFO files): none of them may be written over.
    const fs::path path(source);
    if (S_ISDIR(from.st_mode)) return holds(path, target) || holds(path / "VIDEO_TS", target);
    std::string extension = path.extension().string();
    for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
    return extension == ".IFO" && holds(path.parent_path().empty() ? fs::path(".") : path.parent_path(), target);
}

int FindSourceAmongDestinations(const std::string& source, const std::vector<std::string>& destinations)
{
    for (size_t i = 0; i < destinations.size(); ++i)
        if (DestinationIsSource(source, destinations[i])) return int(i);
    return -1;
}

}  // namespace qorvel::converter
