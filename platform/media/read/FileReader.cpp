#include "platform/media/read/FileReader.h"

#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/formats/StreamFormats.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/read/AudioTrackReader.h"
#include "platform/media/read/MatroskaPreRoll.h"
#include "platform/media/read/MatroskaSeekIndex.h"
#include "platform/media/read/MatroskaSoundIndex.h"
#include "platform/media/read/ReaderOpenOptions.h"
#include "platform/media/read/SourceFileChecks.h"
#include "platform/media/read/SourceProbe.h"
#include "platform/media/read/VideoTrackReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace qorvel::media {

struct FileReader::Impl {
    InputSpec spec;
    DemuxerInput videoInput;  // the probing demuxer, kept for the video
    DemuxerInput audioInput;  // opened on the first audio read
    SourceDescription source;
    ReaderOpenOptions options;  // as in force when the source was opened

    int32_t videoTrack = -1;
    int32_t audioTrack = -1;
    std::unique_ptr<VideoTrackReader> video;
    std::unique_ptr<AudioTrackReader> audio;
    double videoPosition = 0.0;  // while no reader holds it
    double audioPosition = 0.0;
    ReadingFormats reading;
    bool asfIndexed = false;  // an ASF file with an index object

    HRESULT openVideo(int32_t track);
    // Where the pictures of a video track end: held while any audio track goes on.
    double picturesEnd(int32_t track) const;
    HRESULT openAudio();
    HRESULT openAudioInput();
    // The known end of the video the options name, as the probe takes it.
    KnownEnd knownEnd() const;
    // Whether a seek to `ms` goes back before what was read of a source read front to back.
    bool goesBack(double ms) const;
    // The source read again from its opening, the tracks chosen kept, as a reader opened now
    // reads it.
    HRESULT readAgain();
};

HRESULT FileReader::Impl::openVideo(int32_t track)
{
    if (video) videoPosition = video->currentTime();
    video.reset();
    videoTrack = track;
    if (track < 0) return S_OK;
    const SourceTrack& t = source.videoTracks[size_t(track)];
    auto reader = std::make_unique<VideoTrackReader>(videoInput, t.streamIndex, source.originMs, t.frameRate, t.endMs,
                                                     source.seekable);
    reader->holdLastUntil(picturesEnd(track));
    reader->setSeekableFrom(source.seekableFrom(t.streamIndex));
    reader->startAtShownPicture(options.startAtShownPicture);
    AVStream* stream = videoInput->streams[t.streamIndex];
    DecodingJob job;
    job.codec = stream->codecpar->codec_id;
    job.sourceWidth = stream->codecpar->width;
    job.sourceHeight = stream->codecpar->height;
    job.quarterTurns = quarterTurns(stream);
    job.shownWidth = options.shownWidth;
    job.shownHeight = options.shownHeight;
    job.outputWidth = options.outputWidth;
    job.outputHeight = options.outputHeight;
    HRESULT hr = reader->open(chooseDecoderShortcuts(job));
    if (FAILED(hr)) return hr;
    reader->setOutputSize(reading.transform ? reading.width : 0, reading.transform ? reading.height : 0);
    // The probe has read ahead: start from a known place.
    if ((source.seekable || videoPosition > 0.0) && FAILED(hr = reader->seek(videoPosition))) return hr;
    video = std::move(reader);
    return S_OK;
}

double FileReader::Impl::picturesEnd(int32_t track) const
{
    const SourceTrack& t = source.videoTracks[size_t(track)];
    double soundEnd = 0.0;
    for (const SourceTrack& a : source.audioTracks) soundEnd = std::max(soundEnd, a.endMs);
    return OutputClock::picturesEnd(t.endMs, soundEnd, t.frameRate > 0.0 ? 1000.0 / t.frameRate : 0.0);
}

HRESULT FileReader::Impl::openAudioInput()
{
    if (audioInput) return S_OK;
    HRESULT hr = audioInput.open(spec);
    if (FAILED(hr)) return hr;
    // The sound's own pauses are gaps, as the pictures' are: the probe's look tells the joins.
    audioInput.setClockJoins(videoInput.clockJoins());
    if (FAILED(hr = matchStreams(videoInput.get(), audioInput.get()))) return hr;
    indexMatroskaSound(audioInput);
    std::shared_ptr<const MatroskaPreRoll> preRoll = MatroskaPreRoll::find(audioInput);
    // A pre-roll cut is sought too, from its first key frame after the pre-roll on.
    const bool sought = source.seekable || preRoll;
    MatroskaPreRoll::useFor(audioInput, std::move(preRoll));
    if (sought) MatroskaSeekIndex::useFor(audioInput, MatroskaSeekIndex::open(audioInput), source.endOnClockMs());
    return S_OK;
}

