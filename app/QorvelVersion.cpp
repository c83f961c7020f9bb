#include "app/QorvelVersion.h"

#include "app/QorvelFiles.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#ifndef CLIPRUNNER_FILE_VERSION
#error "the build defines CLIPRUNNER_FILE_VERSION"
#endif

namespace QORVELUTILS {

namespace {

constexpr std::string_view kNoVersion = "0.0.0.0";

// What the program's version resource held; keys absent here are absent there too.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kOwnVersion = {{
    {"ProductName", "Qorvel Cliprunner"},
    {"FileVersion", CLIPRUNNER_FILE_VERSION},
    {"ProductVersion", CLIPRUNNER_FILE_VERSION},
    {"FileDescription", "Cliprunner"},
    {"CompanyName", "Telvix"},
    {"InternalName", "Cliprunner"},
    {"OriginalFileName", "Cliprunner"},
    {"LegalCopyright", "Copyright (C) Telvix"},
    {"Language", "English"},
}};

bool isRunningExecutable(std::string_view fileName)
{
    struct stat file {
    }, self{};
    return ::stat(std::string(fileName).c_str(), &file) == 0 && ::stat("/proc/self/exe", &self) == 0 &&
           file.st_dev == self.st_dev && file.st_ino == self.st_ino;
}

// Reads up to four numbers separated by ".", as "%ld.%ld.%ld.%ld" would: blanks before a
// number are skipped, and reading stops at the first character that does not fit. Gives the
// count read, or -1 for a text with nothing but blanks.
int readVersionNumbers(std::string_view text, std::array<long, 4>& numbers)
{
    size_t i = 0;
    int count = 0;
    for (; count < 4; ++count) {
        if (count > 0) {
            if (i >= text.size() || text[i] != '.') break;
            ++i;
        }
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (count == 0 && i == text.size()) return -1;
        if (i < text.size() && text[i] == '+') ++i;
        auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), numbers[size_t(count)]);
        if (error != std::errc()) break;
        i = size_t(end - text.data());
    }
    return count;
}

}  // namespace

std::string GetVersionInfo(std::string_view fileName, std::string_view key)
{
    if (FileExists(fileName) == 0 || !isRunningExecutable(fileName)) return std::string(kNoVersion);
    for (const auto& [name, value] : kOwnVersion)
        if (name == key) return std::string(value);
    return std::string(kNoVersion);
}

std::string FileVersion(std::string_view fileName) { return GetVersionInfo(fileName, "FileVersion"); }

std::string FileVersion(std::string_view fileName, long parts) { return VersionParts(FileVersion(fileName), parts); }

std::string VersionParts(std::string_view text, long parts)
{
    std::array<long, 4> n{};
    if (readVersionNumbers(text, n) == 0) return std::string(text);
    switch (parts) {
        case 1: return std::to_string(n[0]);
        case 2: return std::to_string(n[0]) + "." + std::to_string(n[1]);
        case 3: return std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]);
        default: return std::string(text);
    }
}

}  // namespace QORVELUTILS
