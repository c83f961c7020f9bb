/*
 * Turns qcconv's command-line words into a ConversionJob, plus the tool's own stop and
 * temporary-folder settings. parseOptions reads the arguments as name-value pairs and stores most
 * values straight into the job. It holds the codec name, a FOURCC override, the codec settings and
 * the audio format aside until every pair is read. Only then does it build the codec's settings
 * object, apply the collected settings to it, pick the FOURCC from the final container type and
 * codec, and attach the audio, so --codec-set and --fourcc may come before or after --codec. The
 * two tables map the command-line names for containers and audio formats to the numbers the job
 * carries.
 */
#include "ConversionOptions.h"

#include "platform/media/write/VideoEncoderSetup.h"
#include "wizard/run/CodecValues.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace qcconv {

namespace media = qorvel::media;

namespace {

// Parses the whole of text as a T. It fails on empty text and on trailing characters ("25x" stops
// at the x, so ptr != end). As std::from_chars does, it also fails on leading spaces, on a '+'
// sign and on values out of T's range.
template <typename T>
bool number(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// One picture every ten seconds. Slower rates round to no rate at all in the writer, or give
// single pictures that outlast the range they are cut from.
constexpr double kMinFrameRate = 0.1;

// Packs up to four characters into a 32-bit code, the first in the lowest byte, padding with
// spaces: "XVID" gives 'X' | 'V'<<8 | 'I'<<16 | 'D'<<24. Characters beyond the fourth are ignored.
// fourccText in ConverterJob.cpp reads the bytes back in the same order.
uint32_t fourccOf(const std::string& text)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(uint8_t(i < text.size() ? text[i] : ' ')) << (8 * i);
    return v;
}

// A container's DestinationFileType and, where it has one, the QuickTime sub-type sent as
// QTFileType. avi and wmv have none, so choosing them clears any sub-type set earlier.
struct Container {
    int32_t type;
    std::optional<int32_t> qtFileType;
};

const std::map<std::string, Container> kContainers = {
    {"avi", {1, std::nullopt}}, {"3gp", {5, 21}},  {"3g2", {5, 24}}, {"mp4", {5, 32}},
    {"psp", {5, 41}},           {"ipod", {5, 51}}, {"mov", {5, 11}}, {"wmv", {3, std::nullopt}},
};

// audioName in ConverterJob.cpp maps these same numbers back to these names.
const std::map<std::string, int> kAudioFormats = {
    {"mp3", 1}, {"aac", 2}, {"amr", 3}, {"wma", 4}, {"wmapro", 5},
};

// The FOURCC the program sends for a container and codec family.
std::string defaultFourcc(int32_t destinationType, const std::string& codec)
{
    // Type 1 is the avi entry of kContainers and type 3 the wmv one; every other type gets avc1 or
    // mp4v. The type is the final one, so a --type given after --container changes this default
    // too.
    if (destinationType == 1) return codec == "h264" ? "H264" : codec == "fmp4" ? "FMP4" : "XVID";
    if (destinationType == 3) return "WMV3";
    return codec == "h264" ? "avc1" : "mp4v";
}

// The codec family's settings object, its InternalCodecType and the profile's codec type.
void setCodec(ConversionJobVideo& video, const std::string& codec)
{
    // Replaces video.values whole, so any settings must be applied after this call, as
    // parseOptions does. Any codec name other than h264 and wmv takes the MPEG-4 object; fmp4
    // differs only in its codec type, 262 instead of 1.
    if (codec == "h264") {
        video.values = media::H264VideoValues{};
        video.internalCodecType = video.codecType = 8;
    } else if (codec == "wmv") {
        video.values = media::WMVVideoValues{};
        video.internalCodecType = 0;
        video.codecType = 255;
    } else {
        video.values = media::MPEG4VideoValues{};
        video.internalCodecType = video.codecType = codec == "fmp4" ? 262 : 1;
    }
}

}  // namespace