KnownEnd FileReader::Impl::knownEnd() const
{
    KnownEnd known;
    if (options.videoEndMs > 0.0) known = {options.videoTrack, options.videoEndMs, options.frontToBack};
    return known;
}

bool FileReader::Impl::goesBack(double ms) const
{
    if (source.seekable) return false;
    return (video && video->behind(ms)) || (audio && audio->behind(ms));
}

HRESULT FileReader::Impl::readAgain()
{
    const int32_t track = videoTrack;
    video.reset();
    audio.reset();
    audioInput.close();
    videoInput.close();
    videoPosition = audioPosition = 0.0;
    // The description found at the opening stays: the same file, looked at again.
    SourceDescription again;
    HRESULT hr = probeSource(
        spec, videoInput, [](int) { return true; }, again, knownEnd());
    if (FAILED(hr)) return hr;
    return track >= 0 ? openVideo(track) : S_OK;
}

HRESULT FileReader::Impl::openAudio()
{
    if (audio || audioTrack < 0) return S_OK;
    HRESULT hr = openAudioInput();
    if (FAILED(hr)) return hr;
    const SourceTrack& t = source.audioTracks[size_t(audioTrack)];
    auto reader = std::make_unique<AudioTrackReader>(audioInput, t.streamIndex, source.originMs, source.seekable);
    if (!source.lengthEstimated) reader->setEndMs(t.endMs);
    reader->setSeekableFrom(source.seekableFrom(t.streamIndex));
    if (FAILED(hr = reader->open())) return hr;
    if (reading.transform && FAILED(hr = reader->setOutput(reading.sampleRate, reading.channels))) return hr;
    if (audioPosition > 0.0 && FAILED(hr = reader->seek(audioPosition))) return hr;
    audio = std::move(reader);
    return S_OK;
}

FileReader::FileReader() : impl_(std::make_unique<Impl>()) {}
FileReader::~FileReader() = default;

HRESULT FileReader::open(const std::string& path, const Progress& progress)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return E_INVALIDARG;
    // A VOB copied off a protected disc demuxes without complaint and decodes to garbage.
    if (isScrambledDvdStream(path)) return MEDIA_E_ENCRYPTED;
    InputSpec spec;
    spec.url = path;
    return openInput(spec, progress);
}

HRESULT FileReader::openInput(const InputSpec& spec, const Progress& progress)
{
    impl_ = std::make_unique<Impl>();
    impl_->spec = spec;
    impl_->options = ReaderOpenOptions::current(spec.url);
    HRESULT hr = probeSource(spec, impl_->videoInput, progress, impl_->source, impl_->knownEnd());
    if (FAILED(hr)) {
        impl_ = std::make_unique<Impl>();
        return hr;
    }
    if (!impl_->source.videoTracks.empty() && FAILED(hr = impl_->openVideo(0))) {
        impl_ = std::make_unique<Impl>();
        return hr;
    }
    impl_->audioTrack = impl_->source.audioTracks.empty() ? -1 : 0;
    if (impl_->source.fileType == VideoFileType::WindowsMedia) impl_->asfIndexed = asfHasIndex(spec.url);
    return S_OK;
}

int32_t FileReader::fileType() const { return impl_->source.fileType; }
int32_t FileReader::videoTrackCount() const { return int32_t(impl_->source.videoTracks.size()); }
int32_t FileReader::audioTrackCount() const { return int32_t(impl_->source.audioTracks.size()); }
int32_t FileReader::videoTrack() const { return impl_->videoTrack; }
int32_t FileReader::audioTrack() const { return impl_->audioTrack; }
bool FileReader::seekable() const { return impl_->source.seekable; }

HRESULT FileReader::selectVideoTrack(int32_t track)
{
    if (track < -1 || track >= videoTrackCount()) return E_INVALIDARG;
    if (track == impl_->videoTrack) return S_OK;
    return impl_->openVideo(track);
}

HRESULT FileReader::selectAudioTrack(int32_t track)
{
    if (track < -1 || track >= audioTrackCount()) return E_INVALIDARG;
    if (track == impl_->audioTrack) return S_OK;
    if (impl_->audio) impl_->audioPosition = impl_->audio->currentTime();
    impl_->audio.reset();
    impl_->audioTrack = track;
    return S_OK;
}

