#pragma once

#include "wizard/custom/CustomPage.h"
#include "wizard/device/DevicePage.h"
#include "wizard/output/OutputPage.h"
#include "wizard/preview/PreviewPanel.h"
#include "wizard/run/ProgressPage.h"
#include "wizard/source/SourcePage.h"

// The steps' pages as those outside the window see them: a test or the driver sets a field,
// presses a button and reads what is shown on the page that holds the control. The window
// itself reaches the same controls by their own names.
struct WizardPages {
    SourcePage& Source;
    DevicePage& Device;
    CustomPage& Custom;
    OutputPage& Output;
    ProgressPage& Progress;
    PreviewPanel& Preview;
};
