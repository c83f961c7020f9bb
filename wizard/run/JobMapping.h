#pragma once

#include "platform/com/Guid.h"

#include <cstdint>
#include <optional>
#include <string>

// How a job's choices become converter settings: the container's destination type and
// QuickTime brand, which codec dialog's encoder object carries the video, its FOURCC, the audio
// format object and the sample-rate, channel and thread rules. Pure functions of their inputs.
namespace jobmapping {

// Codec types of a profile's quality record.
constexpr int kCodecH264 = 8;
constexpr int kCodecWmv = 255;
constexpr int kCodecFmp4 = 262;

enum class VideoEncoder { H264, Xvid, Wmv };

struct ContainerSettings {
    int32_t destinationFileType = 5;
    std::optional<int32_t> qtFileType;  // sent as the named parameter QTFileType when present
    VideoEncoder encoder = VideoEncoder::Xvid;
    std::string fourcc;
};

// `outputFormat` 1 AVI, 2 3GP, 3 3G2, 4 MP4, 5 MP4 for the PSP, 6 MP4 for the iPod, 7 MOV, 8 WMV.
ContainerSettings ContainerFor(int outputFormat, int videoCodecType);

// First character in the lowest byte.
uint32_t FourccValue(const std::string& fourcc);

enum class BitrateSnap { None, TenValues, FiveValues };

struct AudioSettings {
    CLSID clsid{};
    int32_t formatTag = 0;  // 0: the object's own
    BitrateSnap snap = BitrateSnap::None;
};

// `audioFormat` 1 MP3, 2 AAC, 3 AMR-NB, 4 WMA, 5 WMA Pro; nothing for any other value (no audio).
std::optional<AudioSettings> AudioFor(int audioFormat);

// `kbps` moved onto the format's table of allowed bitrates; unchanged for formats without one.
double SnappedAudioBitrate(double kbps, BitrateSnap table);

// Sample rate of a catalogue job. `sourceRate` is absent without a source audio format.
struct SampleRateInput {
    int outputFormat = 0;
    int profileId = 0;
    int videoCodecType = 0;
    int audioType = 0;
    int profileRate = 44100;
    double audioKbps = 128;
    std::optional<int> sourceRate;
};
int CatalogueSampleRate(const SampleRateInput& in);

// Channels of a simple-mode job: never more than the source has; WMV always stereo.
int SimpleModeChannels(int profileChannels, std::optional<int> sourceChannels, int codecType);

// Whether the converter must use one thread. `forceOne` and `forceMulti` are "-th:1" and "-th:2";
// `pipelineAllowed` is the one-processor warning's condition (several processors, a seekable
// source not on a disc, plug-in 1).
bool OneThread(bool forceOne, bool forceMulti, bool pipelineAllowed, int outputFormat, bool singleThreadSource);

}  // namespace jobmapping