double FileReader::videoDuration() const
{
    int32_t t = impl_->videoTrack;
    if (t < 0) return 0.0;
    // An end told by an earlier reader of the source is the one it found.
    if (impl_->options.videoEndMs > 0.0 && t == impl_->options.videoTrack)
        return impl_->source.videoTracks[size_t(t)].endMs;
    return impl_->picturesEnd(t);
}

double FileReader::audioDuration() const
{
    int32_t t = impl_->audioTrack;
    return t < 0 ? 0.0 : impl_->source.audioTracks[size_t(t)].endMs;
}

HRESULT FileReader::videoFormat(IUnknown** out)
{
    int32_t t = impl_->videoTrack;
    if (t < 0) return S_FALSE;
    AVStream* stream = impl_->videoInput->streams[impl_->source.videoTracks[size_t(t)].streamIndex];
    com::ComPtr<IUnknown> format = makeVideoFormat(impl_->videoInput.get(), stream);
    if (!format) return E_OUTOFMEMORY;
    *out = format.detach();
    return S_OK;
}

HRESULT FileReader::audioFormat(IUnknown** out)
{
    int32_t t = impl_->audioTrack;
    if (t < 0) return S_FALSE;
    AVStream* stream = impl_->videoInput->streams[impl_->source.audioTracks[size_t(t)].streamIndex];
    com::ComPtr<IUnknown> format = makeAudioFormat(impl_->videoInput.get(), stream);
    if (!format) return E_OUTOFMEMORY;
    *out = format.detach();
    return S_OK;
}

HRESULT FileReader::seek(double ms)
{
    if (!std::isfinite(ms)) return E_INVALIDARG;
    ms = std::max(ms, 0.0);
    // A source read front to back goes back by reading it again from its opening, as a reader
    // opened anew reads it: a seek of its demuxer to the stream's start may land elsewhere (a
    // Matroska pre-roll's blocks before 0 are dropped after any seek, leaving the pictures
    // after them without their references).
    if (impl_->goesBack(ms)) {
        HRESULT hr = impl_->readAgain();
        if (FAILED(hr)) return hr;
    }
    if (impl_->video) {
        HRESULT hr = impl_->video->seek(ms);
        if (FAILED(hr)) return hr;
    } else {
        impl_->videoPosition = ms;
    }
    if (impl_->audio) return impl_->audio->seek(ms);
    impl_->audioPosition = ms;
    return S_OK;
}

HRESULT FileReader::readVideo(IUnknown** frame)
{
    if (!impl_->video) return S_OK;
    com::ComPtr<IUnknown> out;
    HRESULT hr = impl_->video->read(out);
    *frame = out.detach();
    return hr;
}

HRESULT FileReader::readAudio(double ms, IUnknown** block)
{
    if (impl_->audioTrack < 0) return S_OK;
    HRESULT hr = impl_->openAudio();
    if (FAILED(hr)) return hr;
    com::ComPtr<IUnknown> out;
    hr = impl_->audio->read(ms, out);
    *block = out.detach();
    return hr;
}

double FileReader::videoCurrentTime() const
{
    return impl_->video ? impl_->video->currentTime() : impl_->videoPosition;
}

double FileReader::audioCurrentTime() const
{
    return impl_->audio ? impl_->audio->currentTime() : impl_->audioPosition;
}

void FileReader::setReadingFormats(const ReadingFormats& formats)
{
    impl_->reading = formats;
    bool on = formats.transform;
    if (impl_->video) impl_->video->setOutputSize(on ? formats.width : 0, on ? formats.height : 0);
    if (impl_->audio) impl_->audio->setOutput(on ? formats.sampleRate : 0, on ? formats.channels : 0);
}

bool FileReader::asfIndexed() const { return impl_->asfIndexed; }

HRESULT FileReader::additionalParam(const std::string& name, com::Variant* value)
{
    const int32_t t = impl_->videoTrack;
    if (name == "LengthEstimated") {
        // A join the opening's look did not meet makes its length an estimate too.
        bool& estimated = impl_->source.lengthEstimated;
        estimated = estimated || (impl_->video && impl_->video->joinedWhileReading()) ||
                    (impl_->audio && impl_->audio->joinedWhileReading());
        *value = com::Variant(estimated);
        return S_OK;
    }
    if (name != "VideoStreamEnd" || t < 0) return E_INVALIDARG;
    *value = com::Variant(impl_->source.videoTracks[size_t(t)].endMs);
    return S_OK;
}

}  // namespace qorvel::media
