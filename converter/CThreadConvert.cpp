#include "converter/CThreadConvert.h"

#include "converter/CancellableOpen.h"
#include "converter/ConverterErrors.h"
#include "converter/DestinationChecks.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <filesystem>
#include <system_error>

namespace qorvel::converter {

namespace {

// Below this the source has no usable video; a range must start this far before its end.
constexpr double kMinimumDuration = 0.001;
constexpr double kRangeEndMargin = 100.0;
// Audio and container overhead assumed on top of the two streams when splitting by size.
constexpr int32_t kSplitOverhead = 0x6000;
// Frame times and the duration a container declares may disagree by a frame or two; a source
// whose video stops further than this before the range's end was cut or is damaged.
constexpr double kEarlyEndTolerance = 1000.0;

}  // namespace

CThreadConvert::CThreadConvert(ProcessorMask mask) : CBaseThread(mask) {}

CThreadConvert::~CThreadConvert() { Stop(); }

bool CThreadConvert::SetParams(const ConvertSettings& settings)
{
    if (!settings.VideoFormat || !settings.AudioFormat) return false;
    if (settings.EndTime >= 0.0 && settings.EndTime < settings.BeginTime) return false;
    Settings = settings.Duplicate();
    Destinations = SplitDestinations(Settings.DestinationFile);
    SplitMode = Destinations.size() > 1;
    if (SplitMode) PrepareSplitEstimate();
    return true;
}

media::ReaderOpenOptions CThreadConvert::ReaderOptionsFor(const ConvertSettings& settings, const CropRectangle& crop,
                                                          bool cropEnable)
{
    media::ReaderOpenOptions options;
    options.path = settings.SourceFile;
    options.startAtShownPicture = true;
    if (auto video = settings.VideoFormat.as<IQorvelVideoFormat>()) {
        video->get_Width(&options.outputWidth);
        video->get_Height(&options.outputHeight);
    }
    const CropRectangle shown = CropRectangle::Normalize(crop);
    if (cropEnable && shown.IsSet()) {
        options.shownWidth = shown.Right - shown.Left + 1;
        options.shownHeight = shown.Bottom - shown.Top + 1;
    }
    return options;
}

std::vector<std::string> CThreadConvert::SplitDestinations(const std::string& joined)
{
    // "|" is ASCII, so it never occurs inside a UTF-8 sequence: a byte search is exact.
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t bar = joined.find('|'); bar != std::string::npos; bar = joined.find('|', from)) {
        out.push_back(joined.substr(from, bar - from));
        from = bar + 1;
    }
    if (from < joined.size()) out.push_back(joined.substr(from));
    return out;
}

void CThreadConvert::PrepareSplitEstimate() { SplitBitrate = SplitBitrateOf(Settings, &AudioBitrate, &VideoBitrate); }

int32_t CThreadConvert::SplitBitrateOf(const ConvertSettings& settings, int32_t* audioBitrate, int32_t* videoBitrate)
{
    int64_t sum = kSplitOverhead;
    int32_t audio = 0, video = 0;
    if (auto format = settings.AudioFormat.as<IQorvelAudioFormat>()) {
        format->get_Bitrate(&audio);
        sum += audio;
    }
    if (auto format = settings.VideoFormat.as<IQorvelVideoFormat>()) {
        format->get_Bitrate(&video);
        sum += video;
    }
    if (audioBitrate) *audioBitrate = audio;
    if (videoBitrate) *videoBitrate = video;
    return int32_t(double(sum) * 1.01);
}

bool CThreadConvert::CheckDestinations()
{
    if (FindSourceAmongDestinations(Settings.SourceFile, Destinations) < 0) return true;
    SetError(ConverterError::DestinationIsSource);
    return false;
}

bool CThreadConvert::OpenSource(com::ComPtr<IVideoFile3>& reader, double& duration)
{
    reader.reset();
    duration = 0.0;
    com::ComPtr<IVideoFile3> file;
    if (FAILED(com::createInstance(media::CLSID_CVideoFile3, file)) || !file) {
        SetError(ConverterError::ReaderNotCreated);
        return false;
    }
    // Also while the video track is chosen: its decoder opens then.
    const media::ReaderOpenOptions::Scope options(ReaderOptions);
    if (const HRESULT hr = OpenSourceFile(file.get(), Settings.SourceFile, *this); hr != S_OK) {
        SetError(OpenError(hr));
        return false;
    }
    // A source without any video says so; a title or stream it lacks is refused rather than
    // replaced by the first one.
    int32_t videoTracks = 0;
    file->get_videoTracksCount(&videoTracks);
    if (videoTracks <= 0) {
        SetError(ConverterError::NoVideoDuration);
        return false;
    }
    if (FAILED(file->set_videoTrackNumber(Settings.VideoTrackNumber))) {
        SetError(ConverterError::TrackNotFound);
        return false;
    }
    file->get_videoDuration(&duration);
    if (const int32_t error = DurationError(duration)) {
        SetError(error);
        return false;
    }
    if (duration - kRangeEndMargin < Settings.BeginTime) {
        SetError(ConverterError::BeginBeyondSource);
        return false;
    }
    // A source without audio is converted to video alone, whatever stream was asked for.
    int32_t audioTracks = 0;
    file->get_audioTracksCount(&audioTracks);
    if (FAILED(file->set_audioTrackNumber(Settings.AudioStream)) && audioTracks > 0) {
        SetError(ConverterError::TrackNotFound);
        return false;
    }
    if (FAILED(file->Seek(Settings.BeginTime))) {
        SetError(ConverterError::VideoReadFailed);
        return false;
    }

    // A source whose audio the reader cannot describe is decoded straight into the output's
    // rate and channels.
    com::ComPtr<IUnknown> sourceAudio;
    file->get_audioFormat(sourceAudio.put());
    if (!sourceAudio) {
        file->set_TransformEnable(VARIANT_TRUE);
        file->set_VideoReadingFormat(nullptr);
        file->set_AudioReadingFormat(Settings.AudioFormat.get());
    }
    reader = file;
    return true;
}

