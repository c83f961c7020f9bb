#pragma once

#include <memory>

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

// Makes the dialogs above and publishes them while it lives; on destruction it withdraws and
// destroys them. The program makes one after its main window.
class ProgramDialogs {
public:
    ProgramDialogs();
    ~ProgramDialogs();
    ProgramDialogs(const ProgramDialogs&) = delete;
    ProgramDialogs& operator=(const ProgramDialogs&) = delete;

private:
    std::unique_ptr<TfrmSettingsH264> h264_;
    std::unique_ptr<TfrmSavePreset> savePreset_;
    std::unique_ptr<TfrmXVIDConfigure> xvid_;
    std::unique_ptr<TWMVAdvancedForm> wmv_;
};

class QWidget;
// Creates the report window of an after-shutdown start (the program's only window then);
// null when it cannot be made.
QWidget* CreateAfterShutdownWindow();
