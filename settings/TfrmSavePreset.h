#pragma once

#include "app/MsgDlgButtons.h"
#include "platform/lang/TsiLang.h"
#include "settings/PresetNameRules.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The "Save preset as ..." dialog: asks for the name and description of a new user preset and
// checks the name; the main window writes the file. Created once and kept: the proposed name
// counts up with each preset saved under it, and a name of the user's own stays in the edit.
class TfrmSavePreset : public QDialog {
    Q_OBJECT

public:
    // How the dialog shows a message and learns the answer; ShowMessageDlg by default.
    using MessageFunction = std::function<int(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons)>;

    explicit TfrmSavePreset(QWidget* owner = nullptr);
    ~TfrmSavePreset() override;

    void FormShow();
    void txtPresetNameChange();
    // Checks the name; when it passes (after the user agreed to replace an existing preset),
    // keeps it in FPresetName, counts the proposal up and closes with OK.
    void btnOkClick();
    void btnCancelClick();

    std::string PresetDescription() const;

    int32_t FNameCounter = 1;
    std::string FPresetName;      // the accepted name, read by the main window after OK
    std::string FPresetsFolder;   // with a trailing "/"; set by the main window before showing
    int32_t FCatalogueCount = 0;  // entries of FPresetList below this index are built-in profiles
    // The main window's preset list as it stands when the dialog is shown.
    std::vector<presetnames::PresetListEntry> FPresetList;
    MessageFunction ShowMessage;

    QLineEdit* txtPresetName;
    QPlainTextEdit* txtDescription;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    qorvel::lang::TsiLang Lang;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string text(int id) const;
};
