#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The source step's page: the source's path, the facts of its video and audio, and the audio
// track and subtitle to take. The preview panel sits on it while this step is shown.
class SourcePage : public QFrame {
public:
    explicit SourcePage(QWidget* parent);

    QLabel* Label59;
    QLineEdit* txtSourcePath;
    QPushButton* btnBrowse;
    QLabel* Label4;
    QLabel* Label2;
    QLabel* lblVideoSize;
    QLabel* Label3;
    QLabel* lblVideoFrameRate;
    QLabel* Label1;
    QLabel* lblVideoDuration;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* lblAudioBitRate;
    QLabel* Label7;
    QLabel* lblAudioChannels;
    QLabel* Label8;
    QLabel* lblAudioFrequency;
    QLabel* Label9;
    QLabel* lblAudioDuration;
    QLabel* Label10;
    QComboBox* cmbLanguage;
    QLabel* Label35;
    QComboBox* cmbSubtitles;
    QLabel* Label20;
};