// main prints this text as is for --help, for no arguments, and after any parse error.
std::string usage()
{
    return R"(usage: qcconv --source PATH --dest PATH [--dest PATH2] [options]
Drives QorvelConverter as the program does and prints one line per event.
  --container avi|3gp|3g2|mp4|psp|ipod|mov|wmv   destination type and QuickTime sub-type (default ipod)
  --type N --qt-type N|none       DestinationFileType and the QTFileType named parameter
  --max-size KB                   size limit per file (sent with two destinations)
  --codec h264|mpeg4|fmp4|wmv     the video format object (default h264)
  --fourcc XXXX                   fccHandler (default: the program's choice for container and codec)
  --size WxH --fps R --vbitrate KBPS
  --codec-set NAME=VALUE          a property of the codec's format object (repeatable;
                                  MPEG-4 zone flags as NAME:ZONE=VALUE)
  --audio mp3|aac|amr|wma|wmapro|none   (default aac)
  --abitrate KBPS --rate HZ --channels N --audio-stream N
  --begin MS --end MS             the range (end -1: the end of the source)
  --threads 1|2                   one thread, or the parallel pipeline (default 1)
  --temp DIR                      TemporaryFolder (default $TMPDIR, else /tmp)
  --video-track N --subpicture N --crop L,T,R,B --crop-scale N
  --stop-after MS                 calls Stop that long after Start
  --stop-at-progress N            calls Stop inside the OnProcess handler once progress reaches N
Exit status: 0 finished or stopped, 1 the conversion failed, 2 bad arguments or a refused start.
)";
}

