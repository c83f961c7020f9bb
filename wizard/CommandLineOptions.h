#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the main window reads from its arguments: the edition, the thread switches and a
// source to open at start.
struct CommandLineOptions {
    int8_t deviceMode = -1;         // -1 all devices
    int titleId = 21;               // IDS_ id of the title
    bool forceOneThread = false;    // "-th:1"
    bool forceMultiThread = false;  // "-th:2"
    std::string source;             // the last argument naming an existing file or folder
};

// Tests the arguments from index 1 on. Each counts for the first of: an edition option, "-th:1",
// "-th:2", an existing file or folder (`exists`); later arguments override earlier ones.
CommandLineOptions ParseCommandLineArguments(const std::vector<std::string>& arguments,
                                             const std::function<bool(const std::string&)>& exists);
