#pragma once

#include <string>

// Shows the program's help file at a topic: in the help viewer program, started as our child
// (the one started before is ended first), else by the desktop's opener for the file, which
// loses the topic. The viewer program is the machine-wide `HelpViewer` value beside
// `HelpPath` (QorvelHelp::ViewerProgram).
class CHelpViewer {
public:
    CHelpViewer();
    // A viewer still running is left running.
    ~CHelpViewer() = default;

    // Shows `HelpFile` followed directly by `topic` ("::/folder/page.htm"). Does nothing while
    // `HelpFile` is empty.
    void Show(const std::string& topic);

    std::string HelpFile;
    int ProcessId = -1;  // the viewer child started last; -1 for none
    // There is no in-process help control here; the flag is kept for callers that turn it off.
    bool Initialized = false;
};
