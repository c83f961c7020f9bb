// The wizard's steps: Next and Back, showing a step, accepting the source step.
#include "wizard/TfrmMain.h"

#include "app/QorvelFiles.h"
#include "controls/TNCTMultyTrim.h"
#include "wizard/source/SourceMessages.h"
#include "wizard/source/SourceRange.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// The hourglass for the length of one handler, however it is left.
struct WaitCursor {
    // The cursor is pushed on construction and popped on destruction, so every return path of the
    // handler restores it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void TfrmMain::btnNextClick()
{
    // The step moves on first; a step that refuses moves it back.
    const WizardStep from = Window.FCurrentStep;
    // Each branch below starts from the advanced step, and a check that fails calls PreviousStep
    // on it to land back where the user was.
    Window.FCurrentStep = NextStep(from);
    {
        WaitCursor wait;
        switch (from) {
            case WizardStep::Source:
                // The conditions short-circuit left to right, so nothing is prepared unless the
                // source is accepted; in an edition a successful source step goes straight to
                // Progress.
                if (ValidateSourceStep() && Source.FSourceAccepted && Catalogue.FDeviceMode >= 0 &&
                    PrepareConversion() && PrepareOutputFiles()) {
                    Window.FCurrentStep = WizardStep::Progress;
                    StartConversionStep();
                }
                break;
            // The result is not checked here, so the step stays advanced either way.
            case WizardStep::Parameters: PrepareConversion(); break;
            case WizardStep::Destination:
                // Conversion starts only once the output files are prepared; otherwise the
                // advanced step is still shown.
                if (PrepareOutputFiles()) StartConversionStep();
                break;
            case WizardStep::Progress: StartConversionStep(); break;
        }
        // Runs inside the wait cursor's scope, so the cursor lasts until the new step is laid out.
        ShowStep();
    }
}

void TfrmMain::btnPrevClick()
{
    Window.FCurrentStep = PreviousStep(Window.FCurrentStep);
    // In an edition the step before Destination is skipped on the way back.
    if (Window.FCurrentStep == WizardStep::Parameters && Catalogue.FDeviceMode >= 0) {
        // An edition has no parameters step to go back to.
        Window.FCurrentStep = WizardStep::Source;
    } else if (Window.FCurrentStep == WizardStep::Source) {
        // Back on the source step the slider's lower bound resets to 0 and preview frames resume.
        slPlayFile->SetMinValue(0);
        ResumeFrameShowThread();
    }
    ShowStep();
}

void TfrmMain::ShowStep()
{
    const bool edition = Catalogue.FDeviceMode >= 0;
    auto stepLine = [&](int shownStep) {
        // The line is a text, the shown step number, a second text and the total: 2 in an edition,
        // 4 otherwise.
        lblStepUp->setText(QString::fromStdString(Texts[FIds11Sp] + std::to_string(shownStep) + Texts[FIds35Sp] +
                                                  (edition ? "2" : "4")));
    };
    btnPrev->setEnabled(true);
    stepLine(StepIndex(Window.FCurrentStep) + 1);
    switch (Window.FCurrentStep) {
        case WizardStep::Source:
            ZEZPanel1->setVisible(true);
            // The shared panel is moved back only when the progress step had taken it, and gets
            // its source-step geometry again.
            if (ZEZPanel1->parentWidget() != pnlStep1) {
                ZEZPanel1->setParent(pnlStep1);
                ZEZPanel1->setGeometry(311, 46, ZEZPanel1->width(), 245);
                ZEZPanel1->show();
            }
            btnNext->setEnabled(true);
            // Back is off on the first step, after being enabled above for all steps.
            btnPrev->setEnabled(false);
            lblStepDown->setText(QString::fromStdString(Texts[FIds12]));
            btnNext->setText(QString::fromStdString(edition ? Texts[FIds18] : Texts[FIds17]));
            if (!Source.FSourcePath.empty()) EnablePlayControls(true);
            break;
        case WizardStep::Parameters:
            ZEZPanel1->setVisible(false);
            lblStepDown->setText(QString::fromStdString(Texts[FIds14]));
            btnNext->setText(QString::fromStdString(Texts[FIds17]));
            break;
        case WizardStep::Destination:
            ZEZPanel1->setVisible(false);
            lblStepDown->setText(QString::fromStdString(Texts[FIds15]));
            btnNext->setText(QString::fromStdString(Texts[FIds18]));
            EnablePlayControls(true);
            break;
        case WizardStep::Progress:
            // In an edition the progress step is always shown as step 2.
            if (edition) stepLine(2);
            ZEZPanel1->setVisible(true);
            // On the progress step the panel moves under pnlStep5, loses the play controls and is
            // lowered beneath that panel's other children.
            if (ZEZPanel1->parentWidget() != pnlStep5) {
                ZEZPanel1->setParent(pnlStep5);
                ZEZPanel1->move(311, 36);
                pnlPlayControls->hide();
                ZEZPanel1->show();
                ZEZPanel1->lower();
            }
            lblStepDown->setText(QString::fromStdString(Texts[FIds16]));
            EnablePlayControls(false);
            btnPrev->setEnabled(false);
            break;
    }
    // A null entry leaves every step panel hidden.
    QFrame* shown = Window.FStepPanels[static_cast<size_t>(StepIndex(Window.FCurrentStep))];
    // Both parameters panels are hidden, whichever of them the step list holds at the moment.
    for (QFrame* p : {pnlStep1, pnlStep31, pnlStep32, pnlStep4, pnlStep5})
        if (p != shown) p->hide();
    if (shown) {
        shown->show();
        shown->raise();
    }
}

bool TfrmMain::ValidateSourceStep()
{
    // Refusing moves the step back and returns false; each check shows its message before
    // refusing.
    auto refuse = [this] {
        Window.FCurrentStep = PreviousStep(Window.FCurrentStep);
        return false;
    };
    // No presets: refused with no message.
    if (Catalogue.FPresetCount == 0) return refuse();
    if (Source.FSourcePath.empty()) {
        Window.FCurrentStep = PreviousStep(Window.FCurrentStep);
        if (Catalogue.FDeviceMode >= 0) Source.FSourceAccepted = false;
        ShowMessage(Texts[FIds85], mtWarning, {mbOK});
        return false;
    }

    // In an edition the output path is built from the chosen folder, the name and the extension,
    // and checked in this order.
    if (Catalogue.FDeviceMode >= 0) {
        const int location = cmbFileLocation->currentIndex();
        std::string folder = cmbFileLocation->itemData(location, kDirPathRole).toString().toStdString();
        const std::string name = txtFileName->text().toStdString();
        const std::string output =
            QORVELUTILS::WithTrailingDelimiter(folder) + name + txtExtension->text().toStdString();
        if (output == Source.FSourcePath) {
            ShowMessage(Texts[FIds79], mtError, {mbOK});
            return refuse();
        }
        // The first location entry is refused.
        if (location == 0) {
            ShowMessage(Text(28), mtError, {mbOK});
            return refuse();
        }
        if (name.empty()) {
            ShowMessage(Texts[FIds183], mtError, {mbOK});
            txtFileName->setFocus();
            return refuse();
        }
        if (!QORVELUTILS::CheckFileName(name)) {
            // The message lists the forbidden characters between its two texts.
            ShowMessage(Texts[FIds29] + " ' < > : \" / \\ | * ? ' " + Texts[FIds30], mtError, {mbOK});
            txtFileName->setFocus();
            return refuse();
        }
        // Any nonzero result counts as an existing file; the path is shortened in its middle to
        // 300 pixels, and only Yes lets the step go on.
        if (QORVELUTILS::FileExists(output) != 0) {
            const QString shortened =
                QFontMetrics(lblTask->font()).elidedText(QString::fromStdString(output), Qt::ElideMiddle, 300);
            if (ShowMessage(Texts[FIds31] + " " + shortened.toStdString() + " " + Texts[FIds32], mtConfirmation,
                            {mbYes, mbNo}) != mrYes) {
                Source.FSourceAccepted = false;
                return refuse();
            }
        }
    }

    // Preview frames resume before the range is read; they are suspended again only when the
    // source is accepted.
    ResumeFrameShowThread();
    double durationMs = 0;
    if (Source.FSource) Source.FSource->get_videoDuration(&durationMs);
    int begin = 0, end = 0;
    // With no selection begin and end stay 0, and DurationMs works from the seekable flag, the
    // full duration and the slider's maximum.
    if (const auto* selection = slPlayFile->Selections().GetSelection(0)) {
        begin = selection->Begin();
        end = selection->End();
    }
    const double selectionMs =
        sourcerange::DurationMs(Source.FSourceSeekable, durationMs, begin, end, slPlayFile->MaxValue());
    // Milliseconds become seconds for the selection duration.
    Range.FSelectionDuration = selectionMs * 0.001;
    if (!sourcerange::Accepted(selectionMs)) {
        Window.FCurrentStep = PreviousStep(Window.FCurrentStep);
        Source.FSourceAccepted = false;
        // No selection helps when the whole video is too short: it is told so, not to select more.
        ShowMessage(sourcerange::Accepted(durationMs) ? Texts[FIds77] : Text(kShortSourceText), mtWarning, {mbOK});
        return false;
    }

    Source.FSourceAccepted = true;
    SuspendFrameShowThread();
    Preview.FPlayState = PlayState::Paused;
    SetPlayButtonImage(0);
    PlayTimer->stop();
    EnableSourceControls(true);
    // An accepted source stops playback: the state goes to paused, the timer stops and the preview
    // pauses.
    PausePreview(true);

    // Outside simple mode the preset handler runs on each acceptance, whether or not an index had
    // to be chosen first.
    if (!Catalogue.FSimpleMode) {
        // The tenth preset is the usual starting point; a shorter list starts from its last.
        if (cmbVideoPreset->currentIndex() < 0 && cmbVideoPreset->count() > 0)
            SetComboIndexSilently(std::min(9, cmbVideoPreset->count() - 1), cmbVideoPreset);
        cmbVideoPresetClick();
    }
    return true;
}

void TfrmMain::EnablePlayControls(bool enable)
{
    // The trim slider and selection buttons need both the enable flag and a seekable source, while
    // Play only needs the flag.
    const bool trim = enable && Source.FSourceSeekable;
    slPlayFile->setEnabled(trim);
    for (QToolButton* b : {btnBeginSelection, btnEndSelection, btnBeginSelectionToCursor, btnEndSelectionToCursor,
                           btnSelectAll, btnPlaySelection})
        b->setEnabled(trim);
    btnPlay->setEnabled(enable);
    lblFilePlayTime->setEnabled(enable);
    // The play controls panel shows on every step but Progress, whatever the flag.
    pnlPlayControls->setVisible(Window.FCurrentStep != WizardStep::Progress);
}

void TfrmMain::EnableSourceControls(bool enable)
{
    btnBrowse->setEnabled(enable);
    // The selection buttons are changed only for a seekable source; otherwise they keep their
    // state.
    if (Source.FSourceSeekable)
        for (QToolButton* b : {btnBeginSelection, btnEndSelection, btnPlaySelection, btnSelectAll})
            b->setEnabled(enable);
    txtSourcePath->setAcceptDrops(enable);
}

void TfrmMain::SetComboIndexSilently(int index, QComboBox* combo)
{
    // The handlers follow the user's choice (activated), which a programmatic change never
    // raises; the combo's own change notification still runs.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}
