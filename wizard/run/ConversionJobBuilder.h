#pragma once

#include "wizard/run/ConversionJob.h"
#include "wizard/device/DeviceFormat.h"
#include "wizard/output/OutputBudget.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

class CVideoSettings;
struct IQorvelAudioFormat;
struct IQorvelVideoFormat;
struct IVideoFile3;

// How the window's choices become a conversion job, without widgets: the profile and its
// quality, the opened source's facts, the size budget and what the steps selected.
namespace conversionjob {

// What the opened source tells.
struct SourceFacts {
    deviceformat::SourceInfo info;  // what the device format selection reads
    int32_t width = 0;              // as shown (a quarter-turned picture already turned)
    int32_t height = 0;
    int32_t displayWidth = 0;  // the shown proportions; 0 when unknown
    int32_t displayHeight = 0;
    std::optional<int> audioRate;  // none without an audio format
    std::optional<int> audioChannels;
};

// Reads the facts of an opened source: its video format, the chosen audio track's bitrate,
// rate and channels, and the video's duration.
SourceFacts ReadSourceFacts(IQorvelVideoFormat* video, IQorvelAudioFormat* audio, double audioKbps,
                            IVideoFile3* source);

// The profile the job is made from and how it was chosen.
enum class ProfileKind {
    Device,       // a built-in device of the catalogue, in simple mode: sized to the budget
    UserPreset,   // a user preset picked in the device tree
    CustomEntry,  // custom mode: the settings being edited
    PresetEntry,  // custom mode: a preset of the list
};

struct Selection {
    // Null when none is chosen. A device profile records the resolution row chosen for the
    // source in its ResolutionIndex, as the device format selection does.
    CVideoSettings* profile = nullptr;
    ProfileKind kind = ProfileKind::Device;
    // Custom mode, a built-in profile in the list: the panel's container and video bitrate,
    // which the PSP and iPod check reads.
    bool builtInPresetEntry = false;
    int panelOutputFormat = 0;
    int panelVideoKbps = 0;
    // The panel's frame rate, kept when the profile takes the source's (255).
    double panelFrameRate = 0;
    // Seconds of the selected range, and the range itself in ms.
    double selectionSeconds = 0;
    double beginMs = 0;
    double endMs = 0;
    // Custom mode: the user agreed to a single pass over a short selection.
    bool onePassAgreed = false;
    // The custom panel's bitrate list, what a device's audio snaps to without a table.
    std::vector<double> listedAudioBitrates;
    // The work folder, with its trailing "/", where two-pass statistics go.
    std::string workFolder;
};

// A job the window does not start: the text to show, as its "IDS_" number. With `question`
// the user may go on (OK) after agreeing; the window then builds again with what was agreed.
struct Refusal {
    int messageId = 184;
    bool question = false;
};

// The container a profile writes (1 AVI ... 8 WMV, as the job's outputFormat): whatever name
// a device or an edition goes by, the profile decides the file's type.
int OutputFormatOf(const CVideoSettings& profile);

std::variant<ConversionJob, Refusal> BuildConversionJob(const SourceFacts& source, const Selection& selection,
                                                        const outputbudget::Budget& budget);

// The container, video and audio of a job from the numbers chosen; `codec` the codec object's
// settings (its defaults when absent or of another codec than the container takes).
struct Formats {
    int outputFormat = 0;
    int codecType = 0;
    int32_t width = 0;
    int32_t height = 0;
    double frameRate = 0;
    int32_t videoKbps = 0;
    int plugin = 1;
    std::optional<VideoCodecValues> codec;
    int32_t codecInternalType = 1;  // the MPEG-4 object's InternalCodecType when `codec` holds its settings
    int audioFormat = 0;
    double audioKbps = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
};
void SetFormats(ConversionJob& job, const Formats& formats);

// Letterbox when the picture's proportions and the frame's are this far apart (either way),
// so a portrait clip in a landscape frame keeps its shape; closer shapes fill the frame.
inline constexpr double kLetterboxBeyond = 1.25;
// The converter's CropScale for a picture shown at `displayWidth` x `displayHeight` in a
// `width` x `height` frame.
int32_t CropScaleFor(int32_t displayWidth, int32_t displayHeight, int32_t width, int32_t height);

}  // namespace conversionjob
