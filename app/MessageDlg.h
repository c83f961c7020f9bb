#pragma once

#include "app/MsgDlgButtons.h"
#include "app/tagTQorvelMsgDlgParams.h"

#include <string>

// The program's message boxes. Each call shows a fresh modal dialog over the active window and
// answers the modal result of the button that ended it (TModalResult; 20 and up for the
// caller's own captions).
//
// Closing the box without a button (Esc, the window's close) answers Cancel when the box has
// one, else No, else OK, else its only button; with several other buttons it stays open. A
// caller that asks Yes or No must therefore treat only mrYes as yes.
int ShowMessageDlg(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtons buttons);

// The same with the extended button set and options; `params` may be null (no check box, no
// countdown, no captions, the first button focused). The countdown ends the box with mrCancel.
// A box left without any button gets OK, so that it can always be closed.
int ShowMessageDlgEx(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtonsEx buttons,
                     tagTQorvelMsgDlgParams* params);
