#pragma once

class TfrmSettingsH264;
class TfrmSavePreset;
class TfrmXVIDConfigure;
class TWMVAdvancedForm;

// The dialogs created once at start-up, after the main window, and kept for the program's
// life; null before they exist and in after-shutdown mode.
extern TfrmSettingsH264* frmSettingsH264;
extern TfrmSavePreset* frmSavePreset;
extern TfrmXVIDConfigure* frmXVIDConfigure;
extern TWMVAdvancedForm* WMVAdvancedForm;

class QWidget;
// Creates the report window of an after-shutdown start (the program's only window then);
// null when it cannot be made.
QWidget* CreateAfterShutdownWindow();
