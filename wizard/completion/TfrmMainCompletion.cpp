// The start timer (deferred start-up work and the completion stage), the hand-over of the
// outputs to the sibling programs, and the shutdown after a conversion.
#include "wizard/TfrmMain.h"

#include "app/QorvelFiles.h"
#include "app/tagTQorvelMsgDlgParams.h"
#include "app/QorvelDisks.h"
#include "app/WorkFolder.h"
#include "settings/CVideoSettings.h"
#include "wizard/completion/AfterShutdownStart.h"
#include "wizard/preview/CVFPlayerWP.h"
#include "wizard/completion/CompletionTables.h"
#include "wizard/device/DeviceFormat.h"
#include "wizard/MinimizeRestoreServer.h"
#include "wizard/output/OutputFileNames.h"
#include "wizard/ProgramForms.h"
#include "wizard/completion/ResultFiles.h"
#include "wizard/completion/SiblingPrograms.h"
#include "wizard/completion/TFormShutdown.h"
#include "wizard/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>

// In simple mode, the kind comes from the data of the selected drive; otherwise the answer is
// deviceformat::kOwnSize.
int TfrmMain::WriteOntoKind() const
{
    if (!Catalogue.FSimpleMode) return deviceformat::kOwnSize;
    return deviceformat::DestinationKindOf(static_cast<uint16_t>(cmbDestinationDrive->currentData().toInt()));
}

// Maps the completion text ids to the loaded Texts entries; any other id, 0 included, answers
// Window.FEmptyText.
const std::string& TfrmMain::CompletionText(int id) const
{
    switch (id) {
        case 88: return Texts[FIds88];
        case 89: return Texts[FIds89];
        case 90: return Texts[FIds90];
        case 91: return Texts[FIds91];
        case 92: return Texts[FIds92];
        case 93: return Texts[FIds93];
        case 94: return Texts[FIds94];
        case 95: return Texts[FIds95];
        case 96: return Texts[FIds96];
        case 97: return Texts[FIds97];
        case 98: return Texts[FIds98];
        case 99: return Texts[FIds99];
        case 100: return Texts[FIds100];
        case 101: return Texts[FIds101];
        case 102: return Texts[FIds102];
        case 187: return Texts[FIds187];
        case 188: return Texts[FIds188];
        case 206: return Texts[FIds206];
        case 207: return Texts[FIds207];
        case 208: return Texts[FIds208];
        case 209: return Texts[FIds209];
        case 235: return Texts[FIds235];
        case 236: return Texts[FIds236];
        default: return Window.FEmptyText;
    }
}

void TfrmMain::OpenOutputFolder()
{
    if (!Run.FOutputFiles.empty()) siblings::OpenOutputFolder(Run.FOutputFiles.front());
}

// Writes the run's result to the work folder first, so that a report start after the power-off can
// show it. A failed write is only logged, and the countdown still runs. Answers true only when the
// countdown was accepted and the power-off request went through. Otherwise the shutdown box is
// unticked and the caller shows its usual completion message.
bool TfrmMain::OfferShutdown(const std::string& settings, bool withOutputs)
{
    if (!resultfiles::Write(WorkFolderPath(), settings, withOutputs ? &Run.FOutputFiles : nullptr))
        qWarning("Could not write the conversion's result for the next start");
    TFormShutdown countdown(this);
    if (countdown.exec() == QDialog::Accepted) {
        ShutdownComputer();
        // ShutdownComputer sets this only when the system took the request.
        if (Run.FShutdownRequested) return true;
    }
    chShutdownAfterCompleteCheckBox->setChecked(false);
    return false;
}

