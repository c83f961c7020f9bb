#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The parameters step in custom mode: the preset and its buttons, the file type and count, and
// the output's video and audio parameters one by one.
class CustomPage : public QFrame {
public:
    explicit CustomPage(QWidget* parent);

    QLabel* Label16;
    QComboBox* cmbVideoPreset;
    QPushButton* btnPresetAdvanced;
    QPushButton* btnLoadPreset;
    QPushButton* btnSavePreset;
    QPushButton* btnDeletePreset;
    QLabel* Label36;
    QComboBox* cmbVideoCodec;
    QLabel* Label50;
    QComboBox* cmbAdvFilesCount;
    QLabel* Label51;
    QSpinBox* udFileSize2;
    QLabel* Label23;
    QLabel* Label18;
    QComboBox* cmbVideoCodecType;
    QLabel* Label54;
    QSpinBox* udVideoBitrate;
    QLabel* Label17;
    QComboBox* cmbFrameRate;
    QLabel* Label14;
    QComboBox* cmbFrameSize;
    QLabel* Label55;
    QLabel* Label15;
    QComboBox* cmbAudioFormat;
    QLabel* Label24;
    QComboBox* cmbAudioBitrate;
    QLabel* Label21;
    QComboBox* cmbAudioFrequency;
    QLabel* Label22;
    QComboBox* cmbAudioChannels;
    QLabel* SimpleMode;
};
