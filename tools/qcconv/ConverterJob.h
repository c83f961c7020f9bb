#pragma once

#include "wizard/run/ConversionJob.h"

#include <string>
#include <vector>

namespace qcconv {

// The qcconv arguments that repeat `job`, so a benchmark can run the window's conversion without
// the program around it; `temporaryFolder` is the converter's, not the job's (none when empty).
std::vector<std::string> jobArguments(const ConversionJob& job, const std::string& temporaryFolder);

}  // namespace qcconv