// One timer serves two jobs, and the tag picks start-up work or the completion stage; stopping it
// first makes each use fire once.
void TfrmMain::StartTimerTimer()
{
    StartTimer->stop();
    if (StartTimerTag != StartTimerWork::Completion) return StartUpWork();

    if (Window.FWindowHidden) QApplication::setApplicationDisplayName(qs(Texts[FIds38]));
    const bool shutdownTicked = chShutdownAfterCompleteCheckBox->isChecked();

    // A cancelled run or an unticked box skips the shutdown offer; the error is shown whenever no
    // power-off followed.
    if (Run.FConverterError != 0) {
        if (!Run.FCancelled && shutdownTicked &&
            OfferShutdown(resultfiles::FailureSettings(Run.FConverterError), false))
            return;
        ShowConversionError(Run.FConverterError);
    } else {
        // A two-file job whose range fitted the first file wrote one: name and count that one.
        Run.FOutputFiles = WrittenOutputFiles(Run.FOutputFiles);
        const std::string written = std::to_string(Run.FOutputFiles.size());
        // Shows the written count twice around the FIds35Sp text; for example, two files give "2",
        // that text, then "2".
        lblFilesCount->setText(qs(written + Texts[FIds35Sp] + written));
        if (chPreview->isChecked()) ShowFrameAt(SourceDuration());
        std::string text;
        // A cancelled run keeps the progress display where it stopped; a finished run is set to
        // 100 %.
        if (Run.FCancelled) {
            text = Texts[FIds36] + "\n\n";
        } else {
            text = Texts[FIds192] + "\n\n";
            lblRemaining->setText(QStringLiteral("0:00:00"));
            slProgress->setValue(slProgress->maximum());
            lblComplete->setText(QStringLiteral("100 %"));
        }
        if (Window.FWindowHidden) window()->showNormal();

        // A negative FDeviceMode takes the profile path. Any other value takes the edition path,
        // which uses GetEditionProfileId and destination kind 1.
        if (Catalogue.FDeviceMode < 0) {
            const int writeOnto = WriteOntoKind();
            const CVideoSettings* profile = JobProfile();
            const int profileId = profile ? profile->Device : -1;
            if (!Run.FCancelled && shutdownTicked &&
                OfferShutdown(resultfiles::SuccessSettings(profileId, writeOnto, Output.FOutputFormat), true))
                return;
            const auto step = completion::NextStepFor(profileId, writeOnto, Output.FOutputFormat, 102);
            text += CompletionText(step.messageId);
            tagTQorvelMsgDlgParams params;
            // A step without a caption has no hand-over: only the folder button is offered.
            if (!step.captionId) {
                params.ButtonCaptions = {Texts[FIds111]};
                if (ShowMessageEx(text, mtInformation, TMsgDlgButtonsEx{mbOK}, &params) == mrFirstCaption)
                    OpenOutputFolder();
            } else {
                const auto handOver = completion::HandOverFor(profileId, writeOnto, Output.FOutputFormat);
                const bool available =
                    handOver.burn ? !siblings::BurnerProgram().empty() : !siblings::UploaderProgram().empty();
                params.ButtonCaptions = {CompletionText(step.captionId), Texts[FIds111], Texts[FIds117]};
                // The default button depends on whether the sibling program was found.
                params.DefaultButton = completion::OfferDefaultButton(available);
                params.EscapeButton = completion::kOfferCloseButton;
                const int answer = ShowMessageEx(text, mtInformation, TMsgDlgButtonsEx{}, &params);
                // The first caption hands over and the second opens the folder; any other answer,
                // Escape included, just goes on to the reset.
                if (answer == mrFirstCaption) {
                    if (handOver.burn) StartDiscBurner();
                    else StartDeviceUploader(handOver.uploadCode);
                } else if (answer == mrFirstCaption + 1) {
                    OpenOutputFolder();
                }
            }
        } else {
            if (!Run.FCancelled && shutdownTicked &&
                OfferShutdown(resultfiles::SuccessSettings(GetEditionProfileId(), 1, Output.FOutputFormat), true))
                return;
            if (const auto offer = completion::EditionOfferFor(Catalogue.FDeviceMode)) {
                // A cancelled edition run asks first; a finished one starts the uploader at once,
                // with the success text as its lead.
                if (Run.FCancelled) {
                    tagTQorvelMsgDlgParams params;
                    params.ButtonCaptions = {CompletionText(offer->captionId), Texts[FIds111], Texts[FIds117]};
                    params.DefaultButton = completion::OfferDefaultButton(!siblings::UploaderProgram().empty());
                    params.EscapeButton = completion::kOfferCloseButton;
                    const int answer = ShowMessageEx(text + CompletionText(offer->messageId), mtInformation,
                                                     TMsgDlgButtonsEx{}, &params);
                    if (answer == mrFirstCaption) StartDeviceUploader(offer->uploadCode);
                    else if (answer == mrFirstCaption + 1) OpenOutputFolder();
                } else {
                    // Nothing else tells the user the run went well when the hand-over fails.
                    StartDeviceUploader(offer->uploadCode, text);
                }
            }
        }
    }
    // Reached on each path that did not power off: clears the progress panel and returns to the
    // source step.
    ResetAfterConversion();
}

