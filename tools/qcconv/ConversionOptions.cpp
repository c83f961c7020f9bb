#include "ConversionOptions.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/media/FormatInterfaces.h"
#include "platform/media/MediaClasses.h"

#include <charconv>
#include <functional>
#include <map>
#include <sstream>

namespace qcconv {

namespace media = qorvel::media;

namespace {

template <typename T>
bool number(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

uint32_t fourccOf(const std::string& text)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(uint8_t(i < text.size() ? text[i] : ' ')) << (8 * i);
    return v;
}

struct Container {
    int32_t type;
    std::optional<int32_t> qtFileType;
};

const std::map<std::string, Container> kContainers = {
    {"avi", {1, std::nullopt}}, {"3gp", {5, 21}}, {"3g2", {5, 24}}, {"mp4", {5, 32}},
    {"psp", {5, 41}},           {"ipod", {5, 51}}, {"mov", {5, 11}}, {"wmv", {3, std::nullopt}},
};

// The FOURCC the program sends for a container and codec family.
std::string defaultFourcc(const ConversionOptions& o)
{
    if (o.destinationType == 1) return o.codec == "h264" ? "H264" : o.codec == "fmp4" ? "FMP4" : "XVID";
    if (o.destinationType == 3) return "WMV3";
    return o.codec == "h264" ? "avc1" : "mp4v";
}

// Codec settings by name: every property of the codec objects' property lists.
template <typename I>
using IntSetters = std::map<std::string, HRESULT (I::*)(int32_t)>;
#define QCCONV_SETTER(I, name) {#name, &I::set_##name},
#define QCCONV_H264(name) QCCONV_SETTER(IQorvelH264VideoFormat, name)
#define QCCONV_MPEG4(name) QCCONV_SETTER(IQorvelMPEG4VideoFormat, name)
#define QCCONV_WMV(name) QCCONV_SETTER(IQorvelWMVVideoFormat, name)
const IntSetters<IQorvelH264VideoFormat> kH264Settings = {QORVEL_H264_INT_PROPERTIES(QCCONV_H264)};
const IntSetters<IQorvelMPEG4VideoFormat> kMpeg4Settings = {QORVEL_MPEG4_INT_PROPERTIES(QCCONV_MPEG4)};
const IntSetters<IQorvelWMVVideoFormat> kWmvSettings = {QORVEL_WMV_INT_PROPERTIES(QCCONV_WMV)};
#undef QCCONV_SETTER
#undef QCCONV_H264
#undef QCCONV_MPEG4
#undef QCCONV_WMV

template <typename I>
bool applyInt(const com::ComPtr<IUnknown>& format, const IntSetters<I>& table, const std::string& name, int32_t value)
{
    auto it = table.find(name);
    auto object = format.as<I>();
    if (it == table.end() || !object) return false;
    return SUCCEEDED((object.get()->*(it->second))(value));
}

bool applySetting(const com::ComPtr<IUnknown>& format, const std::string& name, const std::string& value)
{
    if (auto h264 = format.as<IQorvelH264VideoFormat>()) {
        if (name == "StatFileName") return SUCCEEDED(h264->set_StatFileName(AnsiToBstr(value)));
        if (name == "AppleCompatible") {
            int32_t flag = 0;
            return number(value, flag) && SUCCEEDED(h264->set_AppleCompatible(flag ? VARIANT_TRUE : VARIANT_FALSE));
        }
    }
    if (auto mpeg4 = format.as<IQorvelMPEG4VideoFormat>()) {
        if (name == "Pass1FileName") return SUCCEEDED(mpeg4->set_Pass1FileName(AnsiToBstr(value)));
        // Zone settings as Name:zone=value.
        const auto colon = name.find(':');
        int32_t zone = 0, flag = 0;
        if (colon != std::string::npos && number(name.substr(colon + 1), zone) && number(value, flag)) {
            const std::string base = name.substr(0, colon);
            if (base == "ZoneGrayscaleEnabled") return SUCCEEDED(mpeg4->set_ZoneGrayscaleEnabled(zone, flag));
            if (base == "ZoneCartoonModeEnabled") return SUCCEEDED(mpeg4->set_ZoneCartoonModeEnabled(zone, flag));
            if (base == "ZoneChromaOptimizerEnabled")
                return SUCCEEDED(mpeg4->set_ZoneChromaOptimizerEnabled(zone, flag));
        }
    }
    int32_t v = 0;
    if (!number(value, v)) return false;
    return applyInt(format, kH264Settings, name, v) || applyInt(format, kMpeg4Settings, name, v) ||
           applyInt(format, kWmvSettings, name, v);
}

}  // namespace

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
  --temp DIR                      TemporaryFolder
  --video-track N --subpicture N --crop L,T,R,B --crop-scale N
  --stop-after MS                 calls Stop that long after Start
  --stop-at-progress N            calls Stop inside the OnProcess handler once progress reaches N
Exit status: 0 finished or stopped, 1 the conversion failed, 2 bad arguments or a refused start.
)";
}

