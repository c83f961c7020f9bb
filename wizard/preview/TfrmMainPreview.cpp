// The preview: player panel, playback, the trim bar, keys and drops, the play timer.
#include "wizard/TfrmMain.h"

#include "app/QorvelFiles.h"
#include "controls/TNCTMultyTrim.h"
#include "wizard/run/TCQorvelSimpleConverter.h"
#include "settings/TfrmSettingsH264.h"
#include "settings/TfrmXVIDConfigure.h"
#include "wizard/preview/CVFPlayerWP.h"
#include "wizard/preview/PreviewRules.h"
#include "wizard/ProgramForms.h"
#include "wizard/preview/TFrameShow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <cstdlib>
#include <utility>

using qorvel::controls::TQorvelTLSelChanging;

namespace {
// The trim bar's Tag while the user drags its cursor.
constexpr int kDraggingCursor = -255;

QString q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// ----- life of the preview objects -----

void TfrmMain::CreateFrameShowThread()
{
    if (!Preview.FFrameShowThread) Preview.FFrameShowThread = new TFrameShow(false);
}

void TfrmMain::EndFrameShowThread()
{
    // Owned and joined here: the thread never frees itself.
    delete Preview.FFrameShowThread;
    Preview.FFrameShowThread = nullptr;
}

void TfrmMain::SuspendFrameShowThread()
{
    if (Preview.FFrameShowThread) Preview.FFrameShowThread->Suspend();
}

void TfrmMain::ResumeFrameShowThread()
{
    if (Preview.FFrameShowThread) Preview.FFrameShowThread->Resume();
}

void TfrmMain::CreatePlayer()
{
    if (Preview.FPlayer) return;
    Preview.FPlayer = new CVFPlayerWP(ZEZPanel1);
    Preview.FPlayer->setObjectName(QStringLiteral("Preview.FPlayer"));
    Preview.FPlayer->SetOnPlayStop([this](QObject*) { OnPlayerPlayStop(); });
    Preview.FPlayer->setGeometry(8, 4, 256, 192);
    Preview.FPlayer->SetSizeMode(-1);
    Preview.FPlayer->show();
    if (!FShiftSides) FShiftSides = std::make_unique<preview::TrackedShiftSides>();
}

void TfrmMain::DestroyPlayer()
{
    if (!Preview.FPlayer) return;
    Preview.FPlayer->Stop();
    Preview.FPlayer->CloseSource();
    Preview.FPlayer->SetOnPlayStop({});
    delete Preview.FPlayer;
    Preview.FPlayer = nullptr;
}

void TfrmMain::PausePreview(bool)
{
    // A paused player keeps its picture on show.
    if (!Preview.FPlayer) return;
    const bool wasPlaying = Preview.FPlayer->FPlaying;
    Preview.FPlayer->Pause();
    if (wasPlaying) ShowPausedPicture();
}

// The play timer moved the cursor and the time up to a fifth of a second before the pause, and
// the player has shown pictures since: the user paused on the picture on show, or over a picture
// held where none follow it soon (the sound before the first) on the time the player paused at.
// The cursor goes to the first unit at or after that time (a unit cut short names the picture
// before), and the time and the picture to that unit's, as a seek there leaves them. The marks
// taken from the cursor then name the paused picture; the player reads on to the unit's time
// without decoding again, and the picture stays unless no unit falls inside it.
void TfrmMain::ShowPausedPicture()
{
    if (!Preview.FPlayer) return;
    slPlayFile->SetValue(
        preview::UnitAtOrAfter(Preview.FPlayer->GetPosition(), slPlayFile->MaxValue(), SourceDuration()));
    ShowFrameAt(GetCursorTime());
}

void TfrmMain::StopPreview()
{
    if (Preview.FPlayer) Preview.FPlayer->Stop();
}

// ----- time and units -----

double TfrmMain::SourceDuration()
{
    double duration = 0.0;
    if (!Source.FSource || FAILED(Source.FSource->get_videoDuration(&duration)) || !std::isfinite(duration)) return 0.0;
    return duration;
}

double TfrmMain::GetCursorTime()
{
    return preview::UnitsToTime(slPlayFile->Value(), slPlayFile->MaxValue(), SourceDuration());
}

double TfrmMain::TimeToSliderPos(int ms) { return preview::TimeToUnits(ms, slPlayFile->MaxValue(), SourceDuration()); }

void TfrmMain::ShowFrameAt(double ms, bool passing)
{
    if (!Preview.FPlayer) return;
    lblFilePlayTime->setText(q(preview::PositionText(ms)));
    if (Source.FSourceSeekable)
        Preview.FPlayer->Seek(preview::SeekTimeFor(ms, Preview.FPlayer->GetDuration(), Source.FSourceFrameRate),
                              passing);
}

void TfrmMain::UpdateSelectionHint()
{
    const auto* selection = slPlayFile->Selections().GetSelection(0);
    if (!selection) return;
    UpdateSelectionHint(selection->Begin(), selection->End());
}

void TfrmMain::UpdateSelectionHint(int begin, int end)
{
    slPlayFile->setToolTip(q(preview::SelectionHint(Texts[FIds203], Texts[FIds204], Texts[FIds205], begin, end,
                                                    slPlayFile->MaxValue(), SourceDuration())));
}

// ----- playback -----

void TfrmMain::TogglePlayPause()
{
    switch (Preview.FPlayState) {
        case PlayState::Stopped:
        case PlayState::Paused:
            Preview.FPlayState = PlayState::Playing;
            SetPlayButtonImage(1);
            if (Preview.FPlayer) Preview.FPlayer->Play();
            PlayTimer->start();
            btnPlay->setToolTip(q(Texts[FIds182]));
            EnableSourceControls(false);
            break;
        case PlayState::Playing:
            Preview.FPlayState = PlayState::Paused;
            SetPlayButtonImage(0);
            // Paused before the timer stops: a tick meanwhile finds the panel no longer playing.
            PausePreview(true);
            PlayTimer->stop();
            Preview.FPlayingSelection = false;
            btnPlay->setToolTip(q(Texts[FIds181]));
            EnableSourceControls(true);
            break;
        default: ShowMessage("Incorrect value playState", mtError, {mbOK}); break;
    }
}

void TfrmMain::btnPlayClick()
{
    if (QORVELUTILS::FileExists(Source.FSourcePath)) TogglePlayPause();
    else ShowMessage(Texts[FIds47], mtError, {mbOK});
}

void TfrmMain::StopPlayback()
{
    PlayTimer->stop();
    SuspendFrameShowThread();
    if (Preview.FPlayer && Preview.FPlayer->FPlaying) Preview.FPlayer->Stop();
    for (QToolButton* b : {btnPlay, btnBeginSelection, btnEndSelection, btnBeginSelectionToCursor,
                           btnEndSelectionToCursor, btnSelectAll, btnPlaySelection})
        b->setEnabled(true);
    ShowFrameAt(0);
    EnableSourceControls(true);
}

void TfrmMain::OnPlayerPlayStop()
{
    StopPlayback();
    slPlayFile->SetValue(0);
    Preview.FPlayState = PlayState::Paused;
    SetPlayButtonImage(0);
}

// ----- selection buttons -----

void TfrmMain::GoToSelectionBegin()
{
    const auto* selection = slPlayFile->Selections().GetSelection(0);
    if (!selection) return;
    slPlayFile->SetValue(selection->Begin());
    ShowFrameAt(GetCursorTime());
    if (Preview.FPlayState == PlayState::Playing) {
        if (Preview.FPlayer) Preview.FPlayer->Pause();
        Preview.FPlayState = PlayState::Paused;
        TogglePlayPause();
    }
}

void TfrmMain::GoToSelectionEnd()
{
    const auto* selection = slPlayFile->Selections().GetSelection(0);
    if (!selection) return;
    ShowSelectionEnd(selection->End());
}

void TfrmMain::ShowSelectionEnd(int end)
{
    // The cursor stands on the end itself, also at the bar's end: the time is the selection's end
    // and the picture the one on screen there, at the source's end its last picture, which the
    // output ends with.
    slPlayFile->SetValue(end);
    ShowFrameAt(GetCursorTime());
}

void TfrmMain::SetSelectionBeginToCursor()
{
    auto* selection = slPlayFile->Selections().GetSelection(0);
    if (!selection) return;
    selection->SetBegin(slPlayFile->Value());
    UpdateSelectionHint();
}

void TfrmMain::SetSelectionEndToCursor()
{
    auto* selection = slPlayFile->Selections().GetSelection(0);
    if (!selection) return;
    selection->SetEnd(slPlayFile->Value());
    UpdateSelectionHint();
}

void TfrmMain::btnBeginSelectionClick() { GoToSelectionBegin(); }
void TfrmMain::btnEndSelectionClick() { GoToSelectionEnd(); }
void TfrmMain::btnBeginSelectionToCursorClick() { SetSelectionBeginToCursor(); }
void TfrmMain::btnEndSelectionToCursorClick() { SetSelectionEndToCursor(); }

void TfrmMain::btnPlaySelectionClick()
{
    const auto* selection = slPlayFile->Selections().GetSelection(0);
    if (!selection) return;
    slPlayFile->SetValue(selection->Begin());
    ShowFrameAt(GetCursorTime());
    if (Preview.FPlayState == PlayState::Playing) {
        if (Preview.FPlayer) Preview.FPlayer->Pause();
        Preview.FPlayState = PlayState::Paused;
    }
    TogglePlayPause();
    Preview.FPlayingSelection = true;
}

void TfrmMain::btnSelectAllClick()
{
    auto* selection = slPlayFile->Selections().GetSelection(0);
    if (!selection) return;
    selection->SetBegin(slPlayFile->MinValue());
    selection->SetEnd(slPlayFile->MaxValue());
    UpdateSelectionHint();
}

// ----- trim bar -----

void TfrmMain::slPlayFileStartDragButton()
{
    if (!Preview.FPlayer || !Preview.FPlayer->FOpened) return;
    Preview.FWasPlaying = Preview.FPlayer->FPlaying;
    if (Preview.FWasPlaying) {
        PlayTimer->stop();
        Preview.FPlayer->Pause();
    }
    slPlayFile->Tag = kDraggingCursor;
}

void TfrmMain::slPlayFileChange()
{
    if (slPlayFile->Tag != kDraggingCursor) return;
    slPlayFile->repaint();
    // Seeks are not awaited: the player keeps only the newest one waiting, so the picture
    // follows the hand.
    ShowFrameAt(GetCursorTime(), true);
}

void TfrmMain::slPlayFileMouseUp(int, int)
{
    if (slPlayFile->Tag == kDraggingCursor) {
        ShowFrameAt(GetCursorTime());
        if (Preview.FWasPlaying && Preview.FPlayer) {
            Preview.FPlayer->Play();
            PlayTimer->start();
        }
    }
    slPlayFile->Tag = 0;
}

void TfrmMain::slPlayFileMouseDown(int, int)
{
    // The edge pressed, if any: its release shows that edge even when it did not move.
    using Hit = qorvel::controls::MultyTrimMouse;
    switch (std::abs(slPlayFile->mouse().dragState())) {
        case Hit::BeginEdge: Preview.FDraggedEdge = int(TQorvelTLSelChanging::scBegin); break;
        case Hit::EndEdge: Preview.FDraggedEdge = int(TQorvelTLSelChanging::scEnd); break;
        default: Preview.FDraggedEdge = 0; break;
    }
}

void TfrmMain::slPlayFileMouseMove(int, int) {}

// A step of an edge's drag. The bar asks before it stores the new bound: the hint, the time and
// the picture are those of the bound proposed, where the edge is now, not of the one stored.
bool TfrmMain::slPlayFileChangingSelection(int, TQorvelTLSelChanging type, int begin, int end, int, int)
{
    UpdateSelectionHint(begin, end);
    QToolTip::showText(QCursor::pos(), slPlayFile->toolTip(), slPlayFile);
    if (Preview.FPlayState != PlayState::Playing) {
        Preview.FDraggedEdge = int(type);
        const double duration = SourceDuration();
        const int max = slPlayFile->MaxValue();
        if (type == TQorvelTLSelChanging::scBegin) ShowFrameAt(preview::UnitsToTime(begin, max, duration), true);
        else if (type == TQorvelTLSelChanging::scEnd) ShowFrameAt(preview::UnitsToTime(end, max, duration), true);
    }
    return true;
}

// An edge released: the cursor, the time and the picture go to it, as F3 and F4 show them.
void TfrmMain::slPlayFileChangeSelection(int index)
{
    const int edge = std::exchange(Preview.FDraggedEdge, 0);
    auto onChange = std::move(slPlayFile->OnChange);
    slPlayFile->OnChange = nullptr;
    if (Preview.FPlayState != PlayState::Playing) {
        if (const auto* selection = slPlayFile->Selections().GetSelection(index)) {
            UpdateSelectionHint();
            if (edge == int(TQorvelTLSelChanging::scBegin)) {
                slPlayFile->SetValue(selection->Begin());
                ShowFrameAt(GetCursorTime());
            } else if (edge == int(TQorvelTLSelChanging::scEnd)) {
                ShowSelectionEnd(selection->End());
            }
        }
    }
    slPlayFile->OnChange = std::move(onChange);
}

// ----- play timer and conversion clock -----

preview::ConversionClockState TfrmMain::ClockMembers()
{
    return {Run.FStartTick, Run.FLastTimerTick, Run.FRemainingMs,
            Run.FProgress,  Run.FShownProgress, Run.FProgressMoved};
}

void TfrmMain::OnPlayTimer()
{
    PlayTimer->stop();
    int32_t status = 0;
    if (IQorvelSimpleConverter* converter = SimpleConverter ? SimpleConverter->Converter() : nullptr)
        converter->get_Status(&status);

    if (status != 0) {
        if (Run.FCloseRequested) {
            CloseDuringConversion();
            return;
        }
        auto tick = FConversionClock.Advance(ClockMembers());
        lblElapsed->setText(q(tick.elapsed));
        lblRemaining->setText(q(tick.remaining));
        if (tick.progressChanged && chPreview->isChecked())
            ShowFrameAt(preview::PreviewPositionAt(Range.FSelectionBegin, Range.FSelectionEnd, SourceDuration(),
                                                   Run.FProgress));
        if (Window.FWindowHidden)
            QGuiApplication::setApplicationDisplayName(lblComplete->text() + " - " + q(Texts[FIds53]));
        PlayTimer->start();
        return;
    }

    if (!Preview.FPlayer || !Preview.FPlayer->FPlaying) return;
    const double position = Preview.FPlayer->GetPosition();
    const double duration = Preview.FPlayer->GetDuration();
    lblFilePlayTime->setText(q(preview::PositionText(position)));
    slPlayFile->SetValue(duration > 0 ? int(std::trunc(position * slPlayFile->MaxValue() / duration)) : 0);
    PlayTimer->start();
    const auto* selection = slPlayFile->Selections().GetSelection(0);
    if (Preview.FPlayingSelection && selection && selection->End() < slPlayFile->Value()) {
        PlayTimer->stop();
        Preview.FPlayingSelection = false;
        TogglePlayPause();
    }
}

// ----- keys, drops and the right button -----

bool TfrmMain::AppMessage(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool press = event->type() == QEvent::KeyPress;
            const int64_t kind = preview::KeyPressOnce::KindOf(key->key(), uint32_t(key->modifiers().toInt()),
                                                               key->nativeVirtualKey(), press);
            if (!FKeyPressOnce.First(event, key->timestamp(), kind)) return false;
            if (auto* tracked = dynamic_cast<preview::TrackedShiftSides*>(FShiftSides.get()))
                tracked->Observe(press, key->nativeVirtualKey(), key->modifiers() & Qt::ShiftModifier);
            if (!press) return false;

            preview::KeyContext context;
            context.sourceStep = Window.FCurrentStep == WizardStep::Source;
            context.hasSelection = slPlayFile->Selections().GetCount() > 0;
            context.playing = Preview.FPlayState == PlayState::Playing;
            context.trimBarFocused = slPlayFile->hasFocus();
            const auto action = preview::ActionFor(key->key(), key->modifiers() & Qt::AltModifier, context);
            switch (action) {
                case preview::KeyAction::Help: ShowContextHelp({}); return false;
                case preview::KeyAction::CancelDialogs:
                    if (frmXVIDConfigure && frmXVIDConfigure->isVisible()) frmXVIDConfigure->reject();
                    if (frmSettingsH264 && frmSettingsH264->isVisible()) frmSettingsH264->reject();
                    return false;
                case preview::KeyAction::GoToSelectionBegin: GoToSelectionBegin(); return false;
                case preview::KeyAction::GoToSelectionEnd: GoToSelectionEnd(); return false;
                case preview::KeyAction::BeginToCursor: SetSelectionBeginToCursor(); return false;
                case preview::KeyAction::EndToCursor: SetSelectionEndToCursor(); return false;
                case preview::KeyAction::TogglePlayPause: TogglePlayPause(); return false;
                case preview::KeyAction::StepLeft:
                case preview::KeyAction::StepRight: break;
                case preview::KeyAction::None: return false;
            }

            const bool right = action == preview::KeyAction::StepRight;
            const double step = TimeToSliderPos(500);
            bool handled = false;
            if (key->modifiers() & Qt::ControlModifier) {
                if (auto value = preview::StepFrom(slPlayFile->Value(), slPlayFile->MaxValue(), step, right)) {
                    slPlayFile->SetValue(*value);
                    ShowFrameAt(GetCursorTime());
                }
                handled = true;
            }
            const bool shift = key->modifiers() & Qt::ShiftModifier;
            auto* selection = slPlayFile->Selections().GetSelection(0);
            // A Shift that the window did not see go down counts as the left one.
            const bool leftShift = shift && FShiftSides && (FShiftSides->Left() || !FShiftSides->Right());
            const bool rightShift = shift && FShiftSides && FShiftSides->Right();
            if (leftShift && selection) {
                if (auto begin = preview::StepFrom(selection->Begin(), slPlayFile->MaxValue(), step, right)) {
                    selection->SetBegin(*begin);
                    GoToSelectionBegin();
                }
                handled = true;
            }
            if (rightShift && (selection = slPlayFile->Selections().GetSelection(0))) {
                if (auto end = preview::StepFrom(selection->End(), slPlayFile->MaxValue(), step, right)) {
                    selection->SetEnd(*end);
                    GoToSelectionEnd();
                }
                handled = true;
            }
            return handled;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (watched == txtSourcePath) {
                auto* drag = static_cast<QDropEvent*>(event);
                if (txtSourcePath->acceptDrops() && drag->mimeData()->hasUrls()) drag->acceptProposedAction();
                else drag->ignore();
                return true;
            }
            return false;
        case QEvent::Drop: {
            if (watched != txtSourcePath) return false;
            auto* drop = static_cast<QDropEvent*>(event);
            // The box takes only names of files: the text of a drop never lands in it.
            if (!txtSourcePath->acceptDrops() || !drop->mimeData()->hasUrls()) return true;
            drop->acceptProposedAction();
            const QList<QUrl> urls = drop->mimeData()->urls();
            if (urls.isEmpty() || !urls.first().isLocalFile()) return true;
            const std::string name = urls.first().toLocalFile().toStdString();
            if (name.empty()) return true;
            // A drop starts a new opening, as Browse does: a cancel left from an earlier one must
            // not stop it.
            Run.FCancelled = false;
            if (QFileInfo(QString::fromStdString(name)).isDir()) {
                slPlayFile->Selections().Clear();
                if (OpenDvd(name)) {
                    ShowFrameAt(0);
                    Label56->setText(q(Texts[FIds69]));
                    if (auto* model = spSkinHeaderControlSummaryList->model())
                        model->setHeaderData(1, Qt::Horizontal, q(Texts[FIds83]));
                } else {
                    ResetSource();
                }
            } else {
                const std::string previous = Source.FSourcePath;
                Source.FSourcePath = name;
                if (name != previous) {
                    slPlayFile->Selections().Clear();
                    OpenVideoFile(Source.FSourcePath);
                }
            }
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return Window.FCurrentStep == WizardStep::Source &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        default: return false;
    }
}
