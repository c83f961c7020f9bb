/*
 * Drives the wizard window's run step against the recording converter double of WizardRunFixture.
 * Each test sets a job and starts it, then checks the calls sent, the state flags, the progress
 * page and the messages the fixture captured. Converter events are fired by hand through
 * rec().fire, so progress, file switches, saving, errors and stops are replayed in a chosen order.
 * The completion after a stop or error reaches the Source step asynchronously, so those tests poll
 * with QTest::qWaitFor for up to testsupport::kHangMs. The last two tests cover a run that ends
 * while the close question is pending.
 */
#include "tests/wizard/WizardRunFixture.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/support/WaitFor.h"

#include "app/MessageDlg.h"
#include "app/TFormMessageDlg.h"
#include "converter/QorvelConverterInterfaces.h"
#include "tests/app/WhenModal.h"
#include "wizard/run/JobMapping.h"

#include <QLabel>
#include <QComboBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QScreen>

#include <cstdlib>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

using testsupport::WizardRunFixture;
using Calls = std::vector<std::string>;
namespace EventId = qorvel::converter::ConverterEventId;

class WizardRun : public WizardRunFixture {
protected:
    // In the test's own folder: the completion looks at the outputs and may rename one.
    std::string output(const char* name) const { return (dir_ / "out" / name).string(); }
};

TEST_F(WizardRun, CallsIntoTheConverterInOrderEndingWithStatusAndStart)
{
    setJob({output("a.mp4"), output("b.mp4")}, 5, 8, 2);
    window().LaunchConversionJob(12000, 0);
    // The whole list is compared, so any added, missing or reordered call fails. The size limit
    // comes first, the source range and files come before the thread choice, and Status is asked
    // before Start.
    const Calls expected = {
        "DestinationFileMaxSize 102400",
        "DestinationFileType 5",
        "SetAdditionalParam QTFileType 41",
        "VideoFormat",
        "AudioFormat",
        "SourceFileAudioStream 0",
        "SourceFileBeginTime 0",
        "SourceFileEndTime 12000",
        "SourceFile /nonexistent/clip.mp4",
        "DestinationFile " + output("a.mp4") + "|" + output("b.mp4"),
        "OneThread 1",
        "SetAdditionalParam VideoTrackNumber 0",
        "Status",
        "Start",
    };
    EXPECT_EQ(rec().calls, expected);
    EXPECT_EQ(rec().videoFourcc, jobmapping::FourccValue("avc1"));
    // This is an exact double comparison against the value SnapFrameRate returns for 23.98 in
    // RunRulesTest.
    EXPECT_EQ(rec().videoFrameRate, 23.976024627685547);
    EXPECT_EQ(rec().videoBitrate, 500000);
    EXPECT_EQ(rec().audioBitrate, 256000);
    EXPECT_EQ(rec().audioRate, 48000);
    EXPECT_TRUE(window().State().Run.FConverting);
    EXPECT_TRUE(window().PlayTimer->isActive());
    EXPECT_TRUE(messages.empty());

    // The same job again: the limit is the same, the reserve is never added twice.
    rec().status = 0;
    rec().forget();
    window().LaunchConversionJob(12000, 0);
    ASSERT_FALSE(rec().calls.empty());
    EXPECT_EQ(rec().calls.front(), "DestinationFileMaxSize 102400");
}

TEST_F(WizardRun, OneFileSendsNoSizeLimit)
{
    // A single output leaves out DestinationFileMaxSize entirely. Forcing multi-thread with
    // one-thread off sends OneThread 0.
    setJob({output("a.wmv")}, 8, 255, 4);
    WizardStateSetup::Of(window()).Output.FForceOneThread = false;
    WizardStateSetup::Of(window()).Output.FForceMultiThread = true;
    window().LaunchConversionJob(12000, 0);
    const Calls expected = {
        "DestinationFileType 3",
        "VideoFormat",
        "AudioFormat",
        "SourceFileAudioStream 0",
        "SourceFileBeginTime 0",
        "SourceFileEndTime 12000",
        "SourceFile /nonexistent/clip.mp4",
        "DestinationFile " + output("a.wmv"),
        "OneThread 0",
        "SetAdditionalParam VideoTrackNumber 0",
        "Status",
        "Start",
    };
    EXPECT_EQ(rec().calls, expected);
    // 353 is the format tag that AudioFor(4) gives in RunRulesTest.
    EXPECT_EQ(rec().audioTag, 353);
    EXPECT_EQ(rec().audioBitrate, 300000);  // WMA bitrates are not snapped
}

