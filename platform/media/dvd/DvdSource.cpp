/*
 * Serves a scanned DVD folder as video and audio tracks. open scans the disc, picks the longest
 * complete title and opens a DvdTitleReader on it through openTitle. Video track 0 stands for that
 * main title and track k for title k. Video frames are read one ahead so each picture's duration
 * is known. Audio frames are pulled from the title reader into audio_, which hands out blocks by
 * sample count. titleNumber_, title_, nextVideo_ and videoTime_ describe the current title and
 * position, and every seek, title change or track change resets them together with the audio
 * buffer.
 */
#include "platform/media/dvd/DvdSource.h"

#include "platform/media/dvd/DvdScanner.h"
#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/formats/CQorvelAudioFormat.h"
#include "platform/media/formats/CQorvelUncompressedVideoFrame.h"
#include "platform/media/formats/StreamFormats.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/read/ReaderOpenOptions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <strings.h>

namespace qorvel::media {

namespace {

// No audio block asks for more than 10 seconds.
constexpr double kMaxBlockMs = 10000.0;

HRESULT handOut(IUnknown* object, IUnknown** out)
{
    *out = nullptr;
    return object ? object->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(out)) : E_OUTOFMEMORY;
}

AVCodecID codecOf(DvdAudioCoding coding)
{
    switch (coding) {
        case DvdAudioCoding::Ac3: return AV_CODEC_ID_AC3;
        case DvdAudioCoding::Dts: return AV_CODEC_ID_DTS;
        case DvdAudioCoding::Mpeg1:
        // MPEG-1 and MPEG-2 audio both decode as MP2.
        case DvdAudioCoding::Mpeg2: return AV_CODEC_ID_MP2;
        case DvdAudioCoding::Lpcm: return AV_CODEC_ID_PCM_DVD;
        case DvdAudioCoding::Other: break;
    }
    return AV_CODEC_ID_NONE;
}

// The format of an audio stream the probe did not meet, from what the IFO says of it.
com::ComPtr<IUnknown> ifoAudioFormat(const DvdAudioStream& stream)
{
    com::ComPtr<CQorvelAudioFormat> format(new (std::nothrow) CQorvelAudioFormat());
    if (!format) return {};
    AudioFormatValues& a = format->audioValues();
    AVCodecID codec = codecOf(stream.coding);
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    // The format tag is looked up in the RIFF audio tag table only.
    a.formatTag = int32_t(av_codec_get_tag(tables, codec));
    a.sampleRate = stream.sampleRate;
    a.channels = stream.channels;
    if (const AVCodecDescriptor* d = avcodec_descriptor_get(codec)) a.codecName = AnsiToBstr(d->long_name);
    return com::ComPtr<IUnknown>(format->unknown());
}

// The sample aspect ratio that shows a frame of width x height at the title's 4:3 or 16:9.
AVRational displayedAs(const DvdTitle& title, int width, int height)
{
    AVRational sar{};
    // The ratio is display width times frame height over display height times frame width,
    // reduced. For 720x576 at 4:3 that is 2304/2160 = 16/15; at 16:9 it is 9216/6480 = 64/45.
    av_reduce(&sar.num, &sar.den, int64_t(title.wide ? 16 : 4) * height, int64_t(title.wide ? 9 : 3) * width, 1 << 16);
    return sar;
}

}  // namespace

bool isDvdPath(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p(path);
    // A folder must hold a VIDEO_TS. Anything else only needs an .ifo extension in any case, and
    // its existence is not checked.
    if (std::filesystem::is_directory(p, ec)) return DvdScanner::findVideoTs(p).has_value();
    return ::strcasecmp(p.extension().c_str(), ".ifo") == 0;
}

