#pragma once

#include <cstdint>
#include <string>

// 0 shows the help file as a whole; any other value opens it at the topic asked for.
enum QorvelHelpType : uint8_t { htWholeFile = 0, htTopic = 1 };

// The help module of the about box: one help file for the program's life, shown in the help
// viewer program, started as our child after the one started before has been ended; the
// desktop's opener shows the file when no viewer is set or it does not start.
namespace QorvelHelp {

void Initialize(const std::string& path, QorvelHelpType type);
void Show(const std::string& topic);
// Ends the viewer started last, if it still runs.
void Deinitialize();
std::string GetPath();

// The help viewer program: the machine-wide `HelpViewer` value under the maker's key, a path or
// a name on PATH; empty when none is set.
std::string ViewerProgram();
// Starts `viewer` with `document` as its one argument; the child's id, or -1. A document that
// could pass for an option of the viewer is refused.
int StartViewer(const std::string& viewer, const std::string& document);

}  // namespace QorvelHelp
