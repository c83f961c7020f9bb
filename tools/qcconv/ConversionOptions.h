#pragma once

#include "wizard/run/ConversionJob.h"

#include <optional>
#include <string>
#include <vector>

namespace qcconv {

// The job of the command line, and what qcconv does around it.
struct ConversionOptions {
    ConversionJob job;
    std::string temporaryFolder;
    std::optional<int> stopAfterMs;
    std::optional<int32_t> stopAtProgress;  // Stop from inside the OnProcess handler, as a Stop button
};

// Parses the arguments after the program name; on failure returns nullopt with `error` set.
std::optional<ConversionOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace qcconv
