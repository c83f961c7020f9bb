/*
 * Builds a 90 s Matroska clip once, then a stream copy pairing its full video with sound cut
 * short. The helpers measure where a stream's packets end, relative to the start of the video.
 */
#include "tests/support/SoundEndingEarly.h"

#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

fs::path matroskaWithSoundEndingEarly(int secondsEarly)
{
    const std::string seconds = std::to_string(kSoundEndingEarlySeconds);
    const fs::path whole = testMediaDir() / ("sound-early-whole-" + seconds + ".mkv");
    std::vector<std::string> args = flashAndBeepInputs("testsrc2=s=320x240:r=25,lutyuv=y=val*0.3", 48000, 0.05);
    args.insert(args.end(), {"-c:v",         "libx264",     "-preset", "veryfast", "-g", "25",       "-b:v",
                             "2M",           "-minrate",    "2M",      "-maxrate", "2M", "-bufsize", "1M",
                             "-x264-params", "nal-hrd=cbr", "-c:a",    "aac",      "-t", seconds});
    makeOnce(whole, args);
    const fs::path early = testMediaDir() / ("sound-early-" + std::to_string(secondsEarly) + "s.mkv");
    // The -t before the second input limits only that input. Video comes from the full first input
    // and sound from the shortened second, so secondsEarly 10 gives 80 s of sound. The file name
    // carries secondsEarly, so each gap is made once.
    makeOnce(early, {"-i", whole.string(), "-t", std::to_string(kSoundEndingEarlySeconds - secondsEarly), "-i",
                     whole.string(), "-map", "0:v", "-map", "1:a", "-c", "copy"});
    return early;
}

double soundEndMs(const fs::path& file) { return packetsEndMs(file, "a:0"); }

double packetsEndMs(const fs::path& file, const std::string& stream)
{
    const ProcessResult probe =
        runProcess("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                               "packet=pts_time,duration_time", "-of", "csv=p=0", file.string()});
    double end = 0.0;
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        // A line with N/A in either field makes std::stod throw.
        end = std::max(end, std::stod(line.substr(0, comma)) + std::stod(line.substr(comma + 1)));
    }
    // The end is measured from the video's start_time: an end of 81.5 s with a start of 1.4 s
    // gives 80100 ms.
    return (end - std::stod(probeValue(file.string(), "v:0", "start_time"))) * 1000.0;
}

}  // namespace testsupport