bool CThreadConvert::OpenDestination(int n, com::ComPtr<IVideoFile3>& writer, bool compressed)
{
    writer.reset();
    if (n < 0 || size_t(n) >= Destinations.size()) return false;
    com::ComPtr<IVideoFile3> file;
    if (FAILED(com::createInstance(media::CLSID_CVideoFile3, file)) || !file) {
        SetError(ConverterError::WriterNotCreated);
        return false;
    }
    file->set_VideoFileType(Settings.DestinationFileType);
    if (Settings.DestinationFileType == media::VideoFileType::QuickTime) {
        com::ComPtr<IUnknown> inner;
        file->GetInternalInterface(inner.put());
        if (auto qt = inner.as<IQTFile>()) qt->set_FileType(Settings.QTFileType);
        // The encoder completes the format for this container (codec headers and the like).
        auto encoder = com::createInstance<IQorvelVideoEncoder>(media::CLSID_CQorvelVideoEncoder);
        if (encoder && SUCCEEDED(encoder->set_VideoFormat(Settings.VideoFormat.get())) &&
            encoder->BeginEncode() == S_OK) {
            com::ComPtr<IUnknown> completed;
            if (SUCCEEDED(encoder->get_VideoFormat(completed.put())) && completed) Settings.VideoFormat = completed;
        }
    }
    file->set_videoTracksCount(1);
    file->set_videoTrackNumber(0);
    file->set_CompressedVideo(compressed ? VARIANT_TRUE : VARIANT_FALSE);
    file->set_videoFormat(Settings.VideoFormat.get());
    file->set_audioTracksCount(1);
    file->set_audioTrackNumber(0);
    file->set_audioFormat(Settings.AudioFormat.get());
    if (file->CreateFile(AnsiToBstr(Destinations[size_t(n)])) != S_OK) {
        SetError(ConverterError::DestinationFailed);
        return false;
    }
    OpenedDestination = n;
    DestinationHasPicture = false;
    if (!compressed) {
        com::ComPtr<IUnknown> filter;
        file->get_VideoFrameTrasformFilter(filter.put());
        if (auto transform = filter.as<IQorvelVideoFrameTransform>()) transform->set_CropScale(Settings.CropScale);
    }
    writer = file;
    return true;
}

bool CThreadConvert::CloseDestination(com::ComPtr<IVideoFile3>& writer)
{
    if (!writer) return true;
    const bool closed = writer->CloseFile() == S_OK;
    writer.reset();
    // A failed run's file would pass for a conversion, and on a full disk keep the space taken;
    // a stopped run keeps what it made.
    const bool failed = !closed || GetError() != ConverterError::None || IsDiscarding();
    if ((failed || !DestinationHasPicture) && OpenedDestination >= 0 &&
        size_t(OpenedDestination) < Destinations.size()) {
        std::error_code ec;
        std::filesystem::remove(Destinations[size_t(OpenedDestination)], ec);
    }
    return closed;
}

bool CThreadConvert::ApplyDVDSubPicture(IVideoFile3* reader)
{
    if (!SelectSubpicture(reader, Settings.DVDSubPictureStreamIndex)) {
        SetError(ConverterError::TrackNotFound);
        return false;
    }
    return true;
}

bool CThreadConvert::SelectSubpicture(IVideoFile3* reader, int32_t stream)
{
    int32_t type = 0;
    if (!reader || FAILED(reader->get_VideoFileType(&type)) || type != media::VideoFileType::Dvd) return true;
    com::ComPtr<IUnknown> inner;
    reader->GetInternalInterface(inner.put());
    auto dvd = inner.as<IDVDFile3>();
    return !dvd || SUCCEEDED(dvd->set_dataTrackNumber(stream));
}

int32_t CThreadConvert::DurationError(double duration)
{
    if (!(duration >= kMinimumDuration)) return ConverterError::NoVideoDuration;
    // A range keeps this margin from the end, so no range at all fits into less.
    if (duration < kRangeEndMargin) return ConverterError::SourceTooShort;
    return ConverterError::None;
}

int32_t CThreadConvert::OpenError(HRESULT hr)
{
    return hr == media::MEDIA_E_CUT_SHORT ? ConverterError::SourceEndedEarly : ConverterError::SourceNotOpened;
}

bool CThreadConvert::EndsEarly(double reached, double span) { return reached < span - kEarlyEndTolerance; }

bool CThreadConvert::OpenEnded(IVideoFile3* reader, double endTime, double duration)
{
    return !(endTime >= 0.0 && endTime < duration) && LengthEstimated(reader);
}

bool CThreadConvert::LengthEstimated(IVideoFile3* reader)
{
    com::Variant estimated;
    return reader && SUCCEEDED(reader->GetAdditionalParam(u"LengthEstimated", &estimated)) && estimated.toBool();
}

double CThreadConvert::RangeEnd(double duration) const
{
    return Settings.EndTime >= 0.0 && Settings.EndTime <= duration ? Settings.EndTime : duration;
}

}  // namespace qorvel::converter
