#pragma once

#include <string>
#include <string_view>

// Version texts of the utility namespace. Our executables carry no version resource on Linux:
// the program's own values come from the build, and any other file has none.
namespace QORVELUTILS {

// One value of a file's version information by its exact key ("ProductName", "FileVersion",
// "LegalCopyright", "CompanyName", "Language", ...); "0.0.0.0" when the file, the key or the
// value is missing.
std::string GetVersionInfo(std::string_view fileName, std::string_view key);
// The "FileVersion" value.
std::string FileVersion(std::string_view fileName);
// Its first `parts` numbers (1 to 3) joined by "."; any other count gives the whole text.
std::string FileVersion(std::string_view fileName, long parts);
// The same cut of a version text: "2.1.7.300" with 2 parts gives "2.1"; a text that does not
// begin with a number stays whole.
std::string VersionParts(std::string_view versionText, long parts);

}  // namespace QORVELUTILS
