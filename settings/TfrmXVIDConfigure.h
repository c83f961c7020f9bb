#pragma once

#include "platform/com/ComPtr.h"
#include "platform/lang/TsiLang.h"
#include "settings/CVideoSettings.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
struct IQorvelMPEG4VideoFormat;

// The "Codec configure" dialog: the MPEG-4 (XviD form) encoder settings of a profile, and the
// holder of the MPEG-4 format object every MPEG-4 conversion is configured through. Created
// once and kept; the main window gives it a profile (LoadFromSettings), shows it modally and,
// after OK, takes the edited settings back (SaveToSettings). It has no Cancel button; closing
// it any other way answers Rejected, and the caller keeps its profile as it was.
class TfrmXVIDConfigure : public QDialog {
    Q_OBJECT

public:
    explicit TfrmXVIDConfigure(QWidget* owner = nullptr);
    ~TfrmXVIDConfigure() override;

    // Replaces the private copy by a copy of `source` (Assign with `fromTable`) and shows it.
    void LoadFromSettings(const CVideoSettings& source, bool fromTable);
    void ShowSettings(const CVideoSettings& settings);
    // Stores the controls into the private copy and assigns it to `target`. False, with `target`
    // untouched, before the first LoadFromSettings. A list that shows no item (its field held a
    // value it does not list) keeps the field's value.
    bool SaveToSettings(CVideoSettings& target);
    // Writes a job's MPEG-4 settings into the format object; `statFile` is the first-pass
    // statistics file. False when the format object could not be created.
    bool ApplyToVideoFormat(const CVideoSettings& settings, const std::string& statFile);

    // The format object, kept for the dialog's life; null when it could not be created.
    IQorvelMPEG4VideoFormat* VideoFormat() const { return FVideoFormat.get(); }
    const CVideoSettings* Settings() const { return FSettings.get(); }

    void FormShow();
    void btnOKClick();
    void btnDefaultClick();
    void rbOptimizationClick();

    QTabWidget* PageControl;
    QComboBox* cmbQuantizationType;
    QComboBox* cmbProfileLevel;
    QCheckBox* chGrayscaleEnabled;
    QCheckBox* chChromaOptimizer;
    QCheckBox* chInterlacingEncoding;
    QCheckBox* chLumimaskingEnabled;
    QCheckBox* chQuarterPixel;
    QCheckBox* chTrellisQuantization;
    QComboBox* cmbMotionSearchType;
    QComboBox* cmbVHQMode;
    QSpinBox* udFrameDropRatio;
    QSpinBox* udMaxKeyInterval;
    QCheckBox* chChromaMotion;
    QCheckBox* chTurboMode;
    QCheckBox* chCartooneMode;
    QCheckBox* chGlobalMotionCompensation;
    QCheckBox* chUseBVOP;
    QLineEdit* txtMaxBVOPs;
    QLineEdit* txtQuantRatio;
    QLineEdit* txtQuantOffset;
    QRadioButton* rbOptimAuto;
    QRadioButton* rbOptimForce;
    // MMX, Integer SSE, SSE, SSE2, 3DNow!, 3DNow! 2: bits 0 to 5 of CPUFlags.
    std::array<QCheckBox*, 6> chOptim;
    QPushButton* btnDefault;
    QPushButton* btnOK;
    qorvel::lang::TsiLang Lang;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMainPage(QWidget* page);
    void buildMotionPage(QWidget* page);
    void buildBVopPage(QWidget* page);
    void buildOptimizationPage(QWidget* page);
    void setHints();

    std::unique_ptr<CVideoSettings> FSettings;
    com::ComPtr<IQorvelMPEG4VideoFormat> FVideoFormat;
};