void TfrmMain::ResetAfterConversion()
{
    lblConvertionFileName->setText(QStringLiteral("--"));
    ZEZLabel2->setText(QString());
    lblTask->setText(QStringLiteral("--"));
    lblFilesCount->setText(QStringLiteral("0"));
    lblElapsed->setText(QStringLiteral("0:00:00"));
    lblRemaining->setText(QStringLiteral("0:00:00"));
    lblComplete->setText(QStringLiteral("0 %"));
    slProgress->setValue(0);
    SetNextHandler(&TfrmMain::btnNextClick);
    btnNext->setEnabled(true);
    ZEZPanel1->resize(ZEZPanel1->width(), 245);
    Run.FCancelled = false;
    Window.FCurrentStep = WizardStep::Source;
    ShowFrameAt(GetCursorTime());
    ShowStep();
}

// Stops with an error when no presets exist. Otherwise it opens a source named on the command
// line, after removing its quotes: FileExists answering 2 opens it as a DVD, 1 as a video file,
// and anything else is ignored. The source is cleared, so it opens only once.
void TfrmMain::StartUpWork()
{
    if (Catalogue.FPresetCount == 0) {
        ShowMessage(Texts[FIds134], mtError, {mbOK});
        return;
    }
    if (!Source.FCommandLineSource.empty()) {
        std::string path = Source.FCommandLineSource;
        path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
        const int found = QORVELUTILS::FileExists(path);
        if (found == 2) {
            Source.FSourceIsDvd = true;
            if (OpenDvd(path)) ShowFrameAt(0);
        } else if (found == 1) {
            Source.FSourceIsDvd = false;
            Source.FSourcePath = path;
            OpenVideoFile(Source.FSourcePath);
        }
        Source.FCommandLineSource.clear();
    }
    ShowWarningOnce(3);
}

void TfrmMain::StartDiscBurner()
{
    const std::string program = siblings::BurnerProgram();
    if (program.empty()) {
        ShowMessage(Texts[FIds74], mtError, {mbOK});
        return;
    }
    const auto arguments = siblings::BurnerArguments(Run.FOutputFiles);
    if (arguments.empty()) {
        ShowMessage(Texts[FIds190], mtError, {mbOK});
        return;
    }
    // Playback of the preview is stopped before the burner starts.
    if (Preview.FPlayer && Preview.FPlayer->FPlaying) StopPreview();
    siblings::Launch(program, arguments);
}

// Answers false when the program is missing or the launch fails. The failure message carries
// `lead` in front: with no lead it is an error, and with one it is only a warning.
bool TfrmMain::StartDeviceUploader(unsigned code, const std::string& lead)
{
    const std::string program = siblings::UploaderProgram();
    if (program.empty() ||
        !siblings::Launch(program,
                          siblings::UploaderArguments(code, siblings::MainWindowSendsAuto(Catalogue.FDeviceMode, code),
                                                      Run.FOutputFiles, UploaderHandle()))) {
        ShowMessage(lead + Texts[FIds73], lead.empty() ? mtError : mtWarning, {mbOK});
        return false;
    }
    // Only what the service was given may later be offered for deletion as being on the device.
    if (Catalogue.FDeviceMode >= 0) RememberOutputFiles();
    return true;
}

uint64_t TfrmMain::UploaderHandle() const
{
    // Uses the handle of the minimize/restore server when one exists, and otherwise the process
    // handle.
    return FMinimizeRestoreServer ? FMinimizeRestoreServer->Handle() : MinimizeRestoreServer::ProcessHandle();
}

void TfrmMain::ShutdownComputer()
{
    // Cleared first, so OfferShutdown never reads the answer of an earlier request.
    Run.FShutdownRequested = false;
    // Registered before the request, because a successful power-off leaves no later chance.
    RegisterAfterShutdownRun();
    // A normal power-off request: programs with unsaved work may still hold it up.
    if (QORVELUTILS::ShutdownWindows(false, false)) {
        Run.FShutdownRequested = true;
        return;
    }
    // Nothing will restart the program, so the one-time start must not wait for the next log-in.
    aftershutdown::Unregister();
    qWarning("The computer could not be shut down");
    ShowMessage(TFormShutdown::ShutdownFailedText(), mtError, {mbOK});
}

void TfrmMain::RegisterAfterShutdownRun()
{
    // The exec line also carries the edition mode and the source path.
    const std::string program = ExecutableFolderPath() + aftershutdown::kProgramName;
    if (!aftershutdown::Register(aftershutdown::ExecLine(program, Catalogue.FDeviceMode, Source.FSourcePath)))
        qWarning("Could not register the start after the shutdown");
}

QWidget* CreateAfterShutdownWindow()
{
    auto* report = new TFormShutdown(nullptr, QCoreApplication::arguments());
    // Closing the report window ends the application.
    report->setAttribute(Qt::WA_QuitOnClose, true);
    return report;
}
