// The job: set-up, the converter's start and events, thumbnails, output bookkeeping.
#include "wizard/TfrmMain.h"

bool TfrmMain::PrepareConversion() { return true; }
void TfrmMain::BuildConverterSettings() {}
void TfrmMain::StartConversionStep() {}
void TfrmMain::LaunchConversionJob() {}
void TfrmMain::ApplyOutputFormats() {}
void TfrmMain::StopConversionClick() {}
void TfrmMain::SimpleConverterProcess(int32_t) {}
void TfrmMain::SimpleConverterError(int32_t) {}
void TfrmMain::SimpleConverterStop(int32_t) {}
void TfrmMain::SimpleConverterFileSave(int32_t) {}
void TfrmMain::SimpleConverterNewDestinationFile(int32_t) {}
void TfrmMain::ShowConversionError(int32_t) {}
void TfrmMain::SaveThumbnail() {}
void TfrmMain::RememberOutputFiles() {}
void TfrmMain::DeleteTempOutputFiles() {}
