/*
 * Wraps a VideoPlayerWidget in a black panel with a black image view behind it, and turns the
 * player's queued commands into calls that wait until it settles. OpenSource counts a source as
 * opened only once the player reports paused within the wait limit, and it remembers the path and
 * track numbers. Play, Seek and GetDuration first compare the source's current tracks with those
 * remembered: they reopen on a video change or switch the audio stream. PanelResize places player
 * and image view from the size mode and the video size.
 */
#include "wizard/preview/CVFPlayerWP.h"

#include "wizard/preview/PreviewRules.h"
#include "wizard/preview/VideoPlayerWidget.h"

#include <QPalette>

#include <thread>

namespace {
// State codes compared with the player's GetState.
constexpr int kPaused = 2;
constexpr int kIdle = 0;
}  // namespace

CVFPlayerWP::CVFPlayerWP(QWidget* owner) : QWidget(owner)
{
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    FPlayer = new VideoPlayerWidget(this);
    FPlayer->setFocusPolicy(Qt::NoFocus);
    FImageView = new QWidget(this);
    FImageView->setAutoFillBackground(true);
    FImageView->setPalette(black);
    FImageView->lower();
    // Forwarding through onPlayStop_ lets SetOnPlayStop set or replace the handler later; an empty
    // handler is skipped.
    FPlayer->OnPlayStop = [this](QObject* sender) {
        if (onPlayStop_) onPlayStop_(sender);
    };
    FSizeMode = 1;
}

CVFPlayerWP::~CVFPlayerWP()
{
    // The callback is detached before the player is deleted, so a stop during teardown never
    // reaches this object.
    if (FPlayer) FPlayer->OnPlayStop = nullptr;
    onPlayStop_ = nullptr;
    delete FPlayer;
    FPlayer = nullptr;
    delete FImageView;
    FImageView = nullptr;
    FSource.reset();
}

// Returns false when the queue does not empty within kWaitLimit.
bool CVFPlayerWP::waitForCommands() { return FPlayer->WaitIdleQueue(kWaitLimit); }

bool CVFPlayerWP::waitForState(int state)
{
    // The player answers each command in order: once the newest is done, its state is final.
    if (!waitForCommands()) return false;
    return FPlayer->GetState() == state;
}

void CVFPlayerWP::OpenSource(IUnknown* source, const std::string& path)
{
    FOpened = false;
    if (!FPlayer) return;
    FSource.reset();
    // FSource holds the IVideoFile3 view of the source, or stays null if it has none; track
    // following and DisableTransform depend on it.
    if (source) source->QueryInterface(IVideoFile3::iid, reinterpret_cast<void**>(FSource.put()));
    if (!FPlayer->SetVideoFileTemplate(source, path)) return;
    // A source that does not reach the paused state in time is not opened: the player is closed
    // again so it cannot turn up later behind the caller's back.
    if (!waitForState(kPaused)) {
        FPlayer->CloseFile();
        return;
    }
    FOpened = true;
    openedPath_ = path;
    // -1 marks a track the source does not report.
    openedVideoTrack_ = openedAudioTrack_ = -1;
    if (FSource) {
        FSource->get_videoTrackNumber(&openedVideoTrack_);
        FSource->get_audioTrackNumber(&openedAudioTrack_);
    }
    FVideoWidth = FPlayer->GetVideoWidth();
    FVideoHeight = FPlayer->GetVideoHeight();
    // FSizeMode is negated first so that SetSizeMode sees a change and lays out again for the new
    // video size. For example, mode 1 becomes -1, and SetSizeMode(1) then proceeds.
    int16_t mode = FSizeMode;
    FSizeMode = int16_t(-mode);
    SetSizeMode(mode);
    FAtStart = true;
}

void CVFPlayerWP::CloseSource()
{
    clearFlags();
    if (!FPlayer) return;
    // The close is only sent and waited for when a source was opened.
    if (FOpened) {
        FPlayer->CloseFile();
        waitForCommands();
    }
    FOpened = false;
}

