#include "platform/media/preview/PreviewEngine.h"

#include "platform/media/dvd/DvdSource.h"
#include "platform/media/formats/CQorvelAudioData.h"
#include "platform/media/formats/FrameScaler.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/preview/PreviewAudioOutput.h"
#include "platform/media/read/FileReader.h"
#include "platform/media/read/ReaderOpenOptions.h"

#include <algorithm>
#include <cmath>

namespace qorvel::media {

namespace {
// Sound is kept this far ahead of the clock; enough to ride out a slow picture.
constexpr double kAudioAhead = 400.0;
constexpr double kAudioBlock = 100.0;
// A picture this late is decoded but not converted, so playback catches up.
constexpr double kDropLateness = 250.0;
// A device that plays nothing for this long is given up and the steady clock takes over, so a
// broken output can never freeze the picture.
constexpr double kAudioStall = 1000.0;
constexpr int kAudioRate = 48000;
constexpr int kAudioChannels = 2;
// The longest wait for a command while playing, so the sound is fed in time.
constexpr double kMaxIdle = 10.0;
// Time stamps this close count as one, as the reader counts them.
constexpr double kTolerance = 0.01;
// How far past the pictures read last a paused seek reads on instead of positioning the reader:
// a seek lands half a second or more before its target, on a key frame, and decodes from there.
constexpr double kReadOnReach = 1000.0;
// A picture that stands for longer than this many frames is held over a stretch without
// pictures (the sound before the first decodable picture, a gap), and the time goes on with the
// clock while it shows; a frame or two left out keeps the time on the picture's.
constexpr double kHeldFrames = 2.0;
// Where a stream tells no rate, a picture longer than this counts as held.
constexpr double kUnstatedFrameMs = 40.0;

com::ComPtr<IQorvelUncompressedVideoFrame> asFrame(IUnknown* object)
{
    com::ComPtr<IQorvelUncompressedVideoFrame> frame;
    if (object) object->QueryInterface(IQorvelUncompressedVideoFrame::iid, reinterpret_cast<void**>(frame.put()));
    return frame;
}

double frameTime(IUnknown* object)
{
    double ms = 0.0;
    if (auto frame = asFrame(object)) frame->get_TimeStamp(&ms);
    return ms;
}

// The length of a picture by the stream's rate; 0 where it tells none.
double statedFrameMs(VideoSource& source)
{
    com::ComPtr<IUnknown> format;
    double rate = 0.0;
    if (source.videoFormat(format.put()) == S_OK && format)
        if (auto video = format.as<IQorvelVideoFormat>()) video->get_FrameRate(&rate);
    return rate > 0.0 && std::isfinite(rate) ? 1000.0 / rate : 0.0;
}
}  // namespace

PreviewEngine::PreviewEngine(PreviewPlayer::Status& status, PreviewPlayer::TimeSource time, Outputs outputs)
    : status_(status), time_(std::move(time)), outputs_(std::move(outputs))
{
}

PreviewEngine::~PreviewEngine() { closeSource(); }

void PreviewEngine::handle(const preview::Command& command)
{
    std::visit([this](const auto& c) { apply(c); }, command);
}

void PreviewEngine::show(IUnknown* object, double ms)
{
    auto frame = asFrame(object);
    if (!frame) return;
    PictureView view;
    if (FAILED(FrameScaler::describe(frame.get(), view)) || width_ <= 0 || height_ <= 0) return;
    const size_t stride = size_t(width_) * 4;
    pixels_.assign(stride * size_t(height_), 0);
    // The picture keeps its proportions inside the requested size, on black.
    double aspect = view.aspectX > 0 && view.aspectY > 0 ? double(view.aspectX) / view.aspectY
                                                         : double(view.width) / std::max(1, view.height);
    int w = width_;
    int h = int(std::lround(w / aspect));
    if (h > height_) {
        h = height_;
        w = std::max(1, int(std::lround(h * aspect)));
    }
    h = std::max(1, h);
    int x = (width_ - w) / 2;
    int y = (height_ - h) / 2;
    sws_.reset(sws_getCachedContext(sws_.release(), view.width, view.height, view.format, w, h, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws_) return;
    uint8_t* dst[4] = {pixels_.data() + size_t(y) * stride + size_t(x) * 4, nullptr, nullptr, nullptr};
    int dstStride[4] = {int(stride), 0, 0, 0};
    if (FAILED(scaleIntoRectangle(sws_.get(), view, AV_PIX_FMT_BGRA, w, h, dst, dstStride, scratch_))) return;
    if (outputs_.picture) outputs_.picture(PreviewPlayer::Picture{pixels_.data(), width_, height_, int(stride), ms});
    ++status_.shown;
}

bool PreviewEngine::readNext()
{
    if (!hasVideo_ || videoEnded_) return false;
    com::ComPtr<IUnknown> frame;
    if (FAILED(source_->readVideo(frame.put())) || !frame) {
        videoEnded_ = true;
        return false;
    }
    pending_ = frame;
    pendingMs_ = frameTime(frame.get());
    lastReadMs_ = pendingMs_;
    return true;
}

void PreviewEngine::showPending()
{
    current_ = pending_;
    shownMs_ = pendingMs_;
    droppedSinceShown_ = false;
    status_.position = pendingMs_;
    show(current_.get(), pendingMs_);
    pending_.reset();
}

bool PreviewEngine::holdingPicture() const
{
    return current_ && pending_ && !droppedSinceShown_ && pendingMs_ - shownMs_ > kHeldFrames * frameMs_;
}

double PreviewEngine::heldTime(double clock) const
{
    // Short of the next picture by more than the reader's tolerance: a range starting there
    // starts with the picture held, as the preview shows it.
    return std::clamp(clock, shownMs_, std::max(shownMs_, pendingMs_ - 2.0 * kTolerance));
}

void PreviewEngine::stopAudio()
{
    if (audioOn_ && audio_) audio_->Stop();
    audioOn_ = false;
    status_.audioLeads = false;
}

double PreviewEngine::steadyNow() const
{
    return steadyBase_ + std::chrono::duration<double, std::milli>(time_() - steadyStart_).count();
}

double PreviewEngine::clockNow()
{
    if (!audioOn_ || audioEnded_) return steadyNow();
    const double played = audio_->PlayedMs();
    const auto now = time_();
    if (played != lastPlayed_) {
        lastPlayed_ = played;
        lastPlayedChange_ = now;
    } else if (std::chrono::duration<double, std::milli>(now - lastPlayedChange_).count() > kAudioStall) {
        steadyBase_ = audioBase_ + played;
        steadyStart_ = now;
        audioEnded_ = true;
        audio_->Stop();
        audioOn_ = false;
        status_.audioLeads = false;
        return steadyBase_;
    }
    return audioBase_ + played;
}

void PreviewEngine::startClock(double ms)
{
    steadyBase_ = ms;
    steadyStart_ = time_();
    audioBase_ = ms;
    written_ = 0.0;
    audioEnded_ = !hasAudio_;
    lastPlayed_ = -1.0;
    lastPlayedChange_ = time_();
    stopAudio();
    if (hasAudio_ && audio_ && audio_->Start(kAudioRate, kAudioChannels)) audioOn_ = true;
    status_.audioLeads = audioOn_;
}

void PreviewEngine::feedAudio(double clock)
{
    // After the last picture only what is queued plays out.
    if (!audioOn_ || audioEnded_ || videoEnded_) return;
    while (audioBase_ + written_ < clock + kAudioAhead) {
        com::ComPtr<IUnknown> block;
        if (FAILED(source_->readAudio(kAudioBlock, block.put())) || !block) {
            // The sound ran out first: the steady clock carries on from where it stood.
            steadyBase_ = clockNow();
            steadyStart_ = time_();
            audioEnded_ = true;
            status_.audioLeads = false;
            return;
        }
        com::ComPtr<IQorvelAudioData> data;
        if (FAILED(block->QueryInterface(IQorvelAudioData::iid, reinterpret_cast<void**>(data.put())))) continue;
        auto* samples = static_cast<CQorvelAudioData*>(data.get());
        audio_->Write(samples->samples(), size_t(samples->sampleCount()) * size_t(samples->channels()));
        written_ += 1000.0 * samples->sampleCount() / std::max(1, samples->sampleRate());
    }
}

// Positions the source and shows the picture on screen there; unless `passing`, nothing shows
// when a newer seek came meanwhile: the picture would be of a place no longer asked for, and the
// newer seek shows its own next.
void PreviewEngine::seekTo(double ms, bool passing)
{
    if (!source_) return;
    if (!std::isfinite(ms)) ms = 0.0;
    ms = std::clamp(ms, 0.0, std::max(0.0, status_.duration.load()));
    videoEnded_ = false;
    readOn_ = false;
    pending_.reset();
    if (FAILED(source_->seek(ms))) return;
    status_.position = ms;
    bool found = readNext();
    if (!found && ms > frameMs_) {
        // Nothing at or after the very end: show the last picture instead.
        videoEnded_ = false;
        if (SUCCEEDED(source_->seek(ms - frameMs_))) found = readNext();
    }
    if (found && !passing && outputs_.seekWaiting && outputs_.seekWaiting()) {
        pending_.reset();
        return;
    }
    if (found) {
        showPending();
        readOn_ = true;
    }
}

bool PreviewEngine::readOnTo(double ms, bool passing)
{
    if (!source_ || !readOn_ || playing() || !std::isfinite(ms)) return false;
    ms = std::clamp(ms, 0.0, std::max(0.0, status_.duration.load()));
    // Still the picture on show: the next one, read already, starts after the time.
    if (pending_ && ms + kTolerance >= shownMs_ && ms + kTolerance < pendingMs_) {
        status_.position = ms;
        return true;
    }
    if (ms + kTolerance < lastReadMs_ || ms - lastReadMs_ > kReadOnReach) return false;

    // The picture on screen at `ms` is the last one read that starts by then.
    com::ComPtr<IUnknown> shown;
    if (pending_) {
        shown = std::move(pending_);
        pending_.reset();
    }
    bool overtaken = false;
    while (!overtaken && readNext()) {
        if (pendingMs_ > ms + kTolerance) break;  // the next picture, kept for playing on
        shown = std::move(pending_);
        pending_.reset();
        overtaken = !passing && outputs_.seekWaiting && outputs_.seekWaiting();
    }
    status_.position = ms;
    if (videoEnded_) {
        // Read to the end: the last picture shows, as a seek there shows it.
        videoEnded_ = false;
        readOn_ = false;
    }
    if (overtaken) {
        // A newer seek waits: this place is no longer the one asked for.
        readOn_ = false;
        return true;
    }
    if (shown) {
        current_ = shown;
        shownMs_ = ms;
        show(current_.get(), ms);
    }
    return true;
}

void PreviewEngine::closeSource()
{
    readOn_ = false;
    stopAudio();
    source_.reset();
    current_.reset();
    pending_.reset();
    hasVideo_ = hasAudio_ = false;
    status_.duration = 0.0;
    status_.position = 0.0;
    status_.videoWidth = 0;
    status_.videoHeight = 0;
    status_.seekable = false;
    status_.state = PreviewPlayer::Idle;
}

void PreviewEngine::apply(const preview::Open& c)
{
    closeSource();
    audio_ = outputs_.audio ? outputs_.audio() : nullptr;
    std::unique_ptr<VideoSource> source;
    HRESULT hr = S_OK;
    auto noProgress = [](int) { return true; };
    // A seek shows the picture on screen at its time, however close the next one follows: the
    // picture a conversion of a range starting there starts with, as its readers open likewise.
    ReaderOpenOptions options;
    options.path = c.path;
    options.startAtShownPicture = true;
    const ReaderOpenOptions::Scope scope(options);
    if (isDvdPath(c.path)) {
        source = makeDvdSource();
        hr = source ? source->open(c.path, noProgress) : MEDIA_E_UNSUPPORTED;
    } else {
        // With the length known, the reader need not decode the stream ends to find it.
        auto file = std::make_unique<FileReader>();
        InputSpec spec;
        spec.url = c.path;
        spec.statedEnds = c.knownDurationMs > 0.0;
        hr = file->openInput(spec, noProgress);
        source = std::move(file);
    }
    if (SUCCEEDED(hr) && c.videoTrack >= 0 && c.videoTrack < source->videoTrackCount())
        hr = source->selectVideoTrack(c.videoTrack);
    if (SUCCEEDED(hr) && c.audioTrack >= -1 && c.audioTrack < source->audioTrackCount())
        hr = source->selectAudioTrack(c.audioTrack);
    if (SUCCEEDED(hr) && source->videoTrack() < 0) hr = MEDIA_E_NO_STREAMS;
    if (FAILED(hr)) {
        status_.openResult = hr;
        return;
    }
    if (outputs_.wrapSource) source = outputs_.wrapSource(std::move(source));
    source->setReadingFormats(ReadingFormats{true, 0, 0, kAudioRate, kAudioChannels});
    source_ = std::move(source);
    hasVideo_ = true;
    hasAudio_ = source_->audioTrack() >= 0;
    width_ = std::max(1, c.width);
    height_ = std::max(1, c.height);
    status_.duration = c.knownDurationMs > 0.0 ? c.knownDurationMs : source_->videoDuration();
    status_.seekable = source_->seekable();
    const double stated = statedFrameMs(*source_);
    frameMs_ = stated > 0.0 ? stated : kUnstatedFrameMs;
    videoEnded_ = false;
    if (readNext()) {
        if (auto frame = asFrame(pending_.get())) {
            int32_t w = 0, h = 0;
            double d = 0.0;
            frame->get_Width(&w);
            frame->get_Height(&h);
            frame->get_Duration(&d);
            status_.videoWidth = w;
            status_.videoHeight = h;
            // The first picture lasts over whatever sound comes before it: only a shorter one
            // tells the length of an unstated rate's pictures.
            if (stated <= 0.0 && d > 0) frameMs_ = std::min(d, kUnstatedFrameMs);
        }
        showPending();
        readOn_ = true;
    }
    status_.openResult = S_OK;
    status_.state = PreviewPlayer::Paused;
}

void PreviewEngine::apply(const preview::Play&)
{
    if (!source_ || playing()) return;
    readOn_ = false;
    // At the end, playing again starts from the beginning.
    if (videoEnded_) seekTo(0.0);
    double from = status_.position.load();
    // Sound is read from the picture's time on, so both start together; so are the pictures when
    // those read last do not follow the one on show.
    if (hasAudio_ || droppedSinceShown_) {
        source_->seek(from);
        pending_.reset();
        droppedSinceShown_ = false;
        if (current_) readNext();  // the picture on show comes again first
    }
    startClock(from);
    status_.state = PreviewPlayer::Playing;
}

void PreviewEngine::apply(const preview::Pause&)
{
    if (!playing()) return;
    // Paused, the position is the picture on show, the one the user paused on, even when the
    // clock had passed it by pictures dropped to catch up; over a picture held, the time paused at.
    const double paused = holdingPicture() ? heldTime(clockNow()) : shownMs_;
    status_.position = std::min(paused, status_.duration.load());
    stopAudio();
    status_.state = PreviewPlayer::Paused;
    // The reader reads on from the pictures played, so a seek into the picture on show or a little
    // past it needs no key frame: what the owner does to name the paused picture costs nothing.
    readOn_ = !droppedSinceShown_;
}

void PreviewEngine::apply(const preview::Seek& c)
{
    bool wasPlaying = playing();
    if (!wasPlaying && readOnTo(c.ms, c.passing)) return;
    if (wasPlaying) stopAudio();
    seekTo(c.ms, c.passing || wasPlaying);
    if (wasPlaying) startClock(status_.position.load());
}

void PreviewEngine::apply(const preview::SetAudioStream& c)
{
    if (!source_ || c.track < 0 || c.track >= source_->audioTrackCount() || FAILED(source_->selectAudioTrack(c.track)))
        return;
    hasAudio_ = true;
    if (!playing()) {
        seekTo(status_.position.load());
        return;
    }
    double at = clockNow();
    stopAudio();
    readOn_ = false;
    source_->seek(at);
    videoEnded_ = false;
    pending_.reset();
    readNext();
    startClock(at);
}

void PreviewEngine::apply(const preview::Resize& c)
{
    width_ = std::max(1, c.width);
    height_ = std::max(1, c.height);
    if (!playing() && current_) show(current_.get(), status_.position.load());
}

double PreviewEngine::idleMs() { return pending_ ? std::clamp(pendingMs_ - clockNow(), 0.0, kMaxIdle) : kMaxIdle; }

void PreviewEngine::step()
{
    double now = clockNow();
    feedAudio(now);
    if (!pending_ && !readNext()) {
        // Played to the end: the last picture stays, and the owner hears of it once.
        bool soundLeft = audioOn_ && !audioEnded_ && audio_->QueuedMs() > 0.0;
        if (soundLeft) return;
        stopAudio();
        status_.position = std::max(status_.position.load(), status_.duration.load());
        status_.state = PreviewPlayer::Paused;
        if (outputs_.playStopped) outputs_.playStopped();
        return;
    }
    if (pendingMs_ > now) {
        if (holdingPicture()) status_.position = std::min(heldTime(now), status_.duration.load());
        return;
    }
    if (now - pendingMs_ > kDropLateness) {
        ++status_.dropped;
        droppedSinceShown_ = true;
    } else {
        current_ = pending_;
        shownMs_ = pendingMs_;
        droppedSinceShown_ = false;
        show(current_.get(), pendingMs_);
    }
    status_.position = pendingMs_;
    pending_.reset();
}

}  // namespace qorvel::media
