#pragma once

#include <string>
#include <vector>

// The options of ShowMessageDlgEx. The caller fills one, passes it by pointer and reads
// `Checked` back afterwards.
struct tagTQorvelMsgDlgParams {
    bool ShowCheckBox = false;
    // In: the check box's state when it is shown. Out: its state when the dialog closed; false
    // when it was not shown.
    bool Checked = false;
    std::string CheckBoxCaption;  // replaces "Don't show this message again" when not empty
    bool UseTimeout = false;
    int TimeoutSeconds = 10;  // the dialog answers mrCancel when they have run out
    // One button per caption after the set's buttons; the button of caption i answers 20 + i.
    std::vector<std::string> ButtonCaptions;
    // Index among all buttons of the one focused first; out of range means the first.
    int DefaultButton = 0;
    // Index among all buttons of the one Esc and the window's close answer; out of range leaves
    // it to the buttons shown (see EscapeResult).
    int EscapeButton = -1;
};
