#pragma once

#include "platform/com/ComPtr.h"
#include "platform/lang/TsiLang.h"
#include "settings/CVideoSettings.h"

#include <QDialog>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
struct IQorvelWMVVideoFormat;

// The "WMV Advanced" dialog: the WMV encoder settings of a profile, and the holder of the WMV
// format object every WMV conversion is configured through. Created once and kept; the main
// window gives it a profile (LoadFromSettings), shows it modally and, after OK, takes the edited
// settings back (SaveToSettings). Cancel leaves the caller's profile as it was.
class TWMVAdvancedForm : public QDialog {
    Q_OBJECT

public:
    explicit TWMVAdvancedForm(QWidget* owner = nullptr);
    ~TWMVAdvancedForm() override;

    // Replaces the private copy by a copy of `source` (Assign with `fromTable`) and shows its
    // WMV record, so that OK gives back what the profile held plus the user's changes.
    void LoadFromSettings(const CVideoSettings& source, bool fromTable);
    // Stores the controls into the private copy's WMV record and assigns the copy to `target`.
    // False, with `target` untouched, before the first LoadFromSettings. A colour space or VBR
    // type the list cannot show keeps the record's value; a cleared "Max Buffer" stores 0.
    bool SaveToSettings(CVideoSettings& target);
    // Writes a job's WMV settings into the format object. `statFile` is not sent: the encoder
    // makes one pass. False when the format object could not be created.
    bool ApplyToVideoFormat(const CVideoSettings& settings, const std::string& statFile);

    // The format object, kept for the dialog's life; null when it could not be created.
    IQorvelWMVVideoFormat* VideoFormat() const { return FVideoFormat.get(); }
    const CVideoSettings* Settings() const { return FSettings.get(); }

    void FormShow();
    void gbVBRChecked();
    void cmbVBRTypeClick();
    void chbMaxBufferClick();
    void btnOKClick();
    void btnCancelClick();

    QComboBox* cmbColorSpace;
    QSpinBox* spKeyInterval;
    QSpinBox* spBufferWindow;
    QGroupBox* gbVBR;
    QComboBox* cmbVBRType;
    QSpinBox* spVBRQuality;
    QCheckBox* chbMaxBuffer;
    QSpinBox* spMaxBuffer;
    QSpinBox* spMaxBitrate;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    qorvel::lang::TsiLang Lang;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowSettings(const tWMVSettings& record);

    com::ComPtr<IQorvelWMVVideoFormat> FVideoFormat;
    std::unique_ptr<CVideoSettings> FSettings;
};