std::optional<ConversionOptions> parseOptions(const std::vector<std::string>& args, std::string& error)
{
    ConversionOptions o;
    bool fourccGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        bool ok = true;
        auto integer = [&](int32_t& field) { ok = number(value, field); };
        auto decimal = [&](double& field) { ok = number(value, field); };
        auto optionalInteger = [&](std::optional<int32_t>& field) {
            int32_t v = 0;
            ok = number(value, v);
            field = v;
        };
        if (name == "--source") {
            o.source = value;
        } else if (name == "--dest") {
            o.destinations.push_back(value);
        } else if (name == "--container") {
            auto it = kContainers.find(value);
            ok = it != kContainers.end();
            if (ok) {
                o.destinationType = it->second.type;
                o.qtFileType = it->second.qtFileType;
                if (value == "wmv") o.codec = "wmv";
            }
        } else if (name == "--type") {
            integer(o.destinationType);
        } else if (name == "--qt-type") {
            if (value == "none")
                o.qtFileType.reset();
            else
                optionalInteger(o.qtFileType);
        } else if (name == "--max-size") {
            optionalInteger(o.maxSizeKB);
        } else if (name == "--codec") {
            o.codec = value;
            ok = value == "h264" || value == "mpeg4" || value == "fmp4" || value == "wmv";
        } else if (name == "--fourcc") {
            o.fourcc = value;
            fourccGiven = true;
            ok = value.size() == 4;
        } else if (name == "--size") {
            const auto x = value.find('x');
            ok = x != std::string::npos && number(value.substr(0, x), o.width) && number(value.substr(x + 1), o.height);
        } else if (name == "--fps") {
            decimal(o.frameRate);
        } else if (name == "--vbitrate") {
            integer(o.videoKbps);
        } else if (name == "--codec-set") {
            const auto eq = value.find('=');
            ok = eq != std::string::npos && eq > 0;
            if (ok) o.codecSettings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (name == "--audio") {
            o.audio = value;
            ok = value == "mp3" || value == "aac" || value == "amr" || value == "wma" || value == "wmapro" ||
                 value == "none";
        } else if (name == "--abitrate") {
            decimal(o.audioKbps);
        } else if (name == "--rate") {
            integer(o.sampleRate);
        } else if (name == "--channels") {
            integer(o.channels);
        } else if (name == "--audio-stream") {
            integer(o.audioStream);
        } else if (name == "--begin") {
            decimal(o.begin);
        } else if (name == "--end") {
            decimal(o.end);
        } else if (name == "--threads") {
            ok = value == "1" || value == "2";
            o.oneThread = value == "1";
        } else if (name == "--temp") {
            o.temporaryFolder = value;
        } else if (name == "--video-track") {
            integer(o.videoTrack);
        } else if (name == "--subpicture") {
            optionalInteger(o.subpicture);
        } else if (name == "--crop") {
            std::vector<int32_t> edges;
            std::stringstream in(value);
            for (std::string part; std::getline(in, part, ',');) {
                int32_t v = 0;
                ok = ok && number(part, v);
                edges.push_back(v);
            }
            ok = ok && edges.size() == 4;
            o.crop = edges;
        } else if (name == "--crop-scale") {
            optionalInteger(o.cropScale);
        } else if (name == "--stop-at-progress") {
            optionalInteger(o.stopAtProgress);
        } else if (name == "--stop-after") {
            int32_t ms = 0;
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
    if (o.source.empty() || o.destinations.empty()) {
        error = "--source and --dest are required";
        return std::nullopt;
    }
    if (!fourccGiven) o.fourcc = defaultFourcc(o);
    return o;
}

com::ComPtr<IUnknown> makeVideoFormat(const ConversionOptions& o, std::string& error)
{
    const CLSID& clsid = o.codec == "h264" ? media::CLSID_CQorvelH264VideoFormat
                         : o.codec == "wmv" ? media::CLSID_CQorvelWMVVideoFormat
                                            : media::CLSID_CQorvelMPEG4VideoFormat;
    const int32_t codecType = o.codec == "h264" ? 8 : o.codec == "wmv" ? 0 : o.codec == "fmp4" ? 262 : 1;
    auto video = com::createInstance<IQorvelVideoFormat>(clsid);
    if (!video) {
        error = "the video format object cannot be created";
        return nullptr;
    }
    com::ComPtr<IUnknown> format = video.as<IUnknown>();
    video->set_InternalCodecType(codecType);
    for (const auto& [name, value] : o.codecSettings) {
        if (!applySetting(format, name, value)) {
            error = "the " + o.codec + " format has no setting " + name + "=" + value;
            return nullptr;
        }
    }
    // In the program's order.
    video->set_fccHandler(fourccOf(*o.fourcc));
    video->set_Width(o.width);
    video->set_Height(o.height);
    video->set_FrameRate(o.frameRate);
    video->set_Bitrate(o.videoKbps * 1000);
    video->set_AspectRatioX(o.width);
    video->set_AspectRatioY(o.height);
    return format;
}

com::ComPtr<IUnknown> makeAudioFormat(const ConversionOptions& o, std::string& error)
{
    if (o.audio == "none") return nullptr;
    const std::map<std::string, std::pair<CLSID, int32_t>> kinds = {
        {"mp3", {media::CLSID_CQorvelMPEG3AudioFormat, 0}},
        {"aac", {media::CLSID_CQorvelMPEG4AudioFormat, 0}},
        {"amr", {media::CLSID_CQorvelAudioFormat, 310}},
        {"wma", {media::CLSID_CQorvelWMAAudioFormat, 353}},
        {"wmapro", {media::CLSID_CQorvelWMAAudioFormat, 354}},
    };
    const auto& [clsid, tag] = kinds.at(o.audio);
    auto audio = com::createInstance<IQorvelAudioFormat>(clsid);
    if (!audio) {
        error = "the audio format object cannot be created";
        return nullptr;
    }
    if (tag) audio->set_FormatTag(tag);
    audio->set_Bitrate(int32_t(o.audioKbps * 1000));
    audio->set_SampleRate(o.sampleRate);
    audio->set_Channels(o.channels);
    return audio.as<IUnknown>();
}

}  // namespace qcconv
