#include "ConverterJob.h"

#include "platform/com/Bstr.h"
#include "platform/media/FormatInterfaces.h"

#include <cstdio>

namespace qcconv {

namespace {

std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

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

#define QCCONV_GET_INT(I, name)                                                         \
    if (int32_t v = 0; SUCCEEDED(format->get_##name(&v))) add(args, "--codec-set", #name "=" + std::to_string(v));

void addH264(IQorvelH264VideoFormat* format, std::vector<std::string>& args)
{
#define QCCONV_H264(name) QCCONV_GET_INT(IQorvelH264VideoFormat, name)
    QORVEL_H264_INT_PROPERTIES(QCCONV_H264)
#undef QCCONV_H264
    VARIANT_BOOL apple = VARIANT_FALSE;
    format->get_AppleCompatible(&apple);
    add(args, "--codec-set", std::string("AppleCompatible=") + (apple ? "1" : "0"));
    com::Bstr stat;
    if (SUCCEEDED(format->get_StatFileName(&stat)) && !BstrToAnsi(stat).empty())
        add(args, "--codec-set", "StatFileName=" + BstrToAnsi(stat));
}

void addMpeg4(IQorvelMPEG4VideoFormat* format, std::vector<std::string>& args)
{
#define QCCONV_MPEG4(name) QCCONV_GET_INT(IQorvelMPEG4VideoFormat, name)
    QORVEL_MPEG4_INT_PROPERTIES(QCCONV_MPEG4)
#undef QCCONV_MPEG4
#define QCCONV_ZONE(name)                                                                                     \
    for (int32_t zone = 0; zone < IQorvelMPEG4VideoFormat::kZoneCount; ++zone)                                \
        if (int32_t v = 0; SUCCEEDED(format->get_##name(zone, &v)))                                           \
            add(args, "--codec-set", #name ":" + std::to_string(zone) + "=" + std::to_string(v));
    QORVEL_MPEG4_ZONE_PROPERTIES(QCCONV_ZONE)
#undef QCCONV_ZONE
    com::Bstr pass;
    if (SUCCEEDED(format->get_Pass1FileName(&pass)) && !BstrToAnsi(pass).empty())
        add(args, "--codec-set", "Pass1FileName=" + BstrToAnsi(pass));
}

void addWmv(IQorvelWMVVideoFormat* format, std::vector<std::string>& args)
{
#define QCCONV_WMV(name) QCCONV_GET_INT(IQorvelWMVVideoFormat, name)
    QORVEL_WMV_INT_PROPERTIES(QCCONV_WMV)
#undef QCCONV_WMV
}

#undef QCCONV_GET_INT

bool addVideo(IUnknown* unknown, std::vector<std::string>& args, std::string& error)
{
    com::ComPtr<IUnknown> format(unknown);
    auto video = format.as<IQorvelVideoFormat>();
    if (!video) {
        error = "the job has no video format";
        return false;
    }
    int32_t codecType = 0, width = 0, height = 0, bitrate = 0;
    uint32_t fourcc = 0;
    double frameRate = 0;
    video->get_InternalCodecType(&codecType);
    video->get_fccHandler(&fourcc);
    video->get_Width(&width);
    video->get_Height(&height);
    video->get_FrameRate(&frameRate);
    video->get_Bitrate(&bitrate);
    if (auto h264 = format.as<IQorvelH264VideoFormat>()) {
        add(args, "--codec", "h264");
        addH264(h264.get(), args);
    } else if (auto wmv = format.as<IQorvelWMVVideoFormat>()) {
        add(args, "--codec", "wmv");
        addWmv(wmv.get(), args);
    } else if (auto mpeg4 = format.as<IQorvelMPEG4VideoFormat>()) {
        add(args, "--codec", codecType == 262 ? "fmp4" : "mpeg4");
        addMpeg4(mpeg4.get(), args);
    } else {
        error = "the job's video format is of no kind qcconv makes";
        return false;
    }
    if (bitrate % 1000 != 0) {
        error = "the job's video bitrate is not whole kbit/s: " + std::to_string(bitrate);
        return false;
    }
    add(args, "--fourcc", fourccText(fourcc));
    add(args, "--size", std::to_string(width) + "x" + std::to_string(height));
    add(args, "--fps", number(frameRate));
    add(args, "--vbitrate", std::to_string(bitrate / 1000));
    return true;
}

bool addAudio(IUnknown* unknown, std::vector<std::string>& args, std::string& error)
{
    com::ComPtr<IUnknown> format(unknown);
    auto audio = format.as<IQorvelAudioFormat>();
    if (!audio) {
        add(args, "--audio", "none");
        return true;
    }
    int32_t tag = 0, rate = 0, channels = 0, bitrate = 0;
    audio->get_FormatTag(&tag);
    audio->get_SampleRate(&rate);
    audio->get_Channels(&channels);
    audio->get_Bitrate(&bitrate);
    const char* kind = format.as<IQorvelMPEG3AudioFormat>()   ? "mp3"
                       : format.as<IQorvelMPEG4AudioFormat>() ? "aac"
                       : format.as<IQorvelWMAAudioFormat>()   ? (tag == 354 ? "wmapro" : "wma")
                       : tag == 310                           ? "amr"
                                                              : nullptr;
    if (!kind) {
        error = "the job's audio format (tag " + std::to_string(tag) + ") is of no kind qcconv makes";
        return false;
    }
    add(args, "--audio", kind);
    add(args, "--abitrate", number(bitrate / 1000.0));
    add(args, "--rate", std::to_string(rate));
    add(args, "--channels", std::to_string(channels));
    return true;
}

}  // namespace

void setUpConverter(IQorvelSimpleConverter* converter, const ConversionOptions& o, IUnknown* video, IUnknown* audio)
{
    std::string destination;
    for (const auto& d : o.destinations) destination += (destination.empty() ? "" : "|") + d;
    if (o.destinations.size() > 1 && o.maxSizeKB) converter->put_DestinationFileMaxSize(*o.maxSizeKB);
    converter->put_DestinationFileType(o.destinationType);
    if (o.qtFileType) converter->SetAdditionalParam(AnsiToBstr("QTFileType"), com::Variant(*o.qtFileType));
    converter->put_VideoFormat(video);
    if (audio) {
        converter->put_AudioFormat(audio);
        converter->put_SourceFileAudioStream(o.audioStream);
    }
    converter->put_SourceFileBeginTime(o.begin);
    converter->put_SourceFileEndTime(o.end);
    converter->put_SourceFile(AnsiToBstr(o.source));
    converter->put_DestinationFile(AnsiToBstr(destination));
    converter->put_OneThread(o.oneThread ? VARIANT_TRUE : VARIANT_FALSE);
    converter->SetAdditionalParam(AnsiToBstr("VideoTrackNumber"), com::Variant(o.videoTrack));
    if (o.subpicture)
        converter->SetAdditionalParam(AnsiToBstr("DVDSubPictureStreamIndex"), com::Variant(*o.subpicture));
    if (o.crop) {
        const char* names[] = {"CropLeft", "CropTop", "CropRight", "CropBottom"};
        for (size_t i = 0; i < 4; ++i) converter->SetAdditionalParam(AnsiToBstr(names[i]), com::Variant((*o.crop)[i]));
        converter->SetAdditionalParam(AnsiToBstr("CropEnable"), com::Variant(true));
    }
    if (o.cropScale) converter->SetAdditionalParam(AnsiToBstr("CropScale"), com::Variant(*o.cropScale));
}

std::vector<std::string> jobArguments(IQorvelSimpleConverter* converter, int32_t videoTrack, std::string& error)
{
    std::vector<std::string> args;
    com::Bstr text;
    converter->get_SourceFile(&text);
    add(args, "--source", BstrToAnsi(text));
    converter->get_DestinationFile(&text);
    const std::string destinations = BstrToAnsi(text);
    size_t count = 0;
    for (size_t from = 0;; ++count) {
        const size_t bar = destinations.find('|', from);
        if (bar == std::string::npos) {
            add(args, "--dest", destinations.substr(from));
            ++count;
            break;
        }
        add(args, "--dest", destinations.substr(from, bar - from));
        from = bar + 1;
    }
    // The size limit is sent only where the job is split over files.
    if (count > 1) {
        int32_t limit = 0;
        converter->get_DestinationFileMaxSize(&limit);
        add(args, "--max-size", std::to_string(limit));
    }
    int32_t type = 0;
    converter->get_DestinationFileType(&type);
    add(args, "--type", std::to_string(type));
    com::Variant qtType;
    converter->GetAdditionalParam(AnsiToBstr("QTFileType"), &qtType);
    // Only the QuickTime family reads the sub-type.
    add(args, "--qt-type", type == 5 ? std::to_string(qtType.toInt()) : std::string("none"));

    com::ComPtr<IUnknown> format;
    converter->get_VideoFormat(format.put());
    if (!addVideo(format.get(), args, error)) return {};
    converter->get_AudioFormat(format.put());
    if (!addAudio(format.get(), args, error)) return {};
    int32_t audioStream = 0;
    converter->get_SourceFileAudioStream(&audioStream);
    add(args, "--audio-stream", std::to_string(audioStream));

    double begin = 0, end = 0;
    converter->get_SourceFileBeginTime(&begin);
    converter->get_SourceFileEndTime(&end);
    add(args, "--begin", number(begin));
    add(args, "--end", number(end));
    VARIANT_BOOL oneThread = VARIANT_TRUE;
    converter->get_OneThread(&oneThread);
    add(args, "--threads", oneThread ? "1" : "2");
    converter->get_TemporaryFolder(&text);
    if (!BstrToAnsi(text).empty()) add(args, "--temp", BstrToAnsi(text));
    add(args, "--video-track", std::to_string(videoTrack));
    return args;
}

}  // namespace qcconv
