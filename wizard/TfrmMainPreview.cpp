// The preview: player panel, playback, the trim bar, keys and drops, the play timer.
#include "wizard/TfrmMain.h"

// LaunchConversionJob calls this with FSelectionBegin when chPreview is ticked.
void TfrmMain::ShowFrameAt(double) {}
double TfrmMain::GetCursorTime() { return 0; }
// Returns false for every object and event.
bool TfrmMain::AppMessage(QObject*, QEvent*) { return false; }
void TfrmMain::OnPlayerPlayStop() {}
void TfrmMain::OnPlayTimer() {}
void TfrmMain::btnPlayClick() {}
void TfrmMain::btnBeginSelectionClick() {}
void TfrmMain::btnEndSelectionClick() {}
void TfrmMain::btnBeginSelectionToCursorClick() {}
void TfrmMain::btnEndSelectionToCursorClick() {}
void TfrmMain::btnPlaySelectionClick() {}
void TfrmMain::btnSelectAllClick() {}
void TfrmMain::slPlayFileChange() {}
void TfrmMain::slPlayFileChangeSelection(int) {}
// Answers true for every proposed selection change, whatever its arguments.
bool TfrmMain::slPlayFileChangingSelection(int, qorvel::controls::TQorvelTLSelChanging, int, int, int, int) { return true; }
void TfrmMain::slPlayFileStartDragButton() {}
void TfrmMain::slPlayFileMouseDown(int, int) {}
void TfrmMain::slPlayFileMouseMove(int, int) {}
void TfrmMain::slPlayFileMouseUp(int, int) {}
void TfrmMain::CreateFrameShowThread() {}
void TfrmMain::CreatePlayer() {}
void TfrmMain::DestroyPlayer() {}
void TfrmMain::EndFrameShowThread() {}
void TfrmMain::SuspendFrameShowThread() {}
void TfrmMain::ResumeFrameShowThread() {}
// StartConversionStep calls this with false whenever FPlayer exists, just before the job is
// launched.
void TfrmMain::PausePreview(bool) {}
