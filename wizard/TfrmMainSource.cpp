// Opening and analysing a source, titles, tracks, disc arrival and removal.
#include "wizard/TfrmMain.h"
#include "platform/shell/MountWatcher.h"

bool TfrmMain::OpenDvd(const std::string&) { return false; }
void TfrmMain::OpenVideoFile(const std::string&) {}
void TfrmMain::ResetSource() {}
void TfrmMain::btnBrowseClick() {}
void TfrmMain::cmbLanguageClick() {}
void TfrmMain::cmbSubtitlesClick() {}
void TfrmMain::WMDeviceChange(const qorvel::shell::MountEvent&) {}
void TfrmMain::OnProcessVideoFile(int32_t, int32_t, bool&) {}
