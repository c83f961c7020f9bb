// Custom-mode parameters and the computations behind them.
#include "wizard/TfrmMain.h"

// Handlers for the custom-mode controls, each with an empty body. BindControls connects the combo
// boxes, spin boxes and preset buttons to them. eventFilter calls btnParametersModeClick with the
// clicked mode label, and calls the enter and leave handlers as the pointer crosses those labels.
void TfrmMain::cmbVideoPresetClick() {}
void TfrmMain::btnParametersModeClick(QObject*) {}
void TfrmMain::AdvancedModeMouseEnter() {}
void TfrmMain::AdvancedModeMouseLeave() {}
void TfrmMain::SimpleModeMouseEnter() {}
void TfrmMain::SimpleModeMouseLeave() {}
void TfrmMain::btnPresetAdvancedClick() {}
void TfrmMain::cmbVideoCodecClick() {}
void TfrmMain::cmbAdvFilesCountClick() {}
void TfrmMain::udFileSize2Change() {}
void TfrmMain::cmbVideoCodecTypeClick() {}
void TfrmMain::udVideoBitrateChange() {}
void TfrmMain::cmbFrameRateClick() {}
void TfrmMain::cmbFrameSizeClick() {}
void TfrmMain::cmbAudioFormatClick() {}
void TfrmMain::cmbAudioBitrateClick() {}
void TfrmMain::cmbAudioFrequencyClick() {}
void TfrmMain::cmbAudioChannelsClick() {}
