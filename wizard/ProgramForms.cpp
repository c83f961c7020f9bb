#include "wizard/ProgramForms.h"

TfrmSettingsH264* frmSettingsH264 = nullptr;
TfrmSavePreset* frmSavePreset = nullptr;
TfrmXVIDConfigure* frmXVIDConfigure = nullptr;
TWMVAdvancedForm* WMVAdvancedForm = nullptr;
