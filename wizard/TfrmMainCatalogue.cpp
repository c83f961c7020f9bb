// The device catalogue, its usage counters, the device tree and simple mode.
#include "wizard/TfrmMain.h"

// Handlers and queries for the device catalogue, the device tree and the simple-mode controls, all
// with empty bodies. The queries return fixed values: GetPresetCount returns 0,
// GetEditionProfileId returns -1 and spDeviceTreeViewChanging returns true. Both key handlers
// return false, so eventFilter never consumes a key pressed or released on the device tree.
void TfrmMain::LoadCategoryCaptions() {}
int TfrmMain::GetPresetCount(const std::string&) { return 0; }
void TfrmMain::LoadDeviceProfiles() {}
void TfrmMain::FillPresetList() {}
void TfrmMain::SelectEditionProfile() {}
void TfrmMain::SelectEditionDevice() {}
int8_t TfrmMain::GetEditionProfileId() { return -1; }
bool TfrmMain::spDeviceTreeViewChanging(QTreeWidgetItem*) { return true; }
void TfrmMain::spDeviceTreeViewClick() {}
void TfrmMain::spDeviceTreeViewCustomDrawItem() {}
void TfrmMain::spDeviceTreeViewExpanding(QTreeWidgetItem*) {}
bool TfrmMain::spDeviceTreeViewKeyDown(int) { return false; }
bool TfrmMain::spDeviceTreeViewKeyUp(int) { return false; }
void TfrmMain::cmbQualityClick() {}
void TfrmMain::cmbDestinationDriveClick() {}
void TfrmMain::cmbFileSize1Click() {}
void TfrmMain::udFileSize1Change() {}
void TfrmMain::btnLoadPresetClick() {}
void TfrmMain::btnSavePresetClick() {}
void TfrmMain::btnDeletePresetClick() {}
