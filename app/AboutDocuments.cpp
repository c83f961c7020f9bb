/*
 * Finds the about box's documents. A registered path is used while it still names a regular file;
 * otherwise the running program's own path, read from the /proc/self/exe link, decides the two
 * folders to search. Any filesystem error counts as "not there", so every failure ends in an empty
 * string.
 */
#include "app/AboutDocuments.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool isFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string runningProgram()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

}  // namespace

std::string LocateAboutDocument(std::string_view document, const std::string& programPath)
{
    if (programPath.empty()) return {};
    const fs::path program(programPath);
    std::string name = program.stem().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const fs::path folder = program.parent_path();
    // The folder beside the program is tried before the share folder. The first regular file found
    // is returned lexically normalized, which folds out the "..".
    for (const fs::path& candidate : {folder / document, folder / ".." / "share" / name / document})
        if (isFile(candidate)) return candidate.lexically_normal().string();
    return {};
}

std::string AboutDocumentPath(const std::string& registered, std::string_view document)
{
    // A registered path that no longer holds the file would leave the box blank: look on.
    if (!registered.empty() && isFile(registered)) return registered;
    return LocateAboutDocument(document, runningProgram());
}
