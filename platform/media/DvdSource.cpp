/*
 * Serves a DVD as a video source. open scans the disc, keeps its titles and sector reader, and
 * opens the main title. Each title is read through a DvdTitleReader held in title_, which is
 * replaced whenever another title becomes current. Video frames come straight from that reader,
 * while audio frames pass through audio_, which converts them to the output rate and channels and
 * hands out blocks of a requested length. openTitle resets or carries over the track choices, the
 * position in videoTime_ and audioEnded_, and the CDVDFile3 in dvd_ exposes the disc's extra
 * properties.
 */
#include "platform/media/DvdSource.h"

#include "platform/media/CDVDFile3.h"
#include "platform/media/CQorvelAudioFormat.h"
#include "platform/media/CQorvelUncompressedVideoFrame.h"
#include "platform/media/CQorvelVideoFormat.h"
#include "platform/media/DvdScanner.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/VideoFileInterfaces.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <strings.h>

namespace qorvel::media {

namespace {

// The longest audio block readAudio hands out, in milliseconds; a larger request is cut to this
// length.
constexpr double kMaxBlockMs = 10000.0;

// A null object is reported as E_OUTOFMEMORY because the objects handed out here come from nothrow
// allocations. The out pointer is cleared first in every case.
HRESULT handOut(IUnknown* object, IUnknown** out)
{
    *out = nullptr;
    return object ? object->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(out)) : E_OUTOFMEMORY;
}

// The decoder's name for a stream the probe did not meet.
const char* codecName(DvdAudioCoding coding)
{
    switch (coding) {
    case DvdAudioCoding::Ac3: return "ac3";
    case DvdAudioCoding::Dts: return "dts";
    case DvdAudioCoding::Mpeg1:
    case DvdAudioCoding::Mpeg2: return "mp2";
    case DvdAudioCoding::Lpcm: return "pcm_dvd";
    case DvdAudioCoding::Other: break;
    }
    return "";
}

int32_t formatTag(DvdAudioCoding coding)
{
    switch (coding) {
    case DvdAudioCoding::Ac3: return 0x2000;
    case DvdAudioCoding::Dts: return 0x2001;
    case DvdAudioCoding::Mpeg1:
    case DvdAudioCoding::Mpeg2: return 0x50;
    case DvdAudioCoding::Lpcm: return 1;
    case DvdAudioCoding::Other: break;
    }
    return 0;
}

}  // namespace

bool isDvdPath(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p(path);
    // is_directory with an error code answers false for an unreadable path instead of throwing. A
    // directory counts only when findVideoTs finds something in it; any other path counts by an
    // ".ifo" extension, in any case.
    if (std::filesystem::is_directory(p, ec)) return DvdScanner::findVideoTs(p).has_value();
    return ::strcasecmp(p.extension().c_str(), ".ifo") == 0;
}

// With nothrow, a failed allocation gives a null pointer instead of an exception.
std::unique_ptr<VideoSource> makeDvdSource() { return std::unique_ptr<VideoSource>(new (std::nothrow) DvdSource()); }

// dvd_ stays null when its allocation fails, and open then answers E_OUTOFMEMORY.
DvdSource::DvdSource() : dvd_(new (std::nothrow) CDVDFile3(this)) {}

DvdSource::~DvdSource()
{
    title_.reset();
    if (dvd_) dvd_->detach();
}

HRESULT DvdSource::open(const std::string& path, const Progress& progress)
{
    if (!dvd_) return E_OUTOFMEMORY;
    DvdScanner::Result scan = DvdScanner::scan(path, progress);
    // The region mask is passed on before the scan result is checked, so it can be read through
    // dvd_ even after a failed scan.
    dvd_->setRegionMask(scan.disc.regionMask);
    if (FAILED(scan.hr)) return scan.hr;
    disc_ = std::move(scan.disc);
    reader_ = std::move(scan.reader);
    int main = disc_.mainTitle();
    // Titles are numbered from 1, so a main title of 0 is refused as invalid data.
    if (main == 0) return MEDIA_E_INVALID_DATA;
    // Starts on the first audio stream; openTitle changes this to -1 when the title has no audio.
    audioTrack_ = 0;
    if (HRESULT hr = openTitle(main); FAILED(hr)) return hr;
    // The main title's own number is recorded, not track 0, and only after the title opened.
    videoTrack_ = main;
    return S_OK;
}