TEST_F(WizardRun, RefusedStartsSayWhyAndGiveTheWizardBack)
{
    struct Case {
        int32_t status;
        bool start;
        const char* message;
    };
    // Status 1 refuses even when Start would succeed, and status 0 with a failing Start refuses
    // too. Each refusal carries its own code in the error text.
    const Case cases[] = {{1, true, "Internal error. (code: 0x00001035)"},
                          {0, false, "Internal error. (code: 0x00001034)"}};
    for (const auto& c : cases) {
        messages.clear();
        rec().status = c.status;
        rec().startResult = c.start;
        setJob({output("a.mp4")}, 4, 1, 1);
        // The step is set to Progress by hand before StartConversionStep. After a refusal the
        // window is back at Source, with Next enabled and the play timer stopped.
        WizardStateSetup::Of(window()).Window.FCurrentStep = WizardStep::Progress;
        window().StartConversionStep();
        ASSERT_EQ(messages.size(), 1u) << c.message;
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].type, mtError);
        EXPECT_FALSE(window().State().Run.FConverting);
        EXPECT_EQ(window().State().Window.FCurrentStep, WizardStep::Source);
        EXPECT_TRUE(window().btnNext->isEnabled());
        EXPECT_FALSE(window().PlayTimer->isActive());
    }
}

TEST_F(WizardRun, NoRoomForTheVideoIsRefusedAndTheStepStays)
{
    TfrmMain& w = window();
    WizardStateSetup::Of(w).Catalogue.FSimpleMode = false;
    WizardStateSetup::Of(w).Range.FSelectionDuration = 600;
    w.Pages().Custom.cmbAdvFilesCount->setCurrentIndex(0);
    // The minimum is lowered first because QSpinBox clamps setValue to its range, so a size of 0
    // would otherwise not be set.
    w.Pages().Custom.udFileSize2->setMinimum(0);
    w.Pages().Custom.udFileSize2->setValue(0);
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Destination;
    // A size of 0 for one file leaves no room. PrepareConversion returns false, asks with a
    // confirmation-type message, moves back to Parameters and leaves the stored maximum size at 0.
    EXPECT_FALSE(w.PrepareConversion());
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Parameters);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, w.Texts[FIds184]);
    EXPECT_EQ(messages[0].type, mtConfirmation);
    EXPECT_EQ(w.State().Output.FDestinationFileMaxSize, 0);
}

TEST_F(WizardRun, EventsDriveTheProgressPanel)
{
    setJob({output("a.mp4"), output("b.mp4")}, 4, 1, 1);
    WizardStateSetup::Of(window()).Window.FCurrentStep = WizardStep::Progress;
    window().StartConversionStep();
    ASSERT_TRUE(window().State().Run.FConverting);
    // Stop is there from the start, before anything is saved.
    EXPECT_TRUE(window().btnNext->isEnabled());
    EXPECT_EQ(window().Pages().Progress.lblTask->text().toStdString(), window().Texts[FIds63]);

    // Progress runs to 10000, so 5000 is half: gauge 247 of 495 and 50.00 %. An event of 0 leaves
    // the panel as it was, and 12000 is held at the full gauge and 100.00 %.
    rec().fire(EventId::OnProcess, 5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(window().Pages().Progress.slProgress->value(), 247);
    EXPECT_EQ(window().Pages().Progress.lblComplete->text(), "50.00 %");
    rec().fire(EventId::OnProcess, 0);
    EXPECT_EQ(window().Pages().Progress.lblComplete->text(), "50.00 %");
    rec().fire(EventId::OnProcess, 12000);
    EXPECT_EQ(window().Pages().Progress.slProgress->value(), 495);
    EXPECT_EQ(window().Pages().Progress.lblComplete->text(), "100.00 %");

    // The argument is a zero-based file index: 1 names the second of the two outputs, shown as 2
    // of 2 with its file name.
    rec().fire(EventId::OnNewDestinationFile, 1);
    EXPECT_EQ(window().Pages().Progress.lblFilesCount->text().toStdString(), "2" + window().Texts[FIds35Sp] + "2");
    EXPECT_EQ(window().Pages().Progress.ZEZLabel2->text(), "b.mp4");

    // Save events change the task text only after the converter reports that saving has begun, and
    // Stop stays enabled throughout.
    rec().fire(EventId::OnFileSave, 10);
    EXPECT_EQ(window().Pages().Progress.lblTask->text().toStdString(), window().Texts[FIds63]);  // saving has not begun
    rec().saveBegun = true;
    rec().fire(EventId::OnFileSave, 20);
    EXPECT_EQ(window().Pages().Progress.lblTask->text().toStdString(), window().Texts[FIds53]);
    EXPECT_TRUE(window().btnNext->isEnabled());

    // An error code received before the stop is reported once the completion runs: the general
    // failure text, a blank line, then the line for code 30.
    rec().fire(EventId::OnError, 30);
    rec().fire(EventId::OnStop, 30);
    EXPECT_FALSE(window().State().Run.FConverting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().State().Window.FCurrentStep == WizardStep::Source; },
                                testsupport::kHangMs));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, window().Texts[FIds211] + "\n\nInternal error. (code: 0x00011030)");
    EXPECT_EQ(messages.back().type, mtError);
}

