#pragma once

#include "platform/com/Unknown.h"

#include <QImage>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qorvel::media {
class PreviewPlayer;
}
class PreviewAudioSink;

// The player control of the preview panel: shows the pictures of a PreviewPlayer at the
// widget's size and forwards the panel's commands. Commands return at once; the player's
// state tells when one has taken effect.
class VideoPlayerWidget final : public QWidget {
public:
    // Dispatch ids of the player's properties.
    enum Property { State = 10, Position = 170, Duration = 180, VideoWidth = 200, VideoHeight = 201 };

    explicit VideoPlayerWidget(QWidget* parent = nullptr);
    ~VideoPlayerWidget() override;

    // Opens its own reader on `path` at the source object's current video and audio track
    // (both read from `source`, an IVideoFile3); true when the open was handed on.
    bool SetVideoFileTemplate(IUnknown* source, const std::string& path);
    void Play();
    void Pause();
    void Seek(double ms, bool passing = false);
    void CloseFile();
    void SetAudioStreamCurrent(int track);

    // 0 idle, 1 playing, 2 paused and ready.
    int GetState() const;
    double GetPosition() const;
    double GetDuration() const;
    int GetVideoWidth() const;
    int GetVideoHeight() const;
    // Waits, without handling any events, for the newest command; false after `limit`.
    bool WaitIdleQueue(std::chrono::milliseconds limit);

    // Raised on the GUI thread when playback reaches the end.
    std::function<void(QObject* sender)> OnPlayStop;

    // The picture on show, for tests and screenshots.
    QImage CurrentPicture() const;
    qorvel::media::PreviewPlayer& Engine() { return *player_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<PreviewAudioSink> audio_;
    std::unique_ptr<qorvel::media::PreviewPlayer> player_;
    mutable std::mutex pictureMutex_;
    QImage picture_;
    uint64_t lastTicket_ = 0;
    // Cleared at destruction so pictures and stops still in flight are dropped.
    std::shared_ptr<bool> alive_;
};
