/*
 * Writes a ConversionJob back out as qcconv command-line arguments, the reverse of parseOptions in
 * ConversionOptions.cpp. jobArguments emits one name-value pair per field. It uses --type and
 * --qt-type rather than --container, so the exact numbers pass through. The helpers turn numbers,
 * FOURCC codes, the codec's settings object and audio formats into text that parseOptions accepts.
 * --stop-after and --stop-at-progress are not written, as they are fields of ConversionOptions
 * outside the job.
 */
#include "ConverterJob.h"

#include "wizard/run/CodecValues.h"

#include <cstdio>

namespace qcconv {

namespace {

namespace media = qorvel::media;

// %.17g prints enough digits for a double to read back unchanged: 25 gives "25", and 0.1 gives
// "0.10000000000000001".
std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Lowest byte first, the order in which fourccOf packs them.
std::string fourccText(uint32_t value)
{
    std::string text;
    for (int i = 0; i < 4; ++i) text += char((value >> (8 * i)) & 0xff);
    return text;
}

void add(std::vector<std::string>& args, const std::string& name, const std::string& value)
{
    args.push_back(name);
    args.push_back(value);
}

// The settings object's type decides the family. An MPEG-4 object reads as fmp4 only with
// InternalCodecType 262, matching setCodec.
const char* codecName(const ConversionJobVideo& video)
{
    if (std::holds_alternative<media::H264VideoValues>(video.values)) return "h264";
    if (std::holds_alternative<media::WMVVideoValues>(video.values)) return "wmv";
    return video.internalCodecType == 262 ? "fmp4" : "mpeg4";
}

const char* audioName(int format)
{
    switch (format) {
        case 1: return "mp3";
        case 2: return "aac";
        case 3: return "amr";
        case 4: return "wma";
        case 5: return "wmapro";
        default: return "none";
    }
}

}  // namespace

std::vector<std::string> jobArguments(const ConversionJob& job, const std::string& temporaryFolder)
{
    std::vector<std::string> args;
    add(args, "--source", job.source);
    for (const std::string& destination : job.destinations) add(args, "--dest", destination);
    // The size limit is sent only where the job is split over files.
    if (job.destinations.size() > 1 && job.sizeLimitKB) add(args, "--max-size", std::to_string(*job.sizeLimitKB));
    add(args, "--type", std::to_string(job.destinationType));
    add(args, "--qt-type", job.qtFileType ? std::to_string(*job.qtFileType) : std::string("none"));

    const ConversionJobVideo& v = job.video;
    add(args, "--codec", codecName(v));
    // Each setting of the codec's object becomes its own --codec-set NAME=VALUE pair. parseOptions
    // applies these after it has rebuilt the object from --codec.
    for (const auto& [name, value] : codecvalues::Settings(v.values)) add(args, "--codec-set", name + "=" + value);
    add(args, "--fourcc", fourccText(v.fourcc));
    add(args, "--size", std::to_string(v.width) + "x" + std::to_string(v.height));
    add(args, "--fps", number(v.frameRate));
    add(args, "--vbitrate", std::to_string(v.kbps));

    // A job without audio gives format 0, which audioName writes as none. So does any format
    // outside 1 to 5, and then the audio details are left out, so parsing these arguments yields a
    // job without audio.
    const int audio = job.audio ? job.audio->format : 0;
    add(args, "--audio", audioName(audio));
    if (job.audio && audio >= 1 && audio <= 5) {
        add(args, "--abitrate", number(job.audio->kbps));
        add(args, "--rate", std::to_string(job.audio->sampleRate));
        add(args, "--channels", std::to_string(job.audio->channels));
    }
    add(args, "--audio-stream", std::to_string(job.audioTrack));
    add(args, "--begin", number(job.beginMs));
    add(args, "--end", number(job.endMs));
    add(args, "--threads", job.oneThread ? "1" : "2");
    // An empty folder is left out, and run then falls back to the system's temporary folder.
    if (!temporaryFolder.empty()) add(args, "--temp", temporaryFolder);
    add(args, "--video-track", std::to_string(job.videoTrack));
    if (job.subpicture) add(args, "--subpicture", std::to_string(*job.subpicture));
    if (job.crop) {
        const auto& c = *job.crop;
        add(args, "--crop",
            std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
                std::to_string(c[3]));
    }
    if (job.cropScale) add(args, "--crop-scale", std::to_string(*job.cropScale));
    return args;
}

}  // namespace qcconv
