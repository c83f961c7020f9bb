#pragma once

#include "converter/QorvelConverterInterfaces.h"

#include <string>
#include <vector>

namespace qcconv {

// The qcconv arguments that repeat the job `converter` has been set up with, so a benchmark
// can run the same conversion without the program around it. `videoTrack` is the one value the
// converter does not give back. Empty with `error` set when a format cannot be expressed.
std::vector<std::string> jobArguments(IQorvelSimpleConverter* converter, int32_t videoTrack, std::string& error);

}  // namespace qcconv
