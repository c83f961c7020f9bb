/*
 * Drives the wizard window's completion stage end to end, with fake process launching and fake
 * power control, and checks what the user is shown, which result files are written or removed, and
 * which sibling program is started. The Completion fixture fires the stage through the window's
 * start timer and waits until the wizard is back at its Source step. An optional polling timer
 * meanwhile clicks the shutdown countdown dialog once it becomes the active modal widget. Message
 * boxes are recorded in messages and answered with the values set in answer and answerEx. A
 * program counts as installed once a script is written and its location is stored under a registry
 * key.
 */
#include "tests/wizard/WizardRunFixture.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/support/WaitFor.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakePowerControl.h"
#include "platform/shell/fake/FakeProcessLauncher.h"
#include "settings/CVideoSettings.h"
#include "wizard/completion/AfterShutdownStart.h"
#include "wizard/MinimizeRestoreServer.h"
#include "wizard/completion/SiblingPrograms.h"
#include "wizard/completion/TFormShutdown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLocalSocket>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

using qorvel::shell::FakePowerControl;
using qorvel::shell::FakeProcessLauncher;
using qorvel::shell::PowerAction;
using qorvel::shell::PowerControl;
using qorvel::shell::ProcessLauncher;
using qorvel::shell::ScopedFake;
using testsupport::writeFile;

class Completion : public testsupport::WizardRunFixture {
protected:
    // Runs the completion stage as the converter's stop would, and waits for it to end.
    void complete()
    {
        // The 1 ms interval runs the stage on a coming turn of the event loop. The wait below
        // pumps events until three things hold: the timer has stopped, the wizard is back at the
        // Source step, and any countdown being answered has been clicked. Otherwise it fails after
        // kHangMs.
        window().StartTimerTag = StartTimerWork::Completion;
        window().StartTimer->setInterval(1);
        window().StartTimer->start();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !window().StartTimer->isActive() && window().State().Window.FCurrentStep == WizardStep::Source &&
                       !inCountdown_;
            },
            testsupport::kHangMs));
        // One more pass of the event loop handles events posted as the stage ended, before the
        // test looks at the window.
        QCoreApplication::processEvents();
    }
    // Answers the countdown window, when it comes, with a click on one of its buttons.
    void answerCountdown(bool confirm)
    {
        // poll_ holds the shared pointer, so the timer outlives this call and keeps polling every
        // 10 ms. A later call replaces poll_ and so releases the earlier timer.
        auto poll = std::make_shared<QTimer>();
        poll->setInterval(10);
        // The timer's own connection must not own it: poll_ keeps it.
        QObject::connect(poll.get(), &QTimer::timeout, [this, confirm, timer = poll.get()] {
            // The lambda returns until the countdown is the active modal widget. The first time it
            // is, the flag is cleared and the timer stopped, so the dialog is clicked only once.
            // The first button confirms the shutdown and the second cancels it.
            auto* countdown = qobject_cast<TFormShutdown*>(QApplication::activeModalWidget());
            if (!countdown) return;
            inCountdown_ = false;
            countdownShown = true;
            timer->stop();
            QTest::mouseClick(confirm ? countdown->spSkinButton1 : countdown->spSkinButton2, Qt::LeftButton);
        });
        // This is set before the timer starts, so complete() keeps waiting until the dialog is
        // answered. A test that calls this but never gets a countdown fails on that wait.
        inCountdown_ = true;
        poll->start();
        poll_ = poll;
    }
    // The job's profile through the custom entry of the preset list.
    void setCustomProfile(int profileId)
    {
        auto setUp = WizardStateSetup::Of(window());
        setUp.Catalogue.FSimpleMode = false;
        setUp.Catalogue.FCustomSettings = std::make_unique<CVideoSettings>();
        setUp.Catalogue.FCustomSettings->Device = static_cast<uint8_t>(profileId);
        QComboBox* presets = window().Pages().Custom.cmbVideoPreset;
        // The custom entry, item data 255, is added only once, so loops that call this again
        // select the same item.
        if (presets->findData(255) < 0) presets->addItem(QStringLiteral("Custom"), 255);
        window().SetComboIndexSilently(presets->findData(255), presets);
    }
    std::string output(const char* name)
    {
        const std::string path = (dir_ / "out" / name).string();
        // Each output is written so that it exists on disk. The argument builders pass only
        // outputs that exist.
        writeFile(path, "x");
        return path;
    }
    std::string uploaderInstalled()
    {
        const std::string program = (dir_ / "bin" / "uploader").string();
        writeFile(program, "#!/bin/sh\n");
        // The uploader's full script path is stored as the PathToExe value under the Sendpost key
        // in the local-machine hive.
        QorvelRegistry(QorvelRegistry::Hive::LocalMachine, persisted::key::Sendpost)
            .WriteString(persisted::value::PathToExe, program);
        return program;
    }
    std::string burnerInstalled()
    {
        const std::string program = (dir_ / "burner" / siblings::kBurnerExecutable).string();
        writeFile(program, "#!/bin/sh\n");
        // Unlike the uploader's, this value holds the folder rather than the program path. The
        // script sits in that folder under the name siblings::kBurnerExecutable.
        QorvelRegistry(QorvelRegistry::Hive::LocalMachine, persisted::key::Discsmith)
            .WriteString(persisted::value::AppPath, (dir_ / "burner").string());
        return program;
    }

    // The poll timer sets this once the countdown dialog has appeared.
    bool countdownShown = false;
    // Records every launch. A program placed in its failing set is reported as not started.
    FakeProcessLauncher launcher;
    // Records every power request. When accept is false, the request is refused.
    FakePowerControl power;

