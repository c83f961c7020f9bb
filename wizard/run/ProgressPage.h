#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QProgressBar;

// The progress step: what the conversion is doing, its times and its share done, the file it
// writes, and the choices to shut the computer down after it and to watch the preview.
class ProgressPage : public QFrame {
public:
    explicit ProgressPage(QWidget* parent);

    QLabel* Label26;
    QLabel* Label38;
    QLabel* lblTask;
    QLabel* Label34;
    QLabel* lblFilesCount;
    QLabel* Label27;
    QLabel* lblElapsed;
    QLabel* Label28;
    QLabel* lblRemaining;
    QLabel* Label29;
    QLabel* lblComplete;
    QProgressBar* slProgress;
    QLabel* Label57;
    QLabel* ZEZLabel2;
    QLabel* ZEZLabel1;
    QLabel* ZEZLabel3;
    QCheckBox* chShutdownAfterCompleteCheckBox;
    QLabel* lbShutdownAfterCompleteLabel;
    QLabel* Label33;
    QLabel* lblConvertionFileName;
    QCheckBox* chPreview;
    QLabel* Label47;
};