TEST_F(WizardRun, StopStartsTheCompletionWithoutAnOnStop)
{
    setJob({output("a.mp4")}, 4, 1, 1);
    WizardStateSetup::Of(window()).Window.FCurrentStep = WizardStep::Progress;
    window().StartConversionStep();
    ASSERT_TRUE(window().btnNext->isEnabled());
    rec().forget();
    // Clicking Stop sends only Stop and clears FConverting at once. The completion then runs
    // without any OnStop from the converter: it resets FCancelled and the percent label, and shows
    // one message that starts with the FIds36 text and a blank line.
    QTest::mouseClick(window().btnNext, Qt::LeftButton);
    EXPECT_EQ(rec().calls, Calls{"Stop"});
    EXPECT_TRUE(window().State().Run.FCancelled);
    EXPECT_FALSE(window().State().Run.FConverting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().State().Window.FCurrentStep == WizardStep::Source; },
                                testsupport::kHangMs));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind(window().Texts[FIds36] + "\n\n", 0), 0u);
    EXPECT_FALSE(window().State().Run.FCancelled);
    EXPECT_EQ(window().Pages().Progress.lblComplete->text(), "0 %");
    EXPECT_TRUE(window().btnNext->isEnabled());
}

// "Stop it and close?" is about a run still going: a run that ends under the open question takes
// the question along and shows its end as any other, and closing afterwards asks nothing.
TEST_F(WizardRun, ARunEndingUnderTheCloseQuestionTakesTheQuestionAlong)
{
    window().show();  // before the step is set: showing starts the wizard anew
    setJob({output("a.mp4")}, 4, 1, 1);
    WizardStateSetup::Of(window()).Window.FCurrentStep = WizardStep::Progress;
    window().StartConversionStep();
    ASSERT_TRUE(window().State().Run.FConverting);
    window().ShowMessage = ShowMessageDlg;  // the real question, left open by the user
    bool openAfterTheEnd = false;
    const char* shots = std::getenv("CLIPRUNNER_SCREENSHOTS");
    // Screenshots are taken only when CLIPRUNNER_SCREENSHOTS names a folder. Each one grabs the
    // whole primary screen into that folder under the given name.
    auto shoot = [shots](const char* name) {
        if (!shots) return;
        QTest::qWait(300);  // the windows drawn on the screen first
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString(shots) + "/" + name);
    };
    // whenModal runs the callback once the real question dialog is shown, so the run's end is
    // fired while the question is open. openAfterTheEnd records whether the end failed to close
    // it.
    whenModal<TFormMessageDlg>([&](TFormMessageDlg& question) {
        shoot("close-question-open.png");
        rec().status = 0;
        rec().fire(EventId::OnStop, 0);
        QCoreApplication::processEvents();
        shoot("close-question-run-ended.png");
        openAfterTheEnd = question.isVisible();
        // A question left open is answered Yes late, as the user would.
        if (openAfterTheEnd) question.ButtonClick(question.Buttons().front());
    });
    EXPECT_FALSE(window().close());
    EXPECT_FALSE(openAfterTheEnd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().State().Window.FCurrentStep == WizardStep::Source; },
                                testsupport::kHangMs));
    shoot("close-question-after.png");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind(window().Texts[FIds192] + "\n\n", 0), 0u);
    // With the run over, close() asks nothing and succeeds.
    EXPECT_TRUE(window().close());
}

// A Yes to the close question closes the program also when the run ended before the stop that
// Yes asked for reached the converter.
TEST_F(WizardRun, AYesToTheCloseQuestionClosesWhenTheRunEndsFirst)
{
    window().show();  // before the step is set: showing starts the wizard anew
    setJob({output("a.mp4")}, 4, 1, 1);
    WizardStateSetup::Of(window()).Window.FCurrentStep = WizardStep::Progress;
    window().StartConversionStep();
    // mrYes scripts the fixture's answer to the close question, so the stop that Yes requests is
    // still pending when OnStop arrives.
    answer = mrYes;
    EXPECT_FALSE(window().close());
    rec().status = 0;
    rec().fire(EventId::OnStop, 0);
    // The wait accepts either outcome, so a wrong path fails on the expectations below instead of
    // by timing out.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window().isVisible() || window().State().Window.FCurrentStep == WizardStep::Source; },
        testsupport::kHangMs));
    EXPECT_FALSE(window().isVisible());
    ASSERT_EQ(messages.size(), 1u);
    // Exactly one message, FIds103, is shown on the way to closing.
    EXPECT_EQ(messages[0].text, window().Texts[FIds103]);
}

}  // namespace
