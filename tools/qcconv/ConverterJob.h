#pragma once

#include "ConversionOptions.h"

#include "converter/QorvelConverterInterfaces.h"

#include <string>
#include <vector>

namespace qcconv {

// Sets the job of the options on `converter` in the order the program uses, from the source to
// the crop; `audio` may be null (no audio format and no stream are set then).
void setUpConverter(IQorvelSimpleConverter* converter, const ConversionOptions& o, IUnknown* video, IUnknown* audio);

// The qcconv arguments that repeat the job `converter` has been set up with, so a benchmark
// can run the same conversion without the program around it. `videoTrack` is the one value the
// converter does not give back. Empty with `error` set when a format cannot be expressed.
std::vector<std::string> jobArguments(IQorvelSimpleConverter* converter, int32_t videoTrack, std::string& error);

}  // namespace qcconv