private:
    bool inCountdown_ = false;
    std::shared_ptr<QTimer> poll_;
    // These are declared after launcher and power, so those exist before the fakes take them.
    // Members are destroyed in reverse order, so launcher and power also outlive these fakes.
    ScopedFake<ProcessLauncher> fakeLauncher_{launcher};
    ScopedFake<PowerControl> fakePower_{power};
};

TEST_F(Completion, FailureWithShutdownTickedShowsCountdownThenCancelThenTheError)
{
    setJob({output("a.mp4")}, 4, 1, 1);
    // A converter error of 30 makes the stage a failure. With shutdown ticked, the countdown still
    // comes first.
    WizardStateSetup::Of(window()).Run.FConverterError = 30;
    window().Pages().Progress.chShutdownAfterCompleteCheckBox->setChecked(true);
    answerCountdown(false);
    complete();
    EXPECT_TRUE(countdownShown);
    EXPECT_FALSE(window().Pages().Progress.chShutdownAfterCompleteCheckBox->isChecked());
    EXPECT_TRUE(power.requests.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, window().Texts[FIds211] + "\n\nInternal error. (code: 0x00011030)");
    // settings.ini holds resultfiles::FailureSettings(30). A failure writes no output list, so
    // avifilenames.ini stays absent.
    EXPECT_EQ(testsupport::readFile(work() / "settings.ini"), "1\r\n30\r\n");
    EXPECT_FALSE(std::filesystem::exists(work() / "avifilenames.ini"));
}

TEST_F(Completion, StopWithShutdownTickedWritesNoFiles)
{
    setJob({output("a.mp4")}, 4, 1, 1);
    // This is a stopped job. With shutdown ticked, no countdown appears and no result file is
    // written.
    WizardStateSetup::Of(window()).Run.FCancelled = true;
    window().Pages().Progress.chShutdownAfterCompleteCheckBox->setChecked(true);
    complete();
    EXPECT_FALSE(countdownShown);
    EXPECT_FALSE(std::filesystem::exists(work() / "settings.ini"));
    ASSERT_EQ(messages.size(), 1u);
    // rfind(prefix, 0) == 0 checks only that the text begins with FIds36 and a blank line.
    EXPECT_EQ(messages[0].text.rfind(window().Texts[FIds36] + "\n\n", 0), 0u);
    // The stage clears the stop flag, ready for the next job.
    EXPECT_FALSE(window().State().Run.FCancelled);
}

