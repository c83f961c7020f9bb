#pragma once

#include "platform/com/ComPtr.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qcconv {

// Everything qcconv sets on the converter, as the command line gave it.
struct ConversionOptions {
    std::string source;
    std::vector<std::string> destinations;
    std::optional<int32_t> maxSizeKB;
    int32_t destinationType = 5;
    std::optional<int32_t> qtFileType = 51;
    // Video: the format object's class by codec family, and its values.
    std::string codec = "h264";  // h264, mpeg4, fmp4, wmv
    std::optional<std::string> fourcc;
    int32_t width = 320;
    int32_t height = 240;
    double frameRate = 25.0;
    int32_t videoKbps = 768;
    std::vector<std::pair<std::string, std::string>> codecSettings;  // NAME=VALUE of the codec object
    // Audio: mp3, aac, amr, wma, wmapro or none.
    std::string audio = "aac";
    double audioKbps = 128;
    int32_t sampleRate = 44100;
    int32_t channels = 2;
    int32_t audioStream = 0;
    double begin = 0.0;
    double end = -1.0;
    bool oneThread = true;
    std::string temporaryFolder;
    int32_t videoTrack = 0;
    std::optional<int32_t> subpicture;
    std::optional<std::vector<int32_t>> crop;  // left, top, right, bottom
    std::optional<int32_t> cropScale;
    std::optional<int> stopAfterMs;
    std::optional<int32_t> stopAtProgress;  // Stop from inside the OnProcess handler, as a Stop button
};

// Parses the arguments after the program name; on failure returns nullopt with `error` set.
std::optional<ConversionOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

// The video format object of the options' codec with its values and codec settings; null with
// `error` set for an unknown codec or setting.
com::ComPtr<IUnknown> makeVideoFormat(const ConversionOptions& o, std::string& error);
// The audio format object, or null for "none" (then no audio format and no stream are set).
com::ComPtr<IUnknown> makeAudioFormat(const ConversionOptions& o, std::string& error);

}  // namespace qcconv
