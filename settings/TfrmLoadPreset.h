#pragma once

#include "platform/lang/TsiLang.h"
#include "settings/UserPresetList.h"

#include <QDialog>

#include <string>

class QPushButton;
class QTreeWidget;

// The "Load preset" dialog: lists the user presets of the presets folder, lets the user remove
// some, and hands the chosen one back. The main window creates it for one use, sets
// FPresetsFolder, shows it, copies GetSelectedSettings(-1) with Assign and frees it; the dialog
// owns the listed profiles until then.
class TfrmLoadPreset : public QDialog {
    Q_OBJECT

public:
    explicit TfrmLoadPreset(QWidget* owner = nullptr);
    ~TfrmLoadPreset() override;

    // Lists the user presets of `folder`, one row per preset in the list's order: its Name and
    // the time its file was last written.
    void FillPresetList(const std::string& folder);
    // With a negative `index`, the profile of the first selected row; null when nothing is
    // selected or for any other index. The dialog keeps ownership.
    const CVideoSettings* GetSelectedSettings(int index) const;

    void FormShow();
    void btnRemoveClick();
    void btnOkClick();
    void lvPresetsDblClick();

    std::string FPresetsFolder;  // with a trailing "/"
    QTreeWidget* lvPresets;
    QPushButton* btnRemove;
    QPushButton* btnOk;
    qorvel::lang::TsiLang Lang;

protected:
    void showEvent(QShowEvent* event) override;

private:
    UserPresetList FPresets;  // row i of lvPresets shows entry i
};