TEST_F(Completion, ConfirmedShutdownWritesTheResultAndRegistersTheRestart)
{
    const std::string out = output("a.mp4");
    setJob({out}, 1, 1, 1);
    // Profile id 9 through the custom entry becomes the second line of settings.ini.
    setCustomProfile(9);
    WizardStateSetup::Of(window()).Source.FSourcePath = "/v/My Movie.avi";
    window().Pages().Progress.chShutdownAfterCompleteCheckBox->setChecked(true);
    answerCountdown(true);
    // The stage is started by hand rather than through complete(). A confirmed shutdown leaves the
    // wizard where it is, so that wait would time out; this test waits for the power request
    // instead.
    window().StartTimerTag = StartTimerWork::Completion;
    window().StartTimer->setInterval(1);
    window().StartTimer->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !power.requests.empty(); }, testsupport::kHangMs));
    EXPECT_EQ(power.requests[0], (FakePowerControl::Request{PowerAction::PowerOff, false}));
    EXPECT_EQ(testsupport::readFile(work() / "settings.ini"), "0\r\n9\r\n1\r\n1\r\n");
    EXPECT_EQ(testsupport::readFile(work() / "avifilenames.ini"), out + "\r\n");
    // The autostart entry restarts the program with the source path quoted, since the path holds a
    // space.
    const std::string entry = testsupport::readFile(aftershutdown::EntryPath());
    EXPECT_NE(entry.find("Cliprunner -aftershutdown \"/v/My Movie.avi\"\n"), std::string::npos);
    // The program stays as it is while the system goes down.
    EXPECT_TRUE(messages.empty());
}

TEST_F(Completion, RefusedShutdownRemovesTheRestartAndResetsTheWizard)
{
    // The fake refuses the request, so the stage has to undo what it prepared for the shutdown.
    power.accept = false;
    setJob({output("a.mp4")}, 1, 1, 1);
    setCustomProfile(9);
    window().Pages().Progress.chShutdownAfterCompleteCheckBox->setChecked(true);
    answerCountdown(true);
    complete();
    ASSERT_EQ(power.requests.size(), 1u);
    // The autostart entry written before the request is removed again.
    EXPECT_FALSE(std::filesystem::exists(aftershutdown::EntryPath()));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, TFormShutdown::ShutdownFailedText());
    EXPECT_FALSE(window().Pages().Progress.chShutdownAfterCompleteCheckBox->isChecked());
}

TEST_F(Completion, FinishedPspEditionJobStartsTheUploaderWithoutAsking)
{
    const std::string program = uploaderInstalled();
    const std::string out = output("a.mp4");
    setJob({out}, 5, 1, 2);
    // Device mode 2 makes this a PSP edition job, whose finished file goes to the uploader without
    // a question.
    WizardStateSetup::Of(window()).Catalogue.FDeviceMode = 2;
    // The handle is read before the stage so the expected "-hp:" argument can be built from it.
    const auto handle = window().UploaderHandle();
    complete();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].program, program);
    // These are the arguments siblings::UploaderArguments gives a PSP edition: the keyword,
    // "auto", the output, then the handle.
    EXPECT_EQ(launcher.launches[0].arguments,
              (std::vector<std::string>{"psp", "auto", out, "-hp:" + std::to_string(handle)}));
    // The output is remembered so that closing the window can offer to delete it.
    EXPECT_EQ(window().State().Run.FTempOutputFiles, std::vector<std::string>{out});
}