const DvdTitle* DvdSource::currentTitle() const
{
    // Titles are stored from index 0 but numbered from 1; a title number of 0 means no current
    // title.
    return titleNumber_ > 0 ? &disc_.titles[size_t(titleNumber_ - 1)] : nullptr;
}

// Makes title `number` current. Audio and subpicture choices carry over when the new title
// has the stream; an unreadable title leaves no reader and a duration of 0.
HRESULT DvdSource::openTitle(int number)
{
    // The old reader is dropped first, so a failed open leaves no reader rather than the previous
    // title's.
    title_.reset();
    titleNumber_ = number;
    videoTime_ = 0.0;
    const DvdTitle& title = disc_.titles[size_t(number - 1)];
    int audioCount = int(title.audio.size());
    // When the new title has 3 audio streams, a choice of 4 falls back to 0; when it has none, the
    // choice becomes -1, meaning no audio. A choice of -1 stays -1.
    if (audioTrack_ >= audioCount) audioTrack_ = audioCount > 0 ? 0 : -1;
    if (subpictureTrack_ >= int(title.subpictures.size())) subpictureTrack_ = -1;
    // An incomplete title becomes current without a reader, so its duration reads 0 and reads
    // answer MEDIA_E_INVALID_DATA.
    if (!title.complete) return S_OK;

    auto reader = std::make_unique<DvdTitleReader>(reader_.get(), title);
    HRESULT hr = reader->open();
    if (SUCCEEDED(hr)) hr = reader->selectAudio(audioTrack_);
    if (SUCCEEDED(hr)) hr = reader->selectSubpicture(subpictureTrack_);
    if (FAILED(hr)) return hr;
    title_ = std::move(reader);
    // Audio restarts at time 0 with the new title's rate and channels.
    return restartAudio(0.0);
}

int32_t DvdSource::fileType() const { return VideoFileType::Dvd; }

// One more than the number of titles: track 0 stands for the main title, and tracks 1 to n stand
// for the titles by number.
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
    // Track 0 and the main title's own number reach the same title; when that title is already
    // open, only the track number changes and the position is kept.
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
    // Without a reader only the choice is stored, and openTitle applies it to the next reader.
    if (!title_) return S_OK;
    if (HRESULT hr = title_->selectAudio(track); FAILED(hr)) return hr;
    // Audio resumes at the video position, so the new stream lines up with the frames already
    // read.
    return restartAudio(videoTime_);
}

double DvdSource::videoDuration() const { return title_ ? dvdTicksToMs(title_->title().duration) : 0.0; }

double DvdSource::audioDuration() const { return audioTrack_ >= 0 ? videoDuration() : 0.0; }

int DvdSource::outputRate() const
{
    // The reading format wins, then the decoder's parameters, then the rate in the disc's own
    // stream description.
    if (reading_.transform && reading_.sampleRate > 0) return reading_.sampleRate;
    const AVCodecParameters* par = title_ ? title_->audioParameters(audioTrack_) : nullptr;
    if (par && par->sample_rate > 0) return par->sample_rate;
    // Both callers in this file reach here only with audioTrack_ >= 0 after a title has become
    // current.
    return currentTitle()->audio[size_t(audioTrack_)].sampleRate;
}

int DvdSource::outputChannels() const
{
    if (reading_.transform && reading_.channels > 0) return reading_.channels;
    const AVCodecParameters* par = title_ ? title_->audioParameters(audioTrack_) : nullptr;
    int channels = par && par->ch_layout.nb_channels > 0 ? par->ch_layout.nb_channels
                                                         : currentTitle()->audio[size_t(audioTrack_)].channels;
    // A stream that reports 10 channels is converted to 8, and one that reports 0 to 1.
    return std::clamp(channels, 1, 8);
}

