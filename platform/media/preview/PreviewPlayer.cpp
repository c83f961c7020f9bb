#include "platform/media/preview/PreviewPlayer.h"

#include "platform/com/ComPtr.h"
#include "platform/media/formats/CQorvelAudioData.h"
#include "platform/media/dvd/DvdSource.h"
#include "platform/media/read/FileReader.h"
#include "platform/media/formats/FrameScaler.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/preview/PreviewAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qorvel::media {

namespace {
using Clock = std::chrono::steady_clock;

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
}  // namespace

// Everything the player's thread alone touches.
struct PreviewPlayer::Engine {
    std::unique_ptr<VideoSource> source;
    bool hasVideo = false;
    bool hasAudio = false;
    double frameMs = 40.0;

    int width = 0;
    int height = 0;
    SwsContextPtr sws;
    std::vector<uint8_t> pixels;

    // The picture on show (kept for a resize while paused) and the one to show next.
    com::ComPtr<IUnknown> current;
    com::ComPtr<IUnknown> pending;
    double pendingMs = 0.0;
    bool videoEnded = false;

    // Playback clock: the audio device's played time when it leads, else the steady clock.
    bool audioOn = false;
    bool audioEnded = false;
    double audioBase = 0.0;
    double written = 0.0;
    double steadyBase = 0.0;
    Clock::time_point steadyStart;
    double lastPlayed = -1.0;
    Clock::time_point lastPlayedChange;
};

PreviewPlayer::PreviewPlayer(std::shared_ptr<PreviewAudioOutput> audio, TimeSource time)
    : audio_(std::move(audio)), time_(time ? std::move(time) : [] { return Clock::now(); })
{
    thread_ = std::thread([this] { run(); });
}

PreviewPlayer::~PreviewPlayer()
{
    push(Command{Command::Quit});
    if (thread_.joinable()) thread_.join();
}

void PreviewPlayer::SetPictureSink(PictureSink sink)
{
    std::lock_guard lock(mutex_);
    pictureSink_ = std::move(sink);
}

void PreviewPlayer::SetPlayStopSink(Notify sink)
{
    std::lock_guard lock(mutex_);
    playStopSink_ = std::move(sink);
}

uint64_t PreviewPlayer::push(Command command)
{
    std::lock_guard lock(mutex_);
    if (command.kind == Command::Seek && !queue_.empty() && queue_.back().kind == Command::Seek) {
        queue_.back().ms = command.ms;
        return queue_.back().ticket;
    }
    command.ticket = nextTicket_++;
    queue_.push_back(std::move(command));
    wake_.notify_all();
    return queue_.back().ticket;
}

uint64_t PreviewPlayer::Open(const std::string& path, int videoTrack, int audioTrack, int width, int height,
                             double knownDuration)
{
    Command c{Command::Open};
    c.ms = knownDuration;
    c.path = path;
    c.a = videoTrack;
    c.b = audioTrack;
    c.c = width;
    c.d = height;
    return push(std::move(c));
}

uint64_t PreviewPlayer::Close() { return push(Command{Command::Close}); }
uint64_t PreviewPlayer::Play() { return push(Command{Command::Play}); }
uint64_t PreviewPlayer::Pause() { return push(Command{Command::Pause}); }

uint64_t PreviewPlayer::Seek(double ms)
{
    Command c{Command::Seek};
    c.ms = ms;
    return push(std::move(c));
}

uint64_t PreviewPlayer::SetAudioStream(int track)
{
    Command c{Command::AudioStream};
    c.a = track;
    return push(std::move(c));
}

uint64_t PreviewPlayer::Resize(int width, int height)
{
    Command c{Command::Resize};
    c.a = width;
    c.b = height;
    return push(std::move(c));
}

bool PreviewPlayer::Wait(uint64_t ticket, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, limit, [&] { return doneTicket_ >= ticket; });
}

void PreviewPlayer::finished(uint64_t ticket)
{
    std::lock_guard lock(mutex_);
    doneTicket_ = std::max(doneTicket_, ticket);
    done_.notify_all();
}

PreviewPlayer::Stats PreviewPlayer::GetStats() const { return {shown_.load(), dropped_.load()}; }