// The handle after "-hp:" is all the service knows of the window: it must reach its channel.
TEST_F(Completion, TheUploaderMinimisesAndRestoresTheWindowThroughTheHandleItWasGiven)
{
    uploaderInstalled();
    setJob({output("a.mp4")}, 5, 1, 2);
    WizardStateSetup::Of(window()).Catalogue.FDeviceMode = 2;
    window().show();
    complete();
    ASSERT_EQ(launcher.launches.size(), 1u);
    const std::string last = launcher.launches[0].arguments.back();
    ASSERT_EQ(last.rfind("-hp:", 0), 0u) << last;
    const uint64_t handle = std::stoull(last.substr(4));
    // Each request connects to the server named from the handle, writes one line, and waits for it
    // to be sent. A failed ASSERT here ends only the lambda, and the waits that follow then fail.
    auto send = [&](const char* request) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(MinimizeRestoreServer::ServerName(handle)));
        ASSERT_TRUE(socket.waitForConnected(testsupport::kHangMs)) << last;
        socket.write(request);
        socket.flush();
        socket.waitForBytesWritten(testsupport::kHangMs);
    };
    // "1\n" asks for minimising and "0\n" for restoring.
    send("1\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().isMinimized(); }, testsupport::kHangMs));
    send("0\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window().isMinimized(); }, testsupport::kHangMs));
}

// A finished edition job whose hand-over failed: the user hears first that the conversion went
// well, and the files, never given to the device, are not offered for deletion at close.
TEST_F(Completion, FailedHandOverSaysTheConversionFinishedAndKeepsTheFilesAtClose)
{
    struct Case {
        const char* name;
        bool installed;
    };
    // The order matters. The missing case has to run before uploaderInstalled stores the registry
    // entry, and nothing here removes that entry again.
    const Case cases[] = {{"service missing", false}, {"service does not start", true}};
    const std::string out = output("a.mp4");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Here the uploader is installed, but the fake launcher reports that it did not start.
        if (c.installed) launcher.failing.insert(uploaderInstalled());
        setJob({out}, 5, 1, 2);
        WizardStateSetup::Of(window()).Catalogue.FDeviceMode = 2;
        complete();
        ASSERT_EQ(messages.size(), 1u);
        // The finished text comes first with FIds73 after it, as a warning. The outputs are
        // dropped from the list offered for deletion at close.
        EXPECT_EQ(messages[0].text, window().Texts[FIds192] + "\n\n" + window().Texts[FIds73]);
        EXPECT_EQ(messages[0].type, mtWarning);
        EXPECT_TRUE(window().State().Run.FTempOutputFiles.empty());
    }
    messages.clear();
    // Yes would answer any question at close; the check below shows that none is asked.
    answerEx = mrYes;
    answer = mrYes;
    window().close();
    destroyWindow();
    // gtest builds the text after << only when the check fails, so front() is read only when a
    // message exists.
    EXPECT_TRUE(messages.empty()) << "asked at close: " << messages.front().text;
    EXPECT_TRUE(std::filesystem::exists(out));
}

// Enter must not start a sibling program that is not there; with the program there the
// hand-over stays the offer's first choice.
TEST_F(Completion, EnterNeverStartsAMissingProgram)
{
    struct Case {
        const char* name;
        int deviceMode;
        int profileId;  // all devices: the custom profile's id
        int container;
        bool cancelled;
        bool uploader, burner;
        int enter;
    };
    // An answer is mrFirstCaption plus a caption's index: the hand-over is the first caption and
    // Close is the third.
    const int handOver = mrFirstCaption, close = mrFirstCaption + 2;
    // The wrong sibling never counts: burning with only the uploader present, and the edition with
    // only the burner present, both default to Close.
    const Case cases[] = {
        {"PSP profile, service missing", -1, 1, 5, false, false, false, close},
        {"PSP profile, service there", -1, 1, 5, false, true, false, handOver},
        {"AVI burning, burner missing", -1, 2, 1, false, true, false, close},
        {"AVI burning, burner there", -1, 2, 1, false, false, true, handOver},
        {"stopped PSP edition, service missing", 2, -1, 5, true, false, true, close},
        {"stopped PSP edition, service there", 2, -1, 5, true, true, false, handOver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Both program folders are wiped each round, so a program written by an earlier case is
        // gone unless this case writes it again.
        std::filesystem::remove_all(dir_ / "bin");
        std::filesystem::remove_all(dir_ / "burner");
        if (c.uploader) uploaderInstalled();
        if (c.burner) burnerInstalled();
        setJob({output("a.avi")}, c.container, 1, 1);
        WizardStateSetup::Of(window()).Catalogue.FDeviceMode = c.deviceMode;
        if (c.profileId >= 0) setCustomProfile(c.profileId);
        WizardStateSetup::Of(window()).Run.FCancelled = c.cancelled;
        // The dialog is answered with Close, so no hand-over runs; only the Enter default is
        // compared.
        answerEx = mrFirstCaption + 2;
        complete();
        ASSERT_EQ(messages.size(), 1u);
        ASSERT_EQ(messages[0].captions.size(), 3u);
        EXPECT_EQ(messages[0].enterAnswer, c.enter);
    }
}

// Esc leaves the completion message as its OK or its Close does, never by a hand-over or by
// opening the folder.
TEST_F(Completion, EscapeAnswersAsOkOrClose)
{
    struct Case {
        const char* name;
        int deviceMode;
        int profileId;
        int container;
        bool cancelled;
        int escape;
    };
    const int close = mrFirstCaption + 2;
    const Case cases[] = {
        {"nothing to hand over: OK and open folder", -1, 10, 4, false, mrOk},
        {"PSP profile: upload, open folder, close", -1, 1, 5, false, close},
        {"AVI burning: burn, open folder, close", -1, 2, 1, false, close},
        {"stopped PSP edition: upload, open folder, close", 2, -1, 5, true, close},
    };
    // The uploader is installed for every case, so a hand-over could start it. The final check
    // shows that Esc never does.
    uploaderInstalled();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        setJob({output("a.avi")}, c.container, 1, 1);
        WizardStateSetup::Of(window()).Catalogue.FDeviceMode = c.deviceMode;
        if (c.profileId >= 0) setCustomProfile(c.profileId);
        WizardStateSetup::Of(window()).Run.FCancelled = c.cancelled;
        // The recorded answer is the value Esc should give, so the answer itself launches nothing
        // either.
        answerEx = c.escape;
        complete();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].escapeAnswer, c.escape);
    }
    EXPECT_TRUE(launcher.launches.empty());
}

