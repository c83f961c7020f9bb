#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The one-time start of the program after a shutdown, so that the next log-in shows the
// conversion's report. It is an XDG autostart entry that the program removes as it starts
// with "-aftershutdown" (and when the shutdown did not happen), so it runs once.
namespace aftershutdown {

inline constexpr const char* kOption = "-aftershutdown";
inline constexpr const char* kProgramName = "Cliprunner";

// The edition's command-line option ("-md:psp" for 2), empty for the all-devices mode.
std::string EditionOption(int deviceMode);

// The Exec line of the entry: program, "-aftershutdown", the edition option, the quoted source;
// an edition's line ends with a blank, as the editions' restart has always been written.
// Quoted as the Desktop Entry format requires, so no character of the path can start
// anything but the program with that path.
std::string ExecLine(const std::string& program, int deviceMode, const std::string& sourcePath);

// Quotes one argument for an Exec key: inside double quotes with ", `, $ and \ escaped, and %
// doubled; then the value-level escaping of backslashes and control characters.
std::string QuoteExecArgument(const std::string& argument);

// $XDG_CONFIG_HOME/autostart/cliprunner-aftershutdown.desktop (else ~/.config/...).
std::filesystem::path EntryPath();
// The whole entry file.
std::string EntryText(const std::string& execLine);

bool Register(const std::string& execLine);
// Removes the entry; true when none is left.
bool Unregister();

}  // namespace aftershutdown