std::optional<ConversionOptions> parseOptions(const std::vector<std::string>& args, std::string& error)
{
    ConversionOptions o;
    ConversionJob& job = o.job;
    // qtFileType 51 is the ipod entry of kContainers, the container that usage names as the
    // default. An endMs of -1 means the end of the source.
    job.qtFileType = 51;
    job.endMs = -1;
    job.video.width = 320;
    job.video.height = 240;
    job.video.frameRate = 25.0;
    job.video.kbps = 768;
    // codec follows whichever comes later, the last --codec or a --container wmv: --container wmv
    // given after --codec h264 gives wmv.
    std::string codec = "h264";
    std::optional<std::string> fourcc;
    std::vector<std::pair<std::string, std::string>> codecSettings;
    ConversionJobAudio audio;
    // A later --audio NAME turns audio back on after --audio none. --abitrate, --rate and
    // --channels fill `audio` either way, but are dropped when the last --audio was none.
    bool withAudio = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Every option takes a value, so any name in last place is an error here.
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        bool ok = true;
        // Each helper only sets ok. The shared check after the chain turns a false ok into the
        // "bad value" error, and the function returns no options.
        auto integer = [&](int32_t& field) { ok = number(value, field); };
        auto decimal = [&](double& field) { ok = number(value, field); };
        auto optionalInteger = [&](std::optional<int32_t>& field) {
            int32_t v = 0;
            ok = number(value, v);
            field = v;
        };
        if (name == "--source") {
            job.source = value;
        } else if (name == "--dest") {
            job.destinations.push_back(value);
        } else if (name == "--container") {
            auto it = kContainers.find(value);
            ok = it != kContainers.end();
            if (ok) {
                job.destinationType = it->second.type;
                job.qtFileType = it->second.qtFileType;
                // Only wmv switches the codec; the other containers keep whatever codec was
                // chosen.
                if (value == "wmv") codec = "wmv";
            }
        } else if (name == "--type") {
            integer(job.destinationType);
        } else if (name == "--qt-type") {
            if (value == "none") job.qtFileType.reset();
            else optionalInteger(job.qtFileType);
        } else if (name == "--max-size") {
            // Kept with one destination as well; jobArguments in ConverterJob.cpp writes it back
            // only when there are two or more.
            optionalInteger(job.sizeLimitKB);
        } else if (name == "--codec") {
            codec = value;
            ok = value == "h264" || value == "mpeg4" || value == "fmp4" || value == "wmv";
        } else if (name == "--fourcc") {
            fourcc = value;
            // Only the length is checked; fourccOf stores the four bytes as given.
            ok = value.size() == 4;
        } else if (name == "--size") {
            // For "640x480", x is 3, so width parses "640" and height parses "480". A second x, as
            // in "640x480x2", fails the height parse. Both sides must be above zero.
            const auto x = value.find('x');
            ok = x != std::string::npos && number(value.substr(0, x), job.video.width) &&
                 number(value.substr(x + 1), job.video.height) && job.video.width > 0 && job.video.height > 0;
        } else if (name == "--fps") {
            // The writer would silently make 25 of a rate it cannot open an encoder at.
            decimal(job.video.frameRate);
            // The ok && keeps a parse failure from being hidden. The range runs from kMinFrameRate
            // to the writer's kMaxFrameRate, both ends included.
            ok = ok && job.video.frameRate >= kMinFrameRate && job.video.frameRate <= qorvel::media::kMaxFrameRate;
        } else if (name == "--vbitrate") {
            integer(job.video.kbps);
            ok = ok && job.video.kbps > 0;
        } else if (name == "--codec-set") {
            const auto eq = value.find('=');
            // eq > 0 rejects an empty name. An empty value, as in "NAME=", passes here and is left
            // to codecvalues::Set.
            ok = eq != std::string::npos && eq > 0;
            if (ok) codecSettings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (name == "--audio") {
            withAudio = value != "none";
            ok = !withAudio || kAudioFormats.count(value) > 0;
            // at() finds the name here, because the count check above has just passed.
            if (ok && withAudio) audio.format = kAudioFormats.at(value);
        } else if (name == "--abitrate") {
            decimal(audio.kbps);
        } else if (name == "--rate") {
            integer(audio.sampleRate);
        } else if (name == "--channels") {
            integer(audio.channels);
        } else if (name == "--audio-stream") {
            integer(job.audioTrack);
        } else if (name == "--begin") {
            decimal(job.beginMs);
        } else if (name == "--end") {
            decimal(job.endMs);
        } else if (name == "--threads") {
            // Only "1" and "2" are accepted: "1" chooses one thread and "2" the parallel pipeline.
            ok = value == "1" || value == "2";
            job.oneThread = value == "1";
        } else if (name == "--temp") {
            o.temporaryFolder = value;
        } else if (name == "--video-track") {
            integer(job.videoTrack);
        } else if (name == "--subpicture") {
            optionalInteger(job.subpicture);
        } else if (name == "--crop") {
            // Needs exactly four comma-separated integers: "0,0,10,10" fills all edges. A fifth
            // part fails count < 4, three parts fail count == 4, and an empty part, as in
            // "1,,2,3", fails the number parse.
            std::array<int32_t, 4> edges{};
            size_t count = 0;
            std::stringstream in(value);
            for (std::string part; std::getline(in, part, ',');) {
                int32_t v = 0;
                ok = ok && number(part, v) && count < edges.size();
                if (ok) edges[count] = v;
                ++count;
            }
            ok = ok && count == edges.size();
            job.crop = edges;
        } else if (name == "--crop-scale") {
            optionalInteger(job.cropScale);
        } else if (name == "--stop-at-progress") {
            optionalInteger(o.stopAtProgress);
        } else if (name == "--stop-after") {
            int32_t ms = 0;
            // Negative delays are refused. A delay of 0 makes run call Stop at its first check
            // after Start.
            ok = number(value, ms) && ms >= 0;
            o.stopAfterMs = ms;
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return std::nullopt;
        }
    }
    // Checked after the loop, since both may appear anywhere. More than one --dest is allowed.
    if (job.source.empty() || job.destinations.empty()) {
        error = "--source and --dest are required";
        return std::nullopt;
    }
    // setCodec comes first because it resets the settings object that the held --codec-set pairs
    // are written into. The first setting that the codec's object lacks ends the parse.
    setCodec(job.video, codec);
    for (const auto& [setting, value] : codecSettings) {
        if (!codecvalues::Set(job.video.values, setting, value)) {
            error = "the " + codec + " format has no setting " + setting + "=" + value;
            return std::nullopt;
        }
    }
    // An explicit --fourcc wins. Otherwise the default follows the final container type and codec.
    job.video.fourcc = fourccOf(fourcc.value_or(defaultFourcc(job.destinationType, codec)));
    // The aspect fields repeat the frame size, so 640x480 gives 640:480; no option sets them
    // apart.
    job.video.aspectX = job.video.width;
    job.video.aspectY = job.video.height;
    if (withAudio) job.audio = audio;
    // filesCount counts the destinations, so two --dest give 2.
    job.filesCount = int(job.destinations.size());
    return o;
}

}  // namespace qcconv
