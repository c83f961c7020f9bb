#pragma once

#include "platform/com/HResult.h"
#include "platform/media/preview/PreviewCommands.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qorvel::media {

class PreviewAudioOutput;
class VideoSource;

// The preview's player engine. It opens a reader of its own on the source the caller names
// (FFmpeg contexts are never shared between threads), decodes on its own thread, scales each
// picture straight to the size it is given, and plays the sound through an audio output when
// there is one. Commands are queued and answered at once; Wait() bounds the caller's patience.
// The work on the player's thread is PreviewEngine's.
//
// States: 0 idle (nothing open), 1 playing, 2 paused with the current picture shown.
class PreviewPlayer {
public:
    enum State : int { Idle = 0, Playing = 1, Paused = 2 };

    // A picture of the requested size in 32-bit BGRA (QImage's RGB32 on little-endian
    // machines); valid only during the call.
    struct Picture {
        const uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;
        double ms = 0.0;
    };
    using PictureSink = std::function<void(const Picture&)>;
    using Notify = std::function<void()>;

    struct Stats {
        int shown = 0;
        int dropped = 0;
    };

    // Where the player reads the time; the steady clock unless a test steps it.
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    // `audio` may be null: the steady clock then paces playback.
    explicit PreviewPlayer(std::shared_ptr<PreviewAudioOutput> audio = nullptr, TimeSource time = {});
    ~PreviewPlayer();
    PreviewPlayer(const PreviewPlayer&) = delete;
    PreviewPlayer& operator=(const PreviewPlayer&) = delete;

    // Called on the player's thread. Set them before the first Open.
    void SetPictureSink(PictureSink sink);
    // Raised once each time playback runs to the end of the source.
    void SetPlayStopSink(Notify sink);
    // Takes the reader each Open makes and answers the one the player reads through: a test's
    // reader that decodes slowly on purpose, say. Set it before the Open it is for.
    using SourceWrapper = std::function<std::unique_ptr<VideoSource>(std::unique_ptr<VideoSource>)>;
    void SetSourceWrapper(SourceWrapper wrapper);
    // Where the sound goes from the next Open on, in place of the output given at construction:
    // a test's device that holds its sound as long as a real one does, say. Null plays none.
    void SetAudioOutput(std::shared_ptr<PreviewAudioOutput> audio);

    // Each command returns a ticket that Wait() takes.
    // `knownDuration` (ms) is the length the caller's own reader found for the track; 0 lets
    // the player find it, which takes longer.
    uint64_t Open(const std::string& path, int videoTrack, int audioTrack, int width, int height,
                  double knownDuration = 0.0);
    uint64_t Close();
    uint64_t Play();
    uint64_t Pause();
    // A seek still waiting in the queue is replaced by a newer one, so dragging only ever
    // decodes the newest position. A seek whose picture is ready once a newer seek waits shows
    // nothing, so whatever order the seeks come in, the picture left on screen is the newest
    // seek's and no older place shows after it was asked for; `passing` seeks (a drag) show
    // theirs all the same, so the picture follows the hand.
    uint64_t Seek(double ms, bool passing = false);
    uint64_t SetAudioStream(int track);
    uint64_t Resize(int width, int height);

    // Waits, without pumping any event loop, until the command is done; false after `limit`.
    bool Wait(uint64_t ticket, std::chrono::milliseconds limit);

    int GetState() const { return status_.state.load(); }
    // The result of the last Open; S_OK before any.
    HRESULT OpenResult() const { return status_.openResult.load(); }
    double Position() const { return status_.position.load(); }
    double Duration() const { return status_.duration.load(); }
    int VideoWidth() const { return status_.videoWidth.load(); }
    int VideoHeight() const { return status_.videoHeight.load(); }
    bool Seekable() const { return status_.seekable.load(); }
    // Whether the audio device paces playback at the moment.
    bool AudioClockLeads() const { return status_.audioLeads.load(); }
    Stats GetStats() const;

    // What the player's thread publishes for the members above.
    struct Status {
        std::atomic<int> state{Idle};
        std::atomic<HRESULT> openResult{S_OK};
        std::atomic<double> position{0.0};
        std::atomic<double> duration{0.0};
        std::atomic<int> videoWidth{0};
        std::atomic<int> videoHeight{0};
        std::atomic<bool> seekable{false};
        std::atomic<bool> audioLeads{false};
        std::atomic<int> shown{0};
        std::atomic<int> dropped{0};
    };

private:
    struct Queued {
        uint64_t ticket = 0;
        preview::Command command;
    };

    uint64_t push(preview::Command command);
    bool seekWaiting();
    void run();
    void finished(uint64_t ticket);

    std::shared_ptr<PreviewAudioOutput> audio_;
    TimeSource time_;
    PictureSink pictureSink_;
    Notify playStopSink_;
    SourceWrapper sourceWrapper_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Queued> queue_;
    uint64_t nextTicket_ = 1;
    uint64_t doneTicket_ = 0;

    Status status_;

    std::thread thread_;
};

}  // namespace qorvel::media
