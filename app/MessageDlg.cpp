/*
 * Runs one modal message box per call. A DialogScope creates the dialog over the active window and
 * deletes it on return, the caller's options are applied to it, and runModal executes it and reads
 * back the result and the check box state.
 */
#include "app/MessageDlg.h"

#include "app/TFormMessageDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>

namespace {

// Owns the dialog of one call: it is destroyed on every way out, unless its owner window took
// it along meanwhile.
struct DialogScope {
    // A QPointer turns null if the dialog is destroyed elsewhere during exec, so the destructor's
    // delete then does nothing.
    QPointer<TFormMessageDlg> dialog{new TFormMessageDlg(QApplication::activeWindow())};
    ~DialogScope() { delete dialog.data(); }
};

int runModal(DialogScope& scope, tagTQorvelMsgDlgParams* params)
{
    const int result = scope.dialog->exec();
    const bool alive = !scope.dialog.isNull();
    // Checked is written only through params. It is true only when the box was shown and ticked on
    // a dialog still alive; a dialog gone after exec answers mrCancel.
    if (params) params->Checked = alive && !scope.dialog->chbCheck->isHidden() && scope.dialog->chbCheck->isChecked();
    return alive ? result : int(mrCancel);
}

}  // namespace

int ShowMessageDlg(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    DialogScope scope;
    scope.dialog->SetMessage(text);
    scope.dialog->SetDlgType(dlgType);
    scope.dialog->SetButtons(buttons.Empty() ? TMsgDlgButtons{mbOK} : buttons);
    return runModal(scope, nullptr);
}

int ShowMessageDlgEx(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtonsEx buttons,
                     tagTQorvelMsgDlgParams* params)
{
    DialogScope scope;
    TFormMessageDlg& dialog = *scope.dialog;
    if (params) {
        if (params->ShowCheckBox) {
            if (!params->CheckBoxCaption.empty())
                dialog.chbCheck->setText(QString::fromStdString(params->CheckBoxCaption));
            dialog.chbCheck->setChecked(params->Checked);
            dialog.chbCheck->show();
        }
        if (params->UseTimeout) dialog.SetTimeout(params->TimeoutSeconds);
    }
    dialog.SetMessage(text);
    dialog.SetDlgType(dlgType);
    if (buttons.Empty() && (!params || params->ButtonCaptions.empty())) buttons << mbOK;
    dialog.SetButtonsEx(buttons, params ? &params->ButtonCaptions : nullptr, params ? params->DefaultButton : 0,
                        params ? params->EscapeButton : -1);
    return runModal(scope, params);
}
