#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// File and folder helpers of the utility namespace. Failures give a neutral answer (0, false,
// an empty text) rather than an exception. Paths use "/"; nothing here follows a wildcard.
namespace QORVELUTILS {

// `path` with exactly one trailing "/" / without trailing "/" (the root "/" stays "/").
std::string WithTrailingDelimiter(std::string_view path);
std::string WithoutTrailingDelimiter(std::string_view path);

// 0 nothing there, 1 a file, 2 a folder; links are followed, a trailing "/" is ignored.
short FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
// Bytes of a file; 0 when there is none (or it is a folder).
int64_t FileSize(std::string_view path);
// Bytes of all files below the folder, hidden ones included; links are not followed.
uint64_t DirectorySize(std::string_view path);
// True for a folder without entries, and for a path where no folder is.
bool IsDirectoryEmpty(std::string_view path);
// Entries that are not folders, in the folder and, when `recursive`, below it.
int FileCount(std::string_view path, bool recursive);

// False when the name holds any of \ / : * ? " < > |; an empty name passes.
bool CheckFileName(std::string_view name);
// The first free "<folder>/<baseName>_NNN<extension>" for NNN from 001 to 099; empty when all
// are taken. `extension` may be given with or without its dot.
std::string GenerateFileName(std::string_view folder, std::string_view baseName, std::string_view extension);
// "1023 bytes", "1 kb", "1.05 Mb", "1.00 Gb": whole units below a megabyte, hundredths from there.
std::string MinimizeFileSize(uint64_t size);

// A 64-bit time stamp in two halves, as device notices and older files carry it.
struct FileTime {
    uint32_t lowDateTime = 0;
    uint32_t highDateTime = 0;
};
// True when either half is set.
bool ValidFileTime(const FileTime& time);

// The system's temporary folder ($TMPDIR, else /tmp) with a trailing "/"; false when there is none.
bool GetTempPathA(std::string& path);
// Creates a new, empty, private file "Qorvel......" in the temporary folder and gives its path.
bool GetTempFileNameA(std::string& fileName);

}  // namespace QORVELUTILS