HRESULT DvdSource::restartAudio(double ms)
{
    audioEnded_ = false;
    return audioTrack_ >= 0 ? audio_.restart(outputRate(), outputChannels(), ms) : S_OK;
}

HRESULT DvdSource::videoFormat(IUnknown** out)
{
    const AVCodecParameters* par = title_ ? title_->videoParameters() : nullptr;
    if (!par) return S_FALSE;
    const DvdTitle& title = title_->title();
    com::ComPtr<CQorvelVideoFormat> format(new (std::nothrow) CQorvelVideoFormat());
    if (!format) return E_OUTOFMEMORY;
    VideoFormatValues& v = format->videoValues();
    v.fccHandler = MKTAG('m', 'p', 'g', '2');
    v.width = par->width;
    v.height = par->height;
    v.frameRate = title.frameRate;
    // The display aspect is expressed as a width for the coded height: a wide title of 576 lines
    // gives 1024 by 576, and a 4:3 one gives 768 by 576.
    v.aspectRatioX = int32_t(std::lround(par->height * (title.wide ? 16.0 / 9.0 : 4.0 / 3.0)));
    v.aspectRatioY = par->height;
    v.codecName = com::Bstr::fromUtf8(avcodec_get_name(par->codec_id));
    // What the title's sectors carry per second, less the audio streams that share them.
    int64_t bytes = 0;
    // Sectors are 2048 bytes and cell ranges include both ends, so sectors 100 to 199 count as 100
    // sectors, or 204800 bytes.
    for (const DvdCell& cell : title.cells) bytes += (int64_t(cell.lastSector) - cell.firstSector + 1) * 2048;
    // The duration is in kDvdClock ticks, so multiplying by kDvdClock gives bits per second.
    double bits = title.duration > 0 ? double(bytes) * 8.0 * kDvdClock / double(title.duration) : 0.0;
    for (int i = 0; i < int(title.audio.size()); ++i)
        if (const AVCodecParameters* a = title_->audioParameters(i)) bits -= double(a->bit_rate);
    // Clamped to 0 when the audio bitrates exceed the estimate, and to 2e9 so that the value fits
    // int32_t.
    v.bitrate = int32_t(std::clamp(bits, 0.0, 2.0e9));
    return handOut(format->unknown(), out);
}

HRESULT DvdSource::audioFormat(IUnknown** out)
{
    if (!title_ || audioTrack_ < 0) return S_FALSE;
    const DvdAudioStream& stream = title_->title().audio[size_t(audioTrack_)];
    const AVCodecParameters* par = title_->audioParameters(audioTrack_);
    com::ComPtr<CQorvelAudioFormat> format(new (std::nothrow) CQorvelAudioFormat());
    if (!format) return E_OUTOFMEMORY;
    AudioFormatValues& a = format->audioValues();
    a.formatTag = formatTag(stream.coding);
    a.sampleRate = par && par->sample_rate > 0 ? par->sample_rate : stream.sampleRate;
    a.channels = par && par->ch_layout.nb_channels > 0 ? par->ch_layout.nb_channels : stream.channels;
    a.bitrate = par ? int32_t(par->bit_rate) : 0;
    // A channel mask is set only for a native-order layout, which is the only order whose mask
    // lists the channels.
    if (par && par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE) a.channelsMask = uint32_t(par->ch_layout.u.mask);
    // Without decoder parameters, the name comes from the disc's coding, such as "ac3".
    a.codecName = com::Bstr::fromUtf8(par ? avcodec_get_name(par->codec_id) : codecName(stream.coding));
    return handOut(format->unknown(), out);
}

