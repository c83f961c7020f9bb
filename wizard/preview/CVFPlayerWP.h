#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <string>

class VideoPlayerWidget;

// The preview panel of the source step: hosts the player control over a black image view and
// turns the player's queued commands into a small synchronous interface. Every wait on the
// player is bounded and handles no events meanwhile, so no timer or input handler can run
// inside a panel call.
class CVFPlayerWP final : public QWidget {
public:
    using PlayStopHandler = std::function<void(QObject* sender)>;
    // How long a call waits for the player at most.
    static constexpr std::chrono::milliseconds kWaitLimit{5000};

    explicit CVFPlayerWP(QWidget* owner);
    ~CVFPlayerWP() override;

    // Opens the player on the source object's path, at its current title and audio track;
    // FOpened tells whether the player reached its paused state in time.
    void OpenSource(IUnknown* source, const std::string& path);
    void CloseSource();
    void Play();
    void Pause();
    void Stop();
    // `passing`: see PreviewPlayer::Seek.
    void Seek(double position, bool passing = false);
    double GetPosition() const;
    // Follows a title chosen since the open first, so the length is the current title's.
    double GetDuration();
    void SetSizeMode(int16_t mode);
    void SetOnPlayStop(PlayStopHandler handler);
    void SetAudioStream(int index);
    void DisableTransform();

    // Outcome of the last playback command, and whether a source is loaded.
    bool FPlaying = false;
    bool FAtStart = false;
    bool FPaused = false;
    bool FOpened = false;

    VideoPlayerWidget* Player() const { return FPlayer; }
    QWidget* ImageView() const { return FImageView; }
    int16_t SizeMode() const { return FSizeMode; }
    int VideoWidth() const { return FVideoWidth; }
    int VideoHeight() const { return FVideoHeight; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearFlags() { FPlaying = FAtStart = FPaused = false; }
    // Waits for the player's state; false when it did not come within the limit.
    bool waitForState(int state);
    bool waitForCommands();
    void PanelResize();
    // The player reads with a reader of its own: a title or audio track chosen on the source
    // object since the open is taken over before the player is used again.
    void followSourceTracks();

    QWidget* FImageView = nullptr;
    VideoPlayerWidget* FPlayer = nullptr;
    com::ComPtr<IVideoFile3> FSource;
    int FVideoWidth = 0;
    int FVideoHeight = 0;
    int16_t FSizeMode = 1;
    PlayStopHandler onPlayStop_;
    std::string openedPath_;
    int32_t openedVideoTrack_ = -1;
    int32_t openedAudioTrack_ = -1;
};
