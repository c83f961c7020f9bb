#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The command lines handed to the maker's disc burner and device upload service. Both are
// other programs, usually absent; they get their arguments as a list, never through a shell.
namespace siblings {

// The burner's executable in the folder its registry key names.
inline constexpr const char* kBurnerExecutable = "QorvelDiscsmith";

// The upload service's device keyword for a device code; empty when the code has none.
std::string UploaderKeyword(unsigned code);

// "auto" lets the service upload without asking. The main window sends it only in an edition,
// and not for the devices whose service asks anyway; the report after a shutdown sends it for
// every job with a profile, except those devices.
bool MainWindowSendsAuto(int deviceMode, unsigned code);
bool ReportSendsAuto(int profileId, unsigned code);

// The outputs that exist (the second only of a two-file job), "data" in front of the first;
// empty when none exists. A second output alone goes without "data".
std::vector<std::string> BurnerArguments(const std::vector<std::string>& outputs);

// Keyword, "auto", the outputs that exist, then "-hp:" and the window's handle as an unsigned
// decimal, by which the service can ask the window to minimise or come back.
std::vector<std::string> UploaderArguments(unsigned code, bool sendAuto, const std::vector<std::string>& outputs,
                                           uint64_t windowHandle);

// Starts a sibling program; false (and a line in the log) when it did not start.
bool Launch(const std::string& program, const std::vector<std::string>& arguments);

// Where the programs are, from their registry keys; empty when not installed. A value of the
// wrong type counts as missing rather than ending the program.
std::string BurnerProgram();
std::string UploaderProgram();

// Opens the folder of an output in the desktop's file manager; false when it has no folder
// part or nothing could be started.
bool OpenOutputFolder(const std::string& outputPath);

}  // namespace siblings
