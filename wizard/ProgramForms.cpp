/*
 * Owns the four settings dialogs while one ProgramDialogs object lives. It publishes raw pointers
 * to them in globals so that other code can reach them.
 */
#include "wizard/ProgramForms.h"

#include "settings/TWMVAdvancedForm.h"
#include "settings/TfrmSavePreset.h"
#include "settings/TfrmSettingsH264.h"
#include "settings/TfrmXVIDConfigure.h"

TfrmSettingsH264* frmSettingsH264 = nullptr;
TfrmSavePreset* frmSavePreset = nullptr;
TfrmXVIDConfigure* frmXVIDConfigure = nullptr;
TWMVAdvancedForm* WMVAdvancedForm = nullptr;

ProgramDialogs::ProgramDialogs()
    : h264_(std::make_unique<TfrmSettingsH264>()),
      savePreset_(std::make_unique<TfrmSavePreset>()),
      xvid_(std::make_unique<TfrmXVIDConfigure>()),
      wmv_(std::make_unique<TWMVAdvancedForm>())
{
    // The globals are set only after all four forms are built, so a constructor that throws leaves
    // them untouched.
    frmSettingsH264 = h264_.get();
    frmSavePreset = savePreset_.get();
    frmXVIDConfigure = xvid_.get();
    WMVAdvancedForm = wmv_.get();
}

ProgramDialogs::~ProgramDialogs()
{
    // The globals are cleared before the members' destructors run, so no form stays reachable
    // through a global while it is being destroyed.
    frmSettingsH264 = nullptr;
    frmSavePreset = nullptr;
    frmXVIDConfigure = nullptr;
    WMVAdvancedForm = nullptr;
}
