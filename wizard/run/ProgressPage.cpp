/*
 * Builds the progress step's widgets at fixed places on the step page named "pnlStep5": the status
 * labels for operation, file count, elapsed and remaining time and share done, a gauge, the
 * processed file and working path, and the shutdown and preview check boxes. The members are
 * public, so the main window's run code writes their texts and reads the boxes.
 */
#include "wizard/run/ProgressPage.h"

#include "wizard/StepControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

using namespace StepControls;

ProgressPage::ProgressPage(QWidget* parent) : QFrame(parent)
{
    placeStepPage(this, "pnlStep5");
    Label26 = boldLabel(this, "Label26", "Converting process status", 14, 12);
    Label38 = label(this, "Label38", "Operation:", 14, 40);
    lblTask = label(this, "lblTask", "Analyse file structure", 110, 40, 190, 14);
    Label34 = label(this, "Label34", "Files count:", 14, 62);
    lblFilesCount = label(this, "lblFilesCount", "0", 110, 62, 190, 14);
    Label27 = label(this, "Label27", "Elapsed time:", 14, 84);
    lblElapsed = label(this, "lblElapsed", "0:00:00", 110, 84, 190, 14);
    Label28 = label(this, "Label28", "Remaining time:", 14, 106);
    lblRemaining = label(this, "lblRemaining", "0:00:00", 110, 106, 190, 14);
    Label29 = label(this, "Label29", "Complete over:", 14, 128);
    lblComplete = label(this, "lblComplete", "0 %", 110, 128, 190, 14);
    slProgress = place(new QProgressBar(this), "slProgress", 14, 152, 286, 16);
    // The gauge counts 0 to 495, the same maximum as runprogress::kGaugeMax, so GaugePosition's
    // values fill it exactly at 10000 hundredths of a percent.
    slProgress->setRange(0, 495);
    slProgress->setValue(0);
    slProgress->setTextVisible(false);
    slProgress->setEnabled(false);
    Label57 = label(this, "Label57", "Processed file:", 14, 184);
    ZEZLabel2 = label(this, "ZEZLabel2", "", 110, 184, 190, 14);
    ZEZLabel1 = label(this, "ZEZLabel1", "Working path:", 14, 206);
    ZEZLabel3 = label(this, "ZEZLabel3", "", 110, 206, 190, 14);
    // These labels show the task text and file or folder names, which plain text keeps from being
    // read as rich-text markup.
    for (QLabel* l : {lblTask, ZEZLabel2, ZEZLabel3}) l->setTextFormat(Qt::PlainText);
    chShutdownAfterCompleteCheckBox = place(new QCheckBox(this), "chShutdownAfterCompleteCheckBox", 14, 300, 16, 16);
    chShutdownAfterCompleteCheckBox->setToolTip(QStringLiteral("Shutdown PC"));
    lbShutdownAfterCompleteLabel =
        label(this, "lbShutdownAfterCompleteLabel", "Shutdown PC after converting complete", 34, 301);
    // With the buddy set, the label's mnemonic moves focus to the check box.
    lbShutdownAfterCompleteLabel->setBuddy(chShutdownAfterCompleteCheckBox);
    Label33 = label(this, "Label33", "", 14, 260);
    // Hidden, but LaunchConversionJob still writes the output file's name into
    // lblConvertionFileName.
    Label33->hide();
    lblConvertionFileName = label(this, "lblConvertionFileName", "", 14, 276);
    lblConvertionFileName->hide();
    chPreview = place(new QCheckBox(this), "chPreview", 311, 300, 16, 16);
    Label47 = label(this, "Label47", "Preview", 331, 301);
    Label47->setBuddy(chPreview);
}
