#pragma once

#include "wizard/TfrmMain.h"

// The window's state groups, writable, for a test that sets up the situation a step starts from
// without a user's way there: a step reached without walking the ones before it, a source's
// facts, an output the parameters step would have chosen. The preview is left out: no test sets
// it. What a test checks, it reads through TfrmMain::State().
struct WizardStateSetup {
    struct Groups {
        SourceState& Source;
        RangeState& Range;
        OutputState& Output;
        CatalogueState& Catalogue;
        RunState& Run;
        WindowState& Window;
    };
    static Groups Of(TfrmMain& w) { return {w.Source, w.Range, w.Output, w.Catalogue, w.Run, w.Window}; }
};
