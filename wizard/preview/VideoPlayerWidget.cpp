/*
 * Puts a PreviewPlayer's pictures on screen and passes the panel's commands to it. Each command
 * stores the ticket the player returns, so WaitIdleQueue waits only for the newest one. The player
 * hands over pictures and the end of playback through two sinks set in the constructor. A picture
 * is copied into picture_ under pictureMutex_, and a queued call then repaints on the GUI thread.
 * The weak alive_ flag and a QPointer make callbacks that arrive after destruction do nothing.
 */
#include "wizard/preview/VideoPlayerWidget.h"

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/preview/PreviewPlayer.h"
#include "wizard/preview/PreviewAudioSink.h"

#include <QMetaObject>
#include <QPainter>
#include <QPointer>

using qorvel::media::PreviewPlayer;

VideoPlayerWidget::VideoPlayerWidget(QWidget* parent)
    : QWidget(parent), audio_(std::make_shared<PreviewAudioSink>()), alive_(std::make_shared<bool>(true))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The audio sink is handed on only when it found a device; otherwise the player gets nullptr.
    player_ = std::make_unique<PreviewPlayer>(audio_->HasDevice() ? audio_ : nullptr);
    QPointer<VideoPlayerWidget> self(this);
    std::weak_ptr<bool> alive = alive_;
    player_->SetPictureSink([this, self, alive](const PreviewPlayer::Picture& p) {
        // This QImage only wraps p.pixels, so copy() below makes a deep copy that the widget owns
        // once the sink returns.
        QImage image(p.pixels, p.width, p.height, p.stride, QImage::Format_RGB32);
        {
            std::lock_guard lock(pictureMutex_);
            picture_ = image.copy();
        }
        // The queued lambda checks self again, because the widget may be gone by the time the GUI
        // thread runs it.
        if (alive.lock())
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self) self->update();
                },
                Qt::QueuedConnection);
    });
    player_->SetPlayStopSink([self, alive] {
        if (!alive.lock()) return;
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self && self->OnPlayStop) self->OnPlayStop(self);
            },
            Qt::QueuedConnection);
    });
}

VideoPlayerWidget::~VideoPlayerWidget()
{
    // Reset before the player, so callbacks fired while the player shuts down find the weak flag
    // expired and post nothing.
    alive_.reset();
    // The engine's thread ends with it; nothing it posted can reach this widget any more.
    player_.reset();
}

bool VideoPlayerWidget::SetVideoFileTemplate(IUnknown* source, const std::string& path)
{
    if (!source || path.empty()) return false;
    com::ComPtr<IVideoFile3> file;
    if (FAILED(source->QueryInterface(IVideoFile3::iid, reinterpret_cast<void**>(file.put())))) return false;
    int32_t video = 0;
    int32_t audio = -1;
    // A negative video track or a failed read rejects the source; a failed audio read leaves -1.
    if (FAILED(file->get_videoTrackNumber(&video)) || video < 0) return false;
    file->get_audioTrackNumber(&audio);
    double duration = 0.0;
    if (FAILED(file->get_videoDuration(&duration))) duration = 0.0;
    // Each side is at least 1, so a widget not yet laid out (0×0) still opens at 1×1.
    lastTicket_ = player_->Open(path, video, audio, std::max(1, width()), std::max(1, height()), duration);
    return true;
}

// Each command overwrites lastTicket_, so WaitIdleQueue covers only the latest command.
void VideoPlayerWidget::Play() { lastTicket_ = player_->Play(); }
void VideoPlayerWidget::Pause() { lastTicket_ = player_->Pause(); }
void VideoPlayerWidget::Seek(double ms, bool passing) { lastTicket_ = player_->Seek(ms, passing); }

void VideoPlayerWidget::CloseFile()
{
    lastTicket_ = player_->Close();
    std::lock_guard lock(pictureMutex_);
    // An empty picture makes paintEvent fill the widget with black.
    picture_ = QImage();
    update();
}

void VideoPlayerWidget::SetAudioStreamCurrent(int track) { lastTicket_ = player_->SetAudioStream(track); }

int VideoPlayerWidget::GetState() const { return player_->GetState(); }
double VideoPlayerWidget::GetPosition() const { return player_->Position(); }
double VideoPlayerWidget::GetDuration() const { return player_->Duration(); }
int VideoPlayerWidget::GetVideoWidth() const { return player_->VideoWidth(); }
int VideoPlayerWidget::GetVideoHeight() const { return player_->VideoHeight(); }

bool VideoPlayerWidget::WaitIdleQueue(std::chrono::milliseconds limit) { return player_->Wait(lastTicket_, limit); }

QImage VideoPlayerWidget::CurrentPicture() const
{
    std::lock_guard lock(pictureMutex_);
    return picture_;
}

void VideoPlayerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QImage picture = CurrentPicture();
    // The picture is stretched to the whole widget rect; its aspect ratio is not kept.
    if (picture.isNull()) painter.fillRect(rect(), Qt::black);
    else painter.drawImage(rect(), picture);
}

void VideoPlayerWidget::resizeEvent(QResizeEvent*)
{
    // Zero sizes, for example while hidden or collapsed, are not passed to the player.
    if (width() > 0 && height() > 0) player_->Resize(width(), height());
}