void PreviewPlayer::run()
{
    Engine e;

    auto show = [&](IUnknown* frameUnknown, double ms) {
        com::ComPtr<IQorvelUncompressedVideoFrame> frame;
        if (!frameUnknown || FAILED(frameUnknown->QueryInterface(IQorvelUncompressedVideoFrame::iid,
                                                                 reinterpret_cast<void**>(frame.put()))))
            return;
        PictureView view;
        if (FAILED(FrameScaler::describe(frame.get(), view)) || e.width <= 0 || e.height <= 0) return;
        const size_t stride = size_t(e.width) * 4;
        e.pixels.assign(stride * size_t(e.height), 0);
        // The picture keeps its proportions inside the requested size, on black.
        double aspect = view.aspectX > 0 && view.aspectY > 0 ? double(view.aspectX) / view.aspectY
                                                             : double(view.width) / std::max(1, view.height);
        int w = e.width;
        int h = int(std::lround(w / aspect));
        if (h > e.height) {
            h = e.height;
            w = std::max(1, int(std::lround(h * aspect)));
        }
        h = std::max(1, h);
        int x = (e.width - w) / 2;
        int y = (e.height - h) / 2;
        e.sws.reset(sws_getCachedContext(e.sws.release(), view.width, view.height, view.format, w, h, AV_PIX_FMT_BGRA,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!e.sws) return;
        uint8_t* dst[4] = {e.pixels.data() + size_t(y) * stride + size_t(x) * 4, nullptr, nullptr, nullptr};
        int dstStride[4] = {int(stride), 0, 0, 0};
        sws_scale(e.sws.get(), view.data, view.linesize, 0, view.height, dst, dstStride);
        Picture picture{e.pixels.data(), e.width, e.height, int(stride), ms};
        PictureSink sink;
        {
            std::lock_guard lock(mutex_);
            sink = pictureSink_;
        }
        if (sink) sink(picture);
        ++shown_;
    };

    auto frameTime = [](IUnknown* frameUnknown) {
        double ms = 0.0;
        com::ComPtr<IQorvelUncompressedVideoFrame> frame;
        if (frameUnknown && SUCCEEDED(frameUnknown->QueryInterface(IQorvelUncompressedVideoFrame::iid,
                                                                   reinterpret_cast<void**>(frame.put()))))
            frame->get_TimeStamp(&ms);
        return ms;
    };

    // Reads the next picture into `pending`; false at the end of the video.
    auto readNext = [&]() {
        if (!e.hasVideo || e.videoEnded) return false;
        com::ComPtr<IUnknown> frame;
        if (FAILED(e.source->readVideo(frame.put())) || !frame) {
            e.videoEnded = true;
            return false;
        }
        e.pending = frame;
        e.pendingMs = frameTime(frame.get());
        return true;
    };

    auto stopAudio = [&]() {
        if (e.audioOn && audio_) audio_->Stop();
        e.audioOn = false;
        audioLeads_ = false;
    };

    auto steadyNow = [&]() {
        return e.steadyBase + std::chrono::duration<double, std::milli>(time_() - e.steadyStart).count();
    };
    auto clockNow = [&]() {
        if (!e.audioOn || e.audioEnded) return steadyNow();
        const double played = audio_->PlayedMs();
        const auto now = time_();
        if (played != e.lastPlayed) {
            e.lastPlayed = played;
            e.lastPlayedChange = now;
        } else if (std::chrono::duration<double, std::milli>(now - e.lastPlayedChange).count() > kAudioStall) {
            e.steadyBase = e.audioBase + played;
            e.steadyStart = now;
            e.audioEnded = true;
            audio_->Stop();
            e.audioOn = false;
            audioLeads_ = false;
            return e.steadyBase;
        }
        return e.audioBase + played;
    };

    // Starts the clock at `ms`, with the sound from there when there is some.
    auto startClock = [&](double ms) {
        e.steadyBase = ms;
        e.steadyStart = time_();
        e.audioBase = ms;
        e.written = 0.0;
        e.audioEnded = !e.hasAudio;
        e.lastPlayed = -1.0;
        e.lastPlayedChange = time_();
        stopAudio();
        if (e.hasAudio && audio_ && audio_->Start(kAudioRate, kAudioChannels)) e.audioOn = true;
        audioLeads_ = e.audioOn;
    };

    auto feedAudio = [&](double clock) {
        // After the last picture only what is queued plays out.
        if (!e.audioOn || e.audioEnded || e.videoEnded) return;
        while (e.audioBase + e.written < clock + kAudioAhead) {
            com::ComPtr<IUnknown> block;
            if (FAILED(e.source->readAudio(kAudioBlock, block.put())) || !block) {
                // The sound ran out first: the steady clock carries on from where it stood.
                e.steadyBase = clockNow();
                e.steadyStart = time_();
                e.audioEnded = true;
                audioLeads_ = false;
                return;
            }
            com::ComPtr<IQorvelAudioData> data;
            if (FAILED(block->QueryInterface(IQorvelAudioData::iid, reinterpret_cast<void**>(data.put())))) continue;
            auto* samples = static_cast<CQorvelAudioData*>(data.get());
            audio_->Write(samples->samples(), size_t(samples->sampleCount()) * size_t(samples->channels()));
            e.written += 1000.0 * samples->sampleCount() / std::max(1, samples->sampleRate());
        }
    };

    // Positions the source and shows the picture there.
    auto seekTo = [&](double ms) {
        if (!e.source) return;
        if (!std::isfinite(ms)) ms = 0.0;
        ms = std::clamp(ms, 0.0, std::max(0.0, duration_.load()));
        e.videoEnded = false;
        e.pending.reset();
        if (FAILED(e.source->seek(ms))) return;
        position_ = ms;
        bool found = readNext();
        if (!found && ms > e.frameMs) {
            // Nothing at or after the very end: show the last picture instead.
            e.videoEnded = false;
            if (SUCCEEDED(e.source->seek(ms - e.frameMs))) found = readNext();
        }
        if (found) {
            e.current = e.pending;
            position_ = e.pendingMs;
            show(e.current.get(), e.pendingMs);
            e.pending.reset();
        }
    };

    auto closeSource = [&]() {
        stopAudio();
        e.source.reset();
        e.current.reset();
        e.pending.reset();
        e.hasVideo = e.hasAudio = false;
        duration_ = 0.0;
        position_ = 0.0;
        videoWidth_ = videoHeight_ = 0;
        seekable_ = false;
        state_ = Idle;
    };

    auto open = [&](const Command& c) {
        closeSource();
        std::unique_ptr<VideoSource> source;
        HRESULT hr = S_OK;
        auto noProgress = [](int) { return true; };
        if (isDvdPath(c.path)) {
            source = makeDvdSource();
            hr = source ? source->open(c.path, noProgress) : MEDIA_E_UNSUPPORTED;
        } else {
            // With the length known, the reader need not decode the stream ends to find it.
            auto file = std::make_unique<FileReader>();
            InputSpec spec;
            spec.url = c.path;
            spec.statedEnds = c.ms > 0.0;
            hr = file->openInput(spec, noProgress);
            source = std::move(file);
        }
        if (SUCCEEDED(hr) && c.a >= 0 && c.a < source->videoTrackCount()) hr = source->selectVideoTrack(c.a);
        if (SUCCEEDED(hr) && c.b >= -1 && c.b < source->audioTrackCount()) hr = source->selectAudioTrack(c.b);
        if (SUCCEEDED(hr) && source->videoTrack() < 0) hr = MEDIA_E_NO_STREAMS;
        if (FAILED(hr)) {
            openResult_ = hr;
            return;
        }
        source->setReadingFormats(ReadingFormats{true, 0, 0, kAudioRate, kAudioChannels});
        e.source = std::move(source);
        e.hasVideo = true;
        e.hasAudio = e.source->audioTrack() >= 0;
        e.width = std::max(1, c.c);
        e.height = std::max(1, c.d);
        duration_ = c.ms > 0.0 ? c.ms : e.source->videoDuration();
        seekable_ = e.source->seekable();
        e.frameMs = 40.0;
        e.videoEnded = false;
        if (readNext()) {
            com::ComPtr<IQorvelUncompressedVideoFrame> frame;
            if (SUCCEEDED(e.pending->QueryInterface(IQorvelUncompressedVideoFrame::iid,
                                                    reinterpret_cast<void**>(frame.put())))) {
                int32_t w = 0, h = 0;
                double d = 0.0;
                frame->get_Width(&w);
                frame->get_Height(&h);
                frame->get_Duration(&d);
                videoWidth_ = w;
                videoHeight_ = h;
                if (d > 0) e.frameMs = d;
            }
            e.current = e.pending;
            position_ = e.pendingMs;
            show(e.current.get(), e.pendingMs);
            e.pending.reset();
        }
        openResult_ = S_OK;
        state_ = Paused;
    };

    auto pause = [&]() {
        if (state_ != Playing) return;
        position_ = std::min(position_.load(), duration_.load());
        stopAudio();
        state_ = Paused;
    };

    auto play = [&]() {
        if (!e.source || state_ == Playing) return;
        // At the end, playing again starts from the beginning.
        if (e.videoEnded) seekTo(0.0);
        double from = position_.load();
        // Sound is read from the picture's time on, so both start together.
        if (e.hasAudio) {
            e.source->seek(from);
            e.pending.reset();
            if (e.current) readNext();  // the picture on show comes again first
        }
        startClock(from);
        state_ = Playing;
    };

    auto handle = [&](Command& c) {
        switch (c.kind) {
            case Command::Open: open(c); break;
            case Command::Close: closeSource(); break;
            case Command::Play: play(); break;
            case Command::Pause: pause(); break;
            case Command::Seek: {
                bool playing = state_ == Playing;
                if (playing) stopAudio();
                seekTo(c.ms);
                if (playing) startClock(position_.load());
                break;
            }
            case Command::AudioStream:
                if (e.source && c.a >= 0 && c.a < e.source->audioTrackCount() &&
                    SUCCEEDED(e.source->selectAudioTrack(c.a))) {
                    e.hasAudio = true;
                    bool playing = state_ == Playing;
                    double at = playing ? clockNow() : position_.load();
                    if (playing) {
                        stopAudio();
                        e.source->seek(at);
                        e.videoEnded = false;
                        e.pending.reset();
                        readNext();
                        startClock(at);
                    } else {
                        seekTo(at);
                    }
                }
                break;
            case Command::Resize:
                e.width = std::max(1, c.a);
                e.height = std::max(1, c.b);
                if (state_ != Playing && e.current) show(e.current.get(), position_.load());
                break;
            case Command::Quit: break;
        }
    };

    for (;;) {
        Command command{Command::Quit};
        bool have = false;
        {
            std::unique_lock lock(mutex_);
            if (queue_.empty()) {
                if (state_ == Playing) {
                    double wait = 10.0;
                    if (e.pending) wait = std::clamp(e.pendingMs - clockNow(), 0.0, 10.0);
                    if (wait > 0.0) wake_.wait_for(lock, std::chrono::duration<double, std::milli>(wait));
                } else {
                    wake_.wait(lock, [&] { return !queue_.empty(); });
                }
            }
            if (!queue_.empty()) {
                command = std::move(queue_.front());
                queue_.pop_front();
                have = true;
            }
        }
        if (have) {
            if (command.kind == Command::Quit) {
                closeSource();
                finished(command.ticket);
                return;
            }
            handle(command);
            finished(command.ticket);
            continue;
        }
        if (state_ != Playing) continue;

        double now = clockNow();
        feedAudio(now);
        if (!e.pending && !readNext()) {
            // Played to the end: the last picture stays, and the owner hears of it once.
            bool soundLeft = e.audioOn && !e.audioEnded && audio_->QueuedMs() > 0.0;
            if (soundLeft) continue;
            stopAudio();
            position_ = std::max(position_.load(), duration_.load());
            state_ = Paused;
            Notify sink;
            {
                std::lock_guard lock(mutex_);
                sink = playStopSink_;
            }
            if (sink) sink();
            continue;
        }
        if (e.pendingMs > now) continue;
        if (now - e.pendingMs > kDropLateness) {
            ++dropped_;
        } else {
            e.current = e.pending;
            show(e.current.get(), e.pendingMs);
        }
        position_ = e.pendingMs;
        e.pending.reset();
    }
}

}  // namespace qorvel::media