TEST_F(Completion, StoppedEditionJobAsksFirst)
{
    uploaderInstalled();
    setJob({output("a.mp4")}, 5, 1, 2);
    WizardStateSetup::Of(window()).Catalogue.FDeviceMode = 2;
    WizardStateSetup::Of(window()).Run.FCancelled = true;
    answerEx = mrFirstCaption + 2;  // Close
    complete();
    ASSERT_EQ(messages.size(), 1u);
    // There are three captions: the edition's upload offer (FIds88, the caption EditionOfferFor
    // gives mode 2), open folder (FIds111), and Close (FIds117), which is the one clicked.
    EXPECT_EQ(messages[0].captions,
              (std::vector<std::string>{window().Texts[FIds88], window().Texts[FIds111], window().Texts[FIds117]}));
    EXPECT_TRUE(launcher.launches.empty());
}

TEST_F(Completion, NextStepOfferByProfile)
{
    // Profile 10 has nothing to hand over: OK and "open folder" only.
    setJob({output("a.mp4")}, 4, 1, 2);
    // NextStepFor gives profile 10 no caption, and the message id passed in for such profiles,
    // which here is FIds102.
    setCustomProfile(10);
    answerEx = mrFirstCaption;  // open folder
    complete();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].captions, std::vector<std::string>{window().Texts[FIds111]});
    EXPECT_EQ(messages[0].text, window().Texts[FIds192] + "\n\n" + window().Texts[FIds102]);
    ASSERT_EQ(launcher.launches.size(), 1u);  // the desktop's opener with the folder
    // The folder opened is the outputs' own folder, dir_/out.
    EXPECT_EQ(launcher.launches[0].arguments, std::vector<std::string>{(dir_ / "out").string()});
}

TEST_F(Completion, EmptyCatalogueShowsOnlyItsMessage)
{
    // There are no presets at all. The command-line source names a path that does not exist, so a
    // source check would also have something to report.
    WizardStateSetup::Of(window()).Catalogue.FPresetCount = 0;
    WizardStateSetup::Of(window()).Source.FCommandLineSource = "\"" + (dir_ / "nowhere").string() + "\"";
    // The startup work is called directly rather than through the timer, so its message is there
    // when the call returns.
    window().StartTimerTag = StartTimerWork::StartUp;
    window().StartTimerTimer();
    ASSERT_EQ(messages.size(), 1u);
    // Only the empty-catalogue error is shown, with no second message about the source.
    EXPECT_EQ(messages[0].text, window().Texts[FIds134]);
    EXPECT_EQ(messages[0].type, mtError);
}

TEST_F(Completion, ClosingAnEditionWithYesDeletesItsOutputs)
{
    const std::string out = output("a.mp4");
    // A .thm file with the output's stem sits beside it and is picked up with it.
    writeFile(dir_ / "out" / "a.thm", "t");
    setJob({out}, 5, 1, 2);
    WizardStateSetup::Of(window()).Catalogue.FDeviceMode = 2;
    // Only the video is listed in the job, yet two files are remembered: the video and its .thm.
    window().RememberOutputFiles();
    ASSERT_EQ(window().State().Run.FTempOutputFiles.size(), 2u);
    answerEx = mrYes;
    window().close();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, window().Texts[FIds123]);
    EXPECT_EQ(messages[0].enterAnswer, mrNo);  // deleting takes a deliberate Yes
    // The files are checked only once the window is gone.
    destroyWindow();
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "a.thm"));
}

}  // namespace