HRESULT DvdSource::seek(double ms)
{
    // NaN and infinities are refused here because clamping would pass NaN through.
    if (!std::isfinite(ms)) return E_INVALIDARG;
    if (!title_) return MEDIA_E_INVALID_DATA;
    // A position past the end moves to the end, and a negative one moves to 0.
    ms = std::clamp(ms, 0.0, videoDuration());
    if (HRESULT hr = title_->seek(msToDvdTicks(ms)); FAILED(hr)) return hr;
    videoTime_ = ms;
    // Audio restarts at the new position, dropping the samples converted for the old one.
    return restartAudio(ms);
}

HRESULT DvdSource::readVideo(IUnknown** out)
{
    if (!title_) return MEDIA_E_INVALID_DATA;
    FramePtr frame;
    HRESULT hr = title_->readVideo(frame);
    if (hr != S_OK) return SUCCEEDED(hr) ? S_OK : hr;  // at the end: S_OK and no frame
    double ms = dvdTicksToMs(frame->pts);
    double duration = dvdTicksToMs(title_->frameTicks());
    auto object = CQorvelUncompressedVideoFrame::wrap(std::move(frame), ms, duration);
    if (!object) return MEDIA_E_UNSUPPORTED;
    // The position moves to the end of the frame just read: a frame at 1000 ms lasting 40 ms gives
    // 1040.
    videoTime_ = ms + duration;
    return handOut(object->unknown(), out);
}

HRESULT DvdSource::readAudio(double ms, IUnknown** out)
{
    if (!std::isfinite(ms)) return E_INVALIDARG;
    if (!title_) return MEDIA_E_INVALID_DATA;
    if (audioTrack_ < 0) return S_OK;
    // The request becomes a sample count at the converter's rate. 100 ms at 48000 Hz asks for 4800
    // samples, and at least one sample is always asked for.
    int64_t wanted = std::max<int64_t>(1, std::llround(std::clamp(ms, 0.0, kMaxBlockMs) * audio_.sampleRate() / 1000.0));
    // Frames are decoded until enough samples are waiting or the audio has ended. S_FALSE from the
    // reader marks the end, and finish is called once at that point.
    while (audio_.waiting() < wanted && !audioEnded_) {
        FramePtr frame;
        HRESULT hr = title_->readAudio(frame);
        if (FAILED(hr)) return hr;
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

// Without an audio track, the video position serves as the audio time.
double DvdSource::audioCurrentTime() const { return audioTrack_ >= 0 ? audio_.currentTime() : videoTime_; }

void DvdSource::setReadingFormats(const ReadingFormats& formats)
{
    reading_ = formats;
    // Samples already converted are in the old format; they are dropped and the gap is filled.
    if (audioTrack_ >= 0 && (outputRate() != audio_.sampleRate() || outputChannels() != audio_.channels()))
        (void)restartAudio(audio_.currentTime());
}

HRESULT DvdSource::internalInterface(IUnknown** out) { return handOut(dvd_ ? dvd_->unknown() : nullptr, out); }

HRESULT DvdSource::additionalParam(const std::string& name, com::Variant* value)
{
    if (name != "TitlesDuration") return E_INVALIDARG;
    // Slot 0 holds the main title's duration and slot n holds the duration of title n. Incomplete
    // titles stay at 0, and so does slot 0 when there is no main title.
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
    // The choice is stored even without a reader, so the next opened title applies it.
    subpictureTrack_ = stream;
    return title_ ? title_->selectSubpicture(stream) : S_OK;
}

uint16_t DvdSource::audioLanguage() const
{
    const DvdTitle* title = currentTitle();
    // Answers 0 when there is no current title or when no stream is chosen (track -1); the
    // subpicture language below works the same way.
    return title && audioTrack_ >= 0 ? title->audio[size_t(audioTrack_)].languageCode : 0;
}

uint16_t DvdSource::subpictureLanguage() const
{
    const DvdTitle* title = currentTitle();
    return title && subpictureTrack_ >= 0 ? title->subpictures[size_t(subpictureTrack_)].languageCode : 0;
}

}  // namespace qorvel::media
