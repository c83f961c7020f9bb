#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/preview/PreviewCommands.h"
#include "platform/media/preview/PreviewPlayer.h"
#include "platform/media/read/VideoSource.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace qorvel::media {

// The preview player's work on its thread: the source it reads, the picture on show and the
// next one, and the playback clock (the audio device's played time while it leads, else the
// steady clock). It carries out one command at a time and, while playing, one step between
// commands; what callers may see it publishes in the player's Status.
class PreviewEngine {
public:
    struct Outputs {
        std::function<void(const PreviewPlayer::Picture&)> picture;
        // Playback ran to the end of the source.
        std::function<void()> playStopped;
        // Whether a newer seek waits for the thread.
        std::function<bool()> seekWaiting;
        // Takes each reader opened and answers the one to read through.
        std::function<std::unique_ptr<VideoSource>(std::unique_ptr<VideoSource>)> wrapSource;
        // Where each source opened plays its sound; null: nowhere, the steady clock paces.
        std::function<std::shared_ptr<PreviewAudioOutput>()> audio;
    };

    PreviewEngine(PreviewPlayer::Status& status, PreviewPlayer::TimeSource time, Outputs outputs);
    ~PreviewEngine();
    PreviewEngine(const PreviewEngine&) = delete;
    PreviewEngine& operator=(const PreviewEngine&) = delete;

    void handle(const preview::Command& command);

    bool playing() const { return status_.state == PreviewPlayer::Playing; }
    // While playing: how long the thread may wait for a command before the next step (ms).
    double idleMs();
    // While playing: feeds the sound, and shows or drops the next picture when its time came.
    void step();

private:
    using Clock = std::chrono::steady_clock;

    void apply(const preview::Open& c);
    void apply(const preview::Close&) { closeSource(); }
    void apply(const preview::Play&);
    void apply(const preview::Pause&);
    void apply(const preview::Seek& c);
    void apply(const preview::SetAudioStream& c);
    void apply(const preview::Resize& c);
    void apply(const preview::Quit&) { closeSource(); }

    void show(IUnknown* frame, double ms);
    // Reads the next picture into `pending_`; false at the end of the video.
    bool readNext();
    // Shows the pending picture as the current one.
    void showPending();
    // The picture on show stands for a stretch without pictures, up to the pending one: while it
    // shows, the time is the clock's, as the sound goes on.
    bool holdingPicture() const;
    // The time at `clock` while a picture is held: within it, short of the next picture.
    double heldTime(double clock) const;
    // `passing`: the picture shows even when a newer seek waits by the time it is decoded.
    void seekTo(double ms, bool passing = true);
    // A paused seek a little ahead of the pictures read last: the reader reads on to it picture
    // by picture instead of going back to a key frame, and stops as soon as a newer seek waits
    // (unless `passing`). False when the seek needs the reader positioned.
    bool readOnTo(double ms, bool passing);
    void closeSource();

    void stopAudio();
    double steadyNow() const;
    double clockNow();
    // Starts the clock at `ms`, with the sound from there when there is some.
    void startClock(double ms);
    void feedAudio(double clock);

    PreviewPlayer::Status& status_;
    std::shared_ptr<PreviewAudioOutput> audio_;
    PreviewPlayer::TimeSource time_;
    Outputs outputs_;

    std::unique_ptr<VideoSource> source_;
    bool hasVideo_ = false;
    bool hasAudio_ = false;
    double frameMs_ = 40.0;

    int width_ = 0;
    int height_ = 0;
    SwsContextPtr sws_;
    FramePtr scratch_;
    std::vector<uint8_t> pixels_;

    // The picture on show (kept for a resize while paused) and the one to show next.
    com::ComPtr<IUnknown> current_;
    com::ComPtr<IUnknown> pending_;
    double pendingMs_ = 0.0;
    bool videoEnded_ = false;
    // The time the picture on show is stamped with, and whether the reader's next picture is the
    // one after the last picture read (`lastReadMs_`, held as current_ or, read on, pending_).
    double shownMs_ = 0.0;
    bool readOn_ = false;
    double lastReadMs_ = 0.0;
    // While playing: pictures were dropped since the one on show, so the position has passed it
    // and the pictures read follow another one.
    bool droppedSinceShown_ = false;

    bool audioOn_ = false;
    bool audioEnded_ = false;
    double audioBase_ = 0.0;
    double written_ = 0.0;
    double steadyBase_ = 0.0;
    Clock::time_point steadyStart_;
    double lastPlayed_ = -1.0;
    Clock::time_point lastPlayedChange_;
};

}  // namespace qorvel::media
