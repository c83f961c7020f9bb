/*
 * Answers questions about files and folders through stat, lstat and std::filesystem, and reports
 * failures as 0, false or an empty string. The folder walks for size, file count and emptiness all
 * go through forEachEntry. It hands each entry to a callback, together with whether that entry is
 * a real folder, and the callbacks do the recursing. GenerateFileName probes numbered candidates
 * with lstat. The temporary-file helpers build on the standard temporary folder and mkstemp.
 */
#include "app/QorvelFiles.h"

#include "app/QorvelStrings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace QORVELUTILS {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kForbiddenInNames = "\\/:*?\"<>|";

// Calls `visit(entry, isRealFolder)` for each entry of `folder`; links count as entries, never as
// folders, so a walk over the tree cannot loop or leave it. False when the folder cannot be read.
template <typename Visit>
bool forEachEntry(std::string_view folder, Visit visit)
{
    std::error_code ec;
    // The error_code overloads keep the iterator from throwing, so a folder that cannot be opened
    // shows up only as a set `ec`.
    fs::directory_iterator it(fs::path(folder), ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        std::error_code typeError;
        // symlink_status does not follow links, so a link to a folder is passed as a non-folder.
        // `typeError` is ignored, so an entry whose type cannot be read also counts as a
        // non-folder.
        visit(*it, it->symlink_status(typeError).type() == fs::file_type::directory);
    }
    // Catches an error left by the last increment, which the loop condition may already have
    // stopped on.
    return !ec;
}

bool anythingAt(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as something there.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string WithTrailingDelimiter(std::string_view path)
{
    // Stripping first collapses repeated slashes before exactly one is added: "/a//" becomes "/a"
    // and then "/a/". "/" comes back as "/", so no second slash is added.
    std::string result = WithoutTrailingDelimiter(path);
    if (result != "/") result += '/';
    return result;
}

std::string WithoutTrailingDelimiter(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // Because the loop keeps at least one character, "///" ends as "/", while an empty path stays
    // empty.
    return std::string(path);
}

short FileExists(std::string_view path)
{
    std::string name = WithoutTrailingDelimiter(path);
    struct stat st {};
    // stat follows links, so a link to a folder gives 2 and a dangling link gives 0. An empty name
    // is refused before stat is called.
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

bool DirectoryExists(std::string_view path) { return FileExists(path) == 2; }

int64_t FileSize(std::string_view path)
{
    struct stat st {};
    std::string name(path);
    // Unlike FileExists, the path is used as given, so "file/" makes stat fail and gives 0.
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
    return st.st_size;
}

uint64_t DirectorySize(std::string_view path)
{
    uint64_t total = 0;
    forEachEntry(path, [&](const fs::directory_entry& entry, bool isFolder) {
        std::error_code ec;
        // Only real folders are descended into, so links to folders add nothing. An unreadable
        // subfolder adds 0 because the walk's result is ignored.
        if (isFolder) total += DirectorySize(entry.path().string());
        else if (entry.symlink_status(ec).type() == fs::file_type::regular) {
            uintmax_t size = entry.file_size(ec);
            // Only regular files add their size; links, devices and files whose size cannot be
            // read add nothing.
            if (!ec) total += size;
        }
    });
    return total;
}

bool IsDirectoryEmpty(std::string_view path)
{
    if (!DirectoryExists(path)) return true;
    bool empty = true;
    bool listed = forEachEntry(path, [&](const fs::directory_entry&, bool) { empty = false; });
    // `listed` is false when reading failed, so an existing folder that cannot be listed counts as
    // not empty.
    return listed && empty;
}

int FileCount(std::string_view path, bool recursive)
{
    int count = 0;
    forEachEntry(path, [&](const fs::directory_entry& entry, bool isFolder) {
        // Links, including links to folders, count as files here.
        if (!isFolder) ++count;
        else if (recursive) count += FileCount(entry.path().string(), true);
    });
    return count;
}

bool CheckFileName(std::string_view name) { return name.find_first_of(kForbiddenInNames) == std::string_view::npos; }

std::string GenerateFileName(std::string_view folder, std::string_view baseName, std::string_view extension)
{
    // For folder "/tmp", base "log" and extension "txt", this gives prefix "/tmp/log_" and suffix
    // ".txt", so the first candidate is "/tmp/log_001.txt".
    std::string prefix = (folder.empty() ? std::string() : WithTrailingDelimiter(folder)) + std::string(baseName) + "_";
    std::string suffix =
        (extension.empty() || extension.front() == '.') ? std::string(extension) : "." + std::string(extension);
    for (long i = 1; i <= 99; ++i) {
        // The number and extension are appended, never put in place of a dot already in the
        // base name; a dangling link counts as taken.
        std::string candidate = prefix + LongToStr(i, 3) + suffix;
        if (!anythingAt(candidate)) return candidate;
    }
    // Reached only when every name from 001 to 099 is already present.
    return {};
}

std::string MinimizeFileSize(uint64_t size)
{
    constexpr uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
    if (size < kKiB) return std::to_string(size) + " bytes";
    if (size < kMiB) return std::to_string(size / kKiB) + " kb";
    // For example, 1572864 bytes is below a GiB, so the unit is MiB. 1572864 / 1048576 is 1, and
    // 524288 * 100 / 1048576 is 50, giving "1.50 Mb". The hundredths are truncated, not rounded.
    uint64_t unit = size < kGiB ? kMiB : kGiB;
    return std::to_string(size / unit) + "." + LongToStr(long((size % unit) * 100 / unit), 2) +
           (unit == kMiB ? " Mb" : " Gb");
}

// Both halves zero is the empty stamp.
bool ValidFileTime(const FileTime& time) { return time.lowDateTime != 0 || time.highDateTime != 0; }

bool GetTempPathA(std::string& path)
{
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (ec || folder.empty()) return false;
    path = WithTrailingDelimiter(folder.string());
    return true;
}

bool GetTempFileNameA(std::string& fileName)
{
    std::string folder;
    if (!GetTempPathA(folder)) return false;
    std::string name = folder + "QorvelXXXXXX";
    // mkstemp replaces the trailing six X's in place and creates the file exclusively, so it needs
    // writable storage; since C++17, std::string::data gives that.
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    // Only the path is handed back: the descriptor is closed and the empty file stays on disk for
    // the caller.
    fileName = name;
    return true;
}

}  // namespace QORVELUTILS
