#pragma once

#include <string>

// Which codec dialog is open over the custom parameters, and on which page.
struct CodecDialogPage {
    enum class Dialog { None, Xvid, H264 };
    Dialog dialog = Dialog::None;
    int page = 0;
};

// The help topic of a situation: the edition's folder followed by the page of the step; empty
// when `helpType` is 0 (the help file opens at its own first page).
std::string HelpTopic(int helpType, int deviceMode, int step, bool simpleMode, CodecDialogPage codecDialog);
