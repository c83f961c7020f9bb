#pragma once

#include "platform/com/HResult.h"
#include "wizard/run/ConversionJob.h"

#include <string>
#include <utility>
#include <vector>

struct IUnknown;

// The codec object's settings of a job by name, as the format objects list them: set onto a
// format object, written as qcconv's NAME=VALUE settings and read back from them.
namespace codecvalues {

// Sets every value onto `format`, an object of the values' codec; E_NOINTERFACE for another.
HRESULT ApplyTo(const VideoCodecValues& values, IUnknown* format);

// Every setting as NAME=VALUE (MPEG-4 zone flags as NAME:ZONE=VALUE); file names only when set.
std::vector<std::pair<std::string, std::string>> Settings(const VideoCodecValues& values);

// One setting by name; false for a name the codec does not have or a value that is no number.
bool Set(VideoCodecValues& values, const std::string& name, const std::string& value);

}  // namespace codecvalues