void CVFPlayerWP::followSourceTracks()
{
    if (!FPlayer || !FOpened || !FSource) return;
    int32_t video = -1;
    int32_t audio = -1;
    if (FAILED(FSource->get_videoTrackNumber(&video)) || FAILED(FSource->get_audioTrackNumber(&audio))) return;
    // A new video track reopens the source at the same path. FSource and the path are copied
    // first, because OpenSource resets FSource and overwrites openedPath_.
    if (video != openedVideoTrack_) {
        com::ComPtr<IVideoFile3> source = FSource;
        OpenSource(source.get(), std::string(openedPath_));
        return;
    }
    // A new audio track switches the stream in place; negative numbers are ignored.
    if (audio != openedAudioTrack_ && audio >= 0) {
        openedAudioTrack_ = audio;
        FPlayer->SetAudioStreamCurrent(audio);
    }
}

void CVFPlayerWP::Play()
{
    clearFlags();
    if (!FPlayer) return;
    followSourceTracks();
    if (FOpened) {
        FPlayer->Play();
        FPlaying = true;
    }
    // The image view goes behind the player even when nothing is open.
    FImageView->lower();
}

void CVFPlayerWP::Pause()
{
    clearFlags();
    if (!FPlayer || !FOpened) return;
    FPlayer->Pause();
    // FPaused is set even if the wait times out.
    waitForState(kPaused);
    FPaused = true;
}

void CVFPlayerWP::Stop()
{
    clearFlags();
    if (!FPlayer || !FOpened) return;
    // Rewinds to 0. A player found idle is played and paused to reach the paused state again, then
    // rewound, so Stop leaves a paused player at the start.
    FPlayer->Pause();
    waitForCommands();
    FPlayer->Seek(0);
    if (FPlayer->GetState() == kIdle) {
        FPlayer->Play();
        FPlayer->Pause();
        waitForState(kPaused);
        FPlayer->Seek(0);
    }
    waitForCommands();
    FAtStart = true;
}

void CVFPlayerWP::Seek(double position, bool passing)
{
    if (!FPlayer) return;
    followSourceTracks();
    FPlayer->Seek(position, passing);
}

double CVFPlayerWP::GetPosition() const { return FPlayer ? FPlayer->GetPosition() : 0.0; }
double CVFPlayerWP::GetDuration()
{
    if (!FPlayer) return 0.0;
    followSourceTracks();
    return FPlayer->GetDuration();
}

void CVFPlayerWP::SetSizeMode(int16_t mode)
{
    if (mode == FSizeMode) return;
    FSizeMode = mode;
    PanelResize();
}

void CVFPlayerWP::PanelResize()
{
    if (!FPlayer) return;
    // Geometry for both widgets comes from preview::LayOutPanel, based on the panel size, size
    // mode and video size.
    auto layout = preview::LayOutPanel(FSizeMode, width(), height(), FVideoWidth, FVideoHeight);
    FPlayer->setGeometry(layout.player.x, layout.player.y, layout.player.width, layout.player.height);
    FImageView->setGeometry(layout.image.x, layout.image.y, layout.image.width, layout.image.height);
    FPlayer->show();
    FPlayer->raise();
    // While playing, the image view is kept behind the player.
    if (FPlaying) FImageView->lower();
}

void CVFPlayerWP::resizeEvent(QResizeEvent*) { PanelResize(); }

void CVFPlayerWP::SetOnPlayStop(PlayStopHandler handler) { onPlayStop_ = std::move(handler); }

void CVFPlayerWP::SetAudioStream(int index)
{
    if (!FPlayer || index < 0) return;
    openedAudioTrack_ = index;
    FPlayer->SetAudioStreamCurrent(index);
}

void CVFPlayerWP::DisableTransform()
{
    // Without an IVideoFile3 source this does nothing.
    if (FSource) FSource->set_TransformEnable(VARIANT_FALSE);
}
