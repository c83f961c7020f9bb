// The start timer, the completion stage, the hand-over and the shutdown.
#include "wizard/TfrmMain.h"

void TfrmMain::StartTimerTimer() {}
void TfrmMain::StartDiscBurner() {}
void TfrmMain::StartDeviceUploader() {}
void TfrmMain::ShutdownComputer() {}
void TfrmMain::RegisterAfterShutdownRun() {}

// The report window of the after-shutdown start; null until that window exists.
QWidget* CreateAfterShutdownWindow() { return nullptr; }