std::unique_ptr<DvdSource> makeDvdSource()
{
    try {
        return std::make_unique<DvdSource>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

DvdSource::DvdSource() = default;

// The title reader goes first, before the libdvdread reader it was built on.
DvdSource::~DvdSource() { title_.reset(); }

HRESULT DvdSource::open(const std::string& path, const Progress& progress)
{
    startAtShown_ = ReaderOpenOptions::current(path).startAtShownPicture;
    DvdScanner::Result scan = DvdScanner::scan(path, progress);
    // The region mask is kept even when the scan fails, so it can still be reported.
    regionMask_ = scan.disc.regionMask;
    if (FAILED(scan.hr)) return scan.hr;
    disc_ = std::move(scan.disc);
    reader_ = std::move(scan.reader);
    int main = disc_.mainTitle();
    if (main == 0) return MEDIA_E_INVALID_DATA;
    // Choosing the first audio stream before the title opens; openTitle turns this into -1 when
    // the title has no audio.
    audioTrack_ = 0;
    if (HRESULT hr = openTitle(main); FAILED(hr)) return hr;
    videoTrack_ = main;
    return S_OK;
}

const DvdTitle* DvdSource::currentTitle() const
{
    // titleNumber_ is 1-based and 0 before any title has been opened.
    return titleNumber_ > 0 ? &disc_.titles[size_t(titleNumber_ - 1)] : nullptr;
}

// Makes title `number` current. Audio and subpicture choices carry over when the new title
// has the stream; an unreadable title leaves no reader and a duration of 0.
HRESULT DvdSource::openTitle(int number)
{
    // A lookahead frame belongs to the old title and position, so it is dropped.
    nextVideo_.reset();
    title_.reset();
    titleNumber_ = number;
    videoTime_ = 0.0;
    const DvdTitle& title = disc_.titles[size_t(number - 1)];
    int audioCount = int(title.audio.size());
    // An audio choice out of range falls back to stream 0, or to -1 when there is none. A
    // subpicture choice out of range becomes -1.
    if (audioTrack_ >= audioCount) audioTrack_ = audioCount > 0 ? 0 : -1;
    if (subpictureTrack_ >= int(title.subpictures.size())) subpictureTrack_ = -1;
    // With no reader, the read and seek calls return MEDIA_E_INVALID_DATA.
    if (!title.complete) return S_OK;

    auto reader = std::make_unique<DvdTitleReader>(reader_.get(), title);
    reader->startAtShownPicture(startAtShown_);
    HRESULT hr = reader->open();
    if (SUCCEEDED(hr)) hr = reader->selectAudio(audioTrack_);
    if (SUCCEEDED(hr)) hr = reader->selectSubpicture(subpictureTrack_);
    if (FAILED(hr)) return hr;
    title_ = std::move(reader);
    return restartAudio(0.0);
}

int32_t DvdSource::fileType() const { return VideoFileType::Dvd; }

// One more than the titles, because track 0 is the main title.
int32_t DvdSource::videoTrackCount() const { return int32_t(disc_.titles.size()) + 1; }

int32_t DvdSource::audioTrackCount() const
{
    const DvdTitle* title = currentTitle();
    return title ? int32_t(title->audio.size()) : 0;
}

HRESULT DvdSource::selectVideoTrack(int32_t track)
{
    if (track < 0 || track >= videoTrackCount()) return E_INVALIDARG;
    int number = track == 0 ? disc_.mainTitle() : track;
    // Track 0 and the main title's own number share the reader already open, so only the track
    // number changes.
    if (number == titleNumber_ && title_) {
        videoTrack_ = track;
        return S_OK;
    }
    videoTrack_ = track;
    return openTitle(number);
}

HRESULT DvdSource::selectAudioTrack(int32_t track)
{
    if (track < -1 || track >= audioTrackCount()) return E_INVALIDARG;
    if (track == audioTrack_) return S_OK;
    audioTrack_ = track;
    if (!title_) return S_OK;
    if (HRESULT hr = title_->selectAudio(track); FAILED(hr)) return hr;
    // The audio buffer starts again at the video's position.
    return restartAudio(videoTime_);
}

double DvdSource::videoDuration() const { return title_ ? dvdTicksToMs(title_->title().duration) : 0.0; }

double DvdSource::audioDuration() const { return audioTrack_ >= 0 ? videoDuration() : 0.0; }

int DvdSource::outputRate() const
{
    // The sample rate comes from the requested reading format first, then from the probed stream,
    // then from the IFO.
    if (reading_.transform && reading_.sampleRate > 0) return reading_.sampleRate;
    const AVStream* stream = title_ ? title_->audioStream(audioTrack_) : nullptr;
    if (stream && stream->codecpar->sample_rate > 0) return stream->codecpar->sample_rate;
    return currentTitle()->audio[size_t(audioTrack_)].sampleRate;
}

int DvdSource::outputChannels() const
{
    if (reading_.transform && reading_.channels > 0) return reading_.channels;
    const AVStream* stream = title_ ? title_->audioStream(audioTrack_) : nullptr;
    int channels = stream && stream->codecpar->ch_layout.nb_channels > 0
                       ? stream->codecpar->ch_layout.nb_channels
                       : currentTitle()->audio[size_t(audioTrack_)].channels;
    // The channel count is kept between 1 and 8.
    return std::clamp(channels, 1, 8);
}

HRESULT DvdSource::restartAudio(double ms)
{
    audioEnded_ = false;
    return audioTrack_ >= 0 ? audio_.restart(outputRate(), outputChannels(), ms) : S_OK;
}

HRESULT DvdSource::videoFormat(IUnknown** out)
{
    AVStream* stream = title_ ? title_->videoStream() : nullptr;
    if (!stream) return S_FALSE;
    com::ComPtr<IQorvelVideoFormat> format = makeVideoFormat(title_->demuxer(), stream).as<IQorvelVideoFormat>();
    if (!format) return E_OUTOFMEMORY;
    // The IFO knows the frame rate and shape a player shows, and the sectors what the video
    // really takes: the stream's header only gives its peak rate.
    const DvdTitle& title = title_->title();
    const AVCodecParameters* par = stream->codecpar;
    AVRational sar = displayedAs(title, par->width, par->height);
    format->set_FrameRate(title.frameRate);
    format->set_AspectRatioX(int32_t(av_rescale(par->width, sar.num, sar.den)));
    format->set_AspectRatioY(par->height);
    int64_t bytes = 0;
    // The bitrate is taken as all cell sectors over the title's length, minus each probed audio
    // stream's rate. For example, 3 GB over 3600 s is about 6.67 Mbit/s; removing a 448 kbit/s
    // AC-3 stream leaves about 6.2 Mbit/s.
    for (const DvdCell& cell : title.cells) bytes += (int64_t(cell.lastSector) - cell.firstSector + 1) * 2048;
    double bits = title.duration > 0 ? double(bytes) * 8.0 * kDvdClock / double(title.duration) : 0.0;
    for (int i = 0; i < int(title.audio.size()); ++i)
        if (const AVStream* audio = title_->audioStream(i)) bits -= double(audio->codecpar->bit_rate);
    format->set_Bitrate(int32_t(std::clamp(bits, 0.0, 2.0e9)));
    return handOut(format.get(), out);
}

HRESULT DvdSource::audioFormat(IUnknown** out)
{
    if (!title_ || audioTrack_ < 0) return S_FALSE;
    const AVStream* stream = title_->audioStream(audioTrack_);
    com::ComPtr<IUnknown> format = stream ? makeAudioFormat(title_->demuxer(), stream)
                                          : ifoAudioFormat(title_->title().audio[size_t(audioTrack_)]);
    return handOut(format.get(), out);
}

HRESULT DvdSource::seek(double ms)
{
    if (!std::isfinite(ms)) return E_INVALIDARG;
    if (!title_) return MEDIA_E_INVALID_DATA;
    // Clamped into the title's length.
    ms = std::clamp(ms, 0.0, videoDuration());
    nextVideo_.reset();
    if (HRESULT hr = title_->seek(msToDvdTicks(ms)); FAILED(hr)) return hr;
    videoTime_ = ms;
    return restartAudio(ms);
}

HRESULT DvdSource::readVideo(IUnknown** out)
{
    if (!title_) return MEDIA_E_INVALID_DATA;
    FramePtr frame = std::move(nextVideo_);
    HRESULT hr = S_OK;
    // A non-S_OK success from the title reader means the end: S_OK is returned without writing a
    // frame.
    if (!frame && (hr = title_->readVideo(frame)) != S_OK) return SUCCEEDED(hr) ? S_OK : hr;  // at the end: no frame
    // A picture shows until the next one's time (a gap at a cell change holds it): reading one
    // ahead tells when that is.
    if (FAILED(hr = title_->readVideo(nextVideo_))) return hr;
    const double ms = dvdTicksToMs(frame->pts);
    // NaN marks that no later picture exists; the title's frame length is passed alongside.
    const double next = nextVideo_ ? dvdTicksToMs(nextVideo_->pts) : std::nan("");
    const double duration = OutputClock::pictureDuration(ms, next, dvdTicksToMs(title_->frameTicks()));
    frame->sample_aspect_ratio = displayedAs(title_->title(), frame->width, frame->height);
    com::ComPtr<CQorvelUncompressedVideoFrame> object;
    // Width and height of 0 keep the frame's own size.
    bool resize = reading_.transform;
    hr = scaler_.toObject(std::move(frame), ms, duration, resize ? reading_.width : 0, resize ? reading_.height : 0,
                          object);
    if (FAILED(hr)) return hr;
    // videoTime_ becomes the end of the picture just handed out.
    videoTime_ = ms + duration;
    return handOut(object->unknown(), out);
}

HRESULT DvdSource::readAudio(double ms, IUnknown** out)
{
    if (!std::isfinite(ms)) return E_INVALIDARG;
    if (!title_) return MEDIA_E_INVALID_DATA;
    if (audioTrack_ < 0) return S_OK;
    double span = std::clamp(ms, 0.0, kMaxBlockMs);
    // For example, a 40 ms request at 48000 Hz wants 1920 samples; at least one sample is always
    // asked for.
    int64_t wanted = std::max<int64_t>(1, std::llround(span * audio_.sampleRate() / 1000.0));
    while (audio_.waiting() < wanted && !audioEnded_) {
        FramePtr frame;
        HRESULT hr = title_->readAudio(frame);
        if (FAILED(hr)) return hr;
        // S_FALSE marks the end of the audio. The buffer is finished once, and the loop does not
        // read again until the next restart.
        if (hr == S_FALSE) {
            audioEnded_ = true;
            if (FAILED(hr = audio_.finish())) return hr;
            break;
        }
        if (FAILED(hr = audio_.add(frame.get(), dvdTicksToMs(frame->pts)))) return hr;
    }
    com::ComPtr<IUnknown> block;
    if (HRESULT hr = audio_.take(wanted, block); FAILED(hr)) return hr;
    *out = block.detach();
    return S_OK;
}

// Without an audio track, the video position stands in.
double DvdSource::audioCurrentTime() const { return audioTrack_ >= 0 ? audio_.currentTime() : videoTime_; }

void DvdSource::setReadingFormats(const ReadingFormats& formats)
{
    reading_ = formats;
    // Samples already converted are in the old format; they are dropped and the gap is filled.
    if (audioTrack_ >= 0 && (outputRate() != audio_.sampleRate() || outputChannels() != audio_.channels()))
        (void)restartAudio(audio_.currentTime());
}

HRESULT DvdSource::additionalParam(const std::string& name, com::Variant* value)
{
    if (name != "TitlesDuration") return E_INVALIDARG;
    // Index 0 holds the main title and index k title k. Incomplete titles stay at 0.
    std::vector<double> durations(disc_.titles.size() + 1, 0.0);
    for (const DvdTitle& title : disc_.titles)
        if (title.complete) durations[size_t(title.number)] = dvdTicksToMs(title.duration);
    if (int main = disc_.mainTitle()) durations[0] = durations[size_t(main)];
    *value = com::Variant(std::move(durations));
    return S_OK;
}

int32_t DvdSource::subpictureCount() const
{
    const DvdTitle* title = currentTitle();
    return title ? int32_t(title->subpictures.size()) : 0;
}

HRESULT DvdSource::selectSubpicture(int32_t stream)
{
    if (stream < -1 || stream >= subpictureCount()) return E_INVALIDARG;
    if (stream == subpictureTrack_) return S_OK;
    subpictureTrack_ = stream;
    if (!title_) return S_OK;
    if (HRESULT hr = title_->selectSubpicture(stream); FAILED(hr)) return hr;
    // Positioning again finds a subpicture that is already on screen, whichever of choosing
    // and seeking the caller did first.
    return seek(videoTime_);
}

uint16_t DvdSource::audioLanguage() const
{
    const DvdTitle* title = currentTitle();
    return title && audioTrack_ >= 0 ? title->audio[size_t(audioTrack_)].languageCode : 0;
}

uint16_t DvdSource::subpictureLanguage() const
{
    const DvdTitle* title = currentTitle();
    return title && subpictureTrack_ >= 0 ? title->subpictures[size_t(subpictureTrack_)].languageCode : 0;
}

}  // namespace qorvel::media
