#pragma once

#include "platform/media/formats/CQorvelH264VideoFormat.h"
#include "platform/media/formats/CQorvelMPEG4VideoFormat.h"
#include "platform/media/formats/CQorvelWMVVideoFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One conversion as plain data: everything the converter is told, as it is told. The window
// builds it (ConversionJobBuilder.h) and qcconv reads it from its arguments; both set it on the
// converter with SetJobOnConverter (ConverterJobSetup.h), and the summary, the job log and the
// qcconv arguments of a window's job are read from it.

// The codec object's own settings; which one it holds picks the format object's class.
using VideoCodecValues =
    std::variant<qorvel::media::H264VideoValues, qorvel::media::MPEG4VideoValues, qorvel::media::WMVVideoValues>;

struct ConversionJobVideo {
    int codecType = 8;              // the profile's: 8 H.264, 255 WMV, 1 or 262 MPEG-4
    int32_t internalCodecType = 8;  // the format object's InternalCodecType
    uint32_t fourcc = 0;            // first character in the lowest byte
    int32_t width = 0;
    int32_t height = 0;
    int32_t aspectX = 0;  // the displayed proportions
    int32_t aspectY = 0;
    double frameRate = 0;  // as chosen; rates just below NTSC's are sent as NTSC's
    int32_t kbps = 0;
    int plugin = 1;  // 1 one pass, 20 two passes
    VideoCodecValues values;
};

struct ConversionJobAudio {
    int format = 2;     // 1 MP3, 2 AAC, 3 AMR-NB, 4 WMA, 5 WMA Pro
    double kbps = 128;  // as sent: snapped to the format's table
    int32_t sampleRate = 44100;
    int32_t channels = 2;
};

struct ConversionJob {
    // Source and title
    std::string source;
    int32_t videoTrack = 0;
    int32_t audioTrack = 0;
    std::optional<int32_t> subpicture;  // a DVD's subtitle stream to burn in, -1 none; unset for files
    // Range in ms of the source; an end of -1 runs to the source's end.
    double beginMs = 0;
    double endMs = -1;
    // Container: the window's code (1 AVI, 2 3GP, 3 3G2, 4 MP4, 5 PSP, 6 iPod, 7 MOV, 8 WMV; 0
    // when the job came from qcconv's arguments), the converter's type and QuickTime sub-type.
    int outputFormat = 0;
    int32_t destinationType = 5;
    std::optional<int32_t> qtFileType;
    ConversionJobVideo video;
    std::optional<ConversionJobAudio> audio;  // none: the source's sound is left out
    std::vector<std::string> destinations;
    // Budget: files and bytes each; the converter's limit per file in KB, sent only for a split.
    int filesCount = 1;
    int64_t bytesPerFile = 0;
    std::optional<int32_t> sizeLimitKB;
    bool oneThread = true;
    // What only qcconv sets: a crop rectangle (left, top, right, bottom) and its scale.
    std::optional<std::array<int32_t, 4>> crop;
    std::optional<int32_t> cropScale;
};
