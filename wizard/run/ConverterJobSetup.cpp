/*
 * Creates the converter's video and audio format objects from a ConversionJob and sets them, with
 * every other job value, on the converter. MakeVideoFormat picks the format class from the codec
 * settings the job holds and applies them before the common fields. MakeAudioFormat picks a class
 * and format tag from the job's audio format number. SetJobOnConverter keeps going after a failed
 * step and reports the first problem only at the end, so the converter receives every value that
 * could be made.
 */
#include "wizard/run/ConverterJobSetup.h"

#include "converter/ConverterParameterNames.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "wizard/custom/BitrateMath.h"
#include "wizard/run/CodecValues.h"

#include <cmath>

namespace {

namespace media = qorvel::media;
namespace param = qorvel::converter::param;

const CLSID& videoClass(const VideoCodecValues& values)
{
    // Any settings other than H.264 and WMV select the MPEG-4 class.
    if (std::holds_alternative<media::H264VideoValues>(values)) return media::CLSID_CQorvelH264VideoFormat;
    if (std::holds_alternative<media::WMVVideoValues>(values)) return media::CLSID_CQorvelWMVVideoFormat;
    return media::CLSID_CQorvelMPEG4VideoFormat;
}

struct AudioClass {
    CLSID clsid{};
    // A tag of 0 is never set on the object, so it keeps the class's own.
    int32_t formatTag = 0;  // 0: the object's own
};

std::optional<AudioClass> audioClass(int format)
{
    switch (format) {
        case 1: return AudioClass{media::CLSID_CQorvelMPEG3AudioFormat, 0};
        case 2: return AudioClass{media::CLSID_CQorvelMPEG4AudioFormat, 0};
        case 3: return AudioClass{media::CLSID_CQorvelAudioFormat, 310};
        case 4: return AudioClass{media::CLSID_CQorvelWMAAudioFormat, 353};
        case 5: return AudioClass{media::CLSID_CQorvelWMAAudioFormat, 354};
        default: return std::nullopt;
    }
}

void setParam(IQorvelSimpleConverter* converter, const char* name, const com::Variant& value)
{
    // The parameter name is converted to a BSTR for the call; the call's result is not checked.
    converter->SetAdditionalParam(AnsiToBstr(name), value);
}

}  // namespace

com::ComPtr<IUnknown> MakeVideoFormat(const ConversionJobVideo& v)
{
    auto video = com::createInstance<IQorvelVideoFormat>(videoClass(v.values));
    if (!video) return nullptr;
    com::ComPtr<IUnknown> format = video.as<IUnknown>();
    // The internal codec type is set before the codec settings are applied, and a failure to apply
    // them discards the whole object.
    video->set_InternalCodecType(v.internalCodecType);
    if (FAILED(codecvalues::ApplyTo(v.values, format.get()))) return nullptr;
    video->set_fccHandler(v.fourcc);
    video->set_Width(v.width);
    video->set_Height(v.height);
    // The job's rate is snapped before the object sees it.
    video->set_FrameRate(::SnapFrameRate(v.frameRate));
    // The job holds kbps; the object takes bits per second.
    video->set_Bitrate(v.kbps * 1000);
    video->set_AspectRatioX(v.aspectX);
    video->set_AspectRatioY(v.aspectY);
    return format;
}

com::ComPtr<IUnknown> MakeAudioFormat(const ConversionJobAudio& a)
{
    const auto kind = audioClass(a.format);
    if (!kind) return nullptr;
    auto audio = com::createInstance<IQorvelAudioFormat>(kind->clsid);
    if (!audio) return nullptr;
    if (kind->formatTag) audio->set_FormatTag(kind->formatTag);
    const double bps = a.kbps * 1000;
    // A non-finite product is sent as 0 instead of an undefined conversion.
    audio->set_Bitrate(std::isfinite(bps) ? static_cast<int32_t>(bps) : 0);
    audio->set_SampleRate(a.sampleRate);
    audio->set_Channels(a.channels);
    return audio.as<IUnknown>();
}

HRESULT SetJobOnConverter(IQorvelSimpleConverter* converter, const ConversionJob& job)
{
    if (!converter) return E_POINTER;
    const auto video = MakeVideoFormat(job.video);
    const auto audio = job.audio ? MakeAudioFormat(*job.audio) : nullptr;

    // The converter takes its destinations as one text, split at "|".
    std::string destination;
    // Example: {"a.mp4", "b.mp4"} gives "a.mp4|b.mp4"; an empty list gives an empty text.
    for (const std::string& d : job.destinations) destination += (destination.empty() ? "" : "|") + d;
    // The per-file limit only applies to a split, that is, more than one destination.
    if (job.destinations.size() > 1 && job.sizeLimitKB) converter->put_DestinationFileMaxSize(*job.sizeLimitKB);
    converter->put_DestinationFileType(job.destinationType);
    if (job.qtFileType) setParam(converter, param::QTFileType, com::Variant(*job.qtFileType));
    if (video) converter->put_VideoFormat(video.get());
    if (audio) {
        converter->put_AudioFormat(audio.get());
        // The audio stream is chosen only when an audio object exists; without one the source's
        // sound is left out.
        converter->put_SourceFileAudioStream(job.audioTrack);
    }
    // The begin time's result is kept and checked only after every other setting has been sent.
    const HRESULT begin = converter->put_SourceFileBeginTime(job.beginMs);
    converter->put_SourceFileEndTime(job.endMs);
    converter->put_SourceFile(AnsiToBstr(job.source));
    converter->put_DestinationFile(AnsiToBstr(destination));
    converter->put_OneThread(job.oneThread ? VARIANT_TRUE : VARIANT_FALSE);
    setParam(converter, param::VideoTrackNumber, com::Variant(job.videoTrack));
    if (job.subpicture) setParam(converter, param::DVDSubPictureStreamIndex, com::Variant(*job.subpicture));
    if (job.crop) {
        const char* names[] = {param::CropLeft, param::CropTop, param::CropRight, param::CropBottom};
        // The four edges go in left, top, right, bottom order, and cropping is enabled only after
        // all of them are set.
        for (size_t i = 0; i < 4; ++i) setParam(converter, names[i], com::Variant((*job.crop)[i]));
        setParam(converter, param::CropEnable, com::Variant(true));
    }
    if (job.cropScale) setParam(converter, param::CropScale, com::Variant(*job.cropScale));
    if (FAILED(begin)) return begin;
    // E_FAIL when the video object could not be made, or when the job has audio but its object
    // could not be made.
    return video && (audio || !job.audio) ? S_OK : E_FAIL;
}
