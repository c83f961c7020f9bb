#pragma once

#include "app/MsgDlgButtons.h"
#include "wizard/output/OutputFolders.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Fixing the one or two output paths of a job and refusing what would stop the conversion:
// no folder, a bad name, an existing file the user keeps, a short disk, a Windows Media output
// without an audio profile. The window supplies the inputs and the answers; this decides.

struct OutputFileRequest {
    std::optional<std::string> folder;  // none: the browse entry or nothing is chosen
    std::string name;
    int container = 1;
    int filesCount = 1;
    bool edition = false;  // a single-device edition replaces existing outputs without asking
    std::string sourcePath;
    int32_t videoBitrate = 0;     // kbit/s
    double selectionSeconds = 0;  // length of the converted range
    int32_t audioFormat = 0;
    double audioBitrate = 0;  // kbit/s
    int32_t audioFrequency = 0;
    int32_t audioChannels = 0;
};

// The localised texts the step shows.
struct OutputFileTexts {
    std::string ids28, ids29, ids30, ids31, ids32, ids33, ids104, ids180, ids183, ids210;
    std::string folderNotWritable;  // "%1" stands for the folder
};

// The Windows Media check: the audio-format object is made, asked for its profiles, given the
// chosen settings (format tag 0 stays unset) and asked again.
struct WmaProfileQuery {
    int32_t formatTag = 0;  // 0: left unset
    int32_t bitrate = 0;    // bit/s
    int32_t sampleRate = 0;
    int32_t channels = 0;
};
struct WmaProfileAnswer {
    bool created = false;                 // the object could be made
    int32_t profileCount = 0;             // profiles before the settings
    std::optional<int32_t> fittingCount;  // after them; none when the object has no audio-format interface
};

struct OutputFileHooks {
    std::function<int(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons)> ask;
    std::function<std::string(const std::string& path)> shortenPath;  // an ellipsis for the question
    VolumeProbe volume;
    std::function<WmaProfileAnswer(const WmaProfileQuery&)> wmaProfiles;
};

struct OutputFileResult {
    bool ok = false;
    std::vector<std::string> files;
    std::optional<std::string> extension;    // set once the name has been accepted
    bool focusName = false;                  // the name needs changing
    std::optional<int32_t> wmaProfileCount;  // written by the Windows Media check
};

// The extension of a container's output file.
std::string OutputExtension(int container);
// Whether two paths name one file: the same text, or the same file through a link or another
// spelling.
bool IsSameFile(const std::string& a, const std::string& b);
// The free space a job needs on the first output's volume, in bytes.
int64_t RequiredOutputBytes(int32_t videoBitrate, double selectionSeconds);

// The outputs a finished job wrote. A two-file job whose range fitted the first file leaves
// no second one: that file then takes the job's name without "_p1", unless a file of that name
// is in the way, and is the only output.
std::vector<std::string> WrittenOutputFiles(const std::vector<std::string>& planned);

OutputFileResult PrepareOutputFiles(const OutputFileRequest& request, const OutputFileTexts& texts,
                                    const OutputFileHooks& hooks);
