#pragma once

#include "platform/com/ComPtr.h"
#include "platform/lang/TsiLang.h"
#include "settings/CVideoSettings.h"

#include <QDialog>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
struct IQorvelH264VideoFormat;

// The H.264 "Settings" dialog: the H.264 encoder settings of a profile, and the holder of the
// H.264 format object every H.264 conversion is configured through. Created once and kept; the
// main window gives it a profile (LoadFromSettings), shows it modally and, after OK, takes the
// edited settings back (SaveToSettings). It has no Cancel button; closing it any other way
// answers Rejected, and the caller keeps its profile as it was.
//
// The controls mirror a working record, FH264: a change stores its value there, and a change
// that others depend on redraws every control from the record.
class TfrmSettingsH264 : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSettingsH264(QWidget* owner = nullptr);
    ~TfrmSettingsH264() override;

    // Replaces the private copy by a copy of `source` (Assign with `fromTable`), takes its H.264
    // record as the working record and redraws.
    void LoadFromSettings(const CVideoSettings& source, bool fromTable);
    // The redraw: every control from the working record, and the enabled states.
    void ShowSettings();
    // Stores the controls of the visible pages into the private copy's H.264 record and assigns
    // the copy to `target`. False, with `target` untouched, before the first LoadFromSettings.
    bool SaveToSettings(CVideoSettings& target);
    // Writes a job's H.264 settings into the format object. `statFile` is not sent: the encoder
    // keeps no statistics between passes. False when the format object could not be created.
    bool ApplyToVideoFormat(const CVideoSettings& settings, const std::string& statFile);

    // The format object, kept for the dialog's life; null when it could not be created.
    IQorvelH264VideoFormat* VideoFormat() const { return FVideoFormat.get(); }
    const CVideoSettings* Settings() const { return FSettings.get(); }
    const tH264Settings& WorkingRecord() const { return FH264; }

    void FormShow();
    void btnOKClick();
    void btnDefaultsClick();

    QTabWidget* PageControl;
    // "Bitrate" (its tab is hidden)
    QComboBox* cmbEncodingType;
    QSlider* trkQuality;
    QLabel* lblTrackCaption;
    QLabel* lblTrackValue;
    QLabel* lblTrackMin;
    QLabel* lblTrackMax;
    QLineEdit* edStatFile;
    QLabel* lblStatFile;
    // "Rate Control"
    QSpinBox* spKeyframeBoost;
    QSpinBox* spBFrameReduction;
    QSpinBox* spCurveComp;
    QSpinBox* spQPMin;
    QSpinBox* spQPMax;
    QSpinBox* spQPStep;
    QSpinBox* spSceneCutThreshold;
    QSpinBox* spMinKeyInterval;
    QSpinBox* spMaxKeyInterval;
    // "MBs and Frames"
    QCheckBox* chkDCT8x8;
    QCheckBox* chkPSub16x16;
    QCheckBox* chkBSub16x16;
    QCheckBox* chkPSub8x8;
    QCheckBox* chkI8x8;
    QCheckBox* chkI4x4;
    QSpinBox* spBVOPMaxFrames;
    QSpinBox* spBias;
    QCheckBox* chkBVOPReference;
    QCheckBox* chkBVOPAdaptive;
    QCheckBox* chkBVOPBidirectionalME;
    QCheckBox* chkBVOPWeightedBipredictional;
    QComboBox* cmbDirectMode;
    // "More..."
    QComboBox* cmbPartitionDecision;
    QComboBox* cmbMEMethod;
    QSpinBox* spMERange;
    QSpinBox* spRefMax;
    QCheckBox* chkMixedRef;
    QCheckBox* chkChromaME;
    QSpinBox* spNumThreads;
    QSpinBox* spNoiseReduction;
    QCheckBox* chkCabac;
    QCheckBox* chkTrellis;
    QCheckBox* chkDeblockingFilter;
    QSpinBox* spStrength;
    QSpinBox* spThreshold;

    QPushButton* btnDefaults;
    QPushButton* btnOK;
    qorvel::lang::TsiLang Lang;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildBitratePage(QWidget* page);
    void buildRateControlPage(QWidget* page);
    void buildFramesPage(QWidget* page);
    void buildMorePage(QWidget* page);
    void connectHandlers();
    void trkQualityChange(int value);

    tH264Settings FH264;
    com::ComPtr<IQorvelH264VideoFormat> FVideoFormat;
    std::unique_ptr<CVideoSettings> FSettings;
    bool FUpdating = false;
    std::string FIds200;  // slider caption: single pass by bitrate
    std::string FIds201;  // multipass
    std::string FIds202;  // single pass by quantizer
};
