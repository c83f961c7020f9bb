// The session ends the program (log-out, shutdown, a closed terminal, Ctrl+C): it closes as its
// close button closes it, asking nobody, and leaves no temporary folder behind.
#include "tests/support/WaitFor.h"
#include "tests/wizard/WizardRunFixture.h"
#include "wizard/SessionEndSignals.h"

#include <QDialog>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

namespace fs = std::filesystem;

const fs::path kExecutable = fs::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";

// The program's temporary folders in `folder`.
std::vector<fs::path> temporaryFolders(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("QorvelTemp", 0) == 0) found.push_back(entry.path());
    return found;
}

class SessionEnd : public testsupport::WizardRunFixture {
protected:
    std::string output(const char* name) const { return (dir_ / "out" / name).string(); }

    // A run under way on the progress step.
    void startRun()
    {
        window().show();  // before the step is set: showing starts the wizard anew
        setJob({output("a.mp4")}, 4, 1, 1);
        WizardStateSetup::Of(window()).Window.FCurrentStep = WizardStep::Progress;
        window().StartConversionStep();
        ASSERT_TRUE(window().State().Run.FConverting);
    }

    bool stopped() { return std::find(rec().calls.begin(), rec().calls.end(), "Stop") != rec().calls.end(); }
};

// Each signal a session ends with reaches the program's handler from the event loop; once the
// handler object goes, the signals are as they were.
TEST(SessionEndSignals, EachSignalOfTheSessionsEndReachesTheEventLoop)
{
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signal));
        struct sigaction before {};
        ::sigaction(signal, nullptr, &before);
        std::vector<int> received;
        {
            SessionEndSignals sessionEnd([&](int number) { received.push_back(number); });
            ASSERT_TRUE(sessionEnd.Installed());
            ::raise(signal);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, testsupport::kHangMs));
        }
        EXPECT_EQ(received, std::vector<int>{signal});
        struct sigaction after {};
        ::sigaction(signal, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

// Ended by the session during a run, the window asks nothing: the run is stopped, the window
// closes once the converter has, and the temporary folder goes with the window.
TEST_F(SessionEnd, TheEndStopsTheRunAndClosesWithoutAQuestion)
{
    startRun();
    ASSERT_EQ(temporaryFolders(dir_ / "tmp").size(), 1u);
    bool closed = false;
    SessionEndSignals sessionEnd([&](int) { window().EndSession([&] { closed = true; }); });
    ::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, testsupport::kHangMs));
    EXPECT_TRUE(stopped());
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(messages.size(), 0u) << messages.front().text;
    destroyWindow();
    EXPECT_TRUE(temporaryFolders(dir_ / "tmp").empty());
}

// The end comes while the close button's question waits for its answer: the question goes
// unanswered, and the run is stopped as after Yes.
TEST_F(SessionEnd, AQuestionOpenWhenTheSessionEndsIsClosedUnanswered)
{
    startRun();
    bool closed = false;
    SessionEndSignals sessionEnd([&](int) { window().EndSession([&] { closed = true; }); });
    bool asked = false;
    window().ShowMessage = [&](const std::string& text, TMsgDlgType, TMsgDlgButtons) {
        asked = text == window().Texts[FIds103];
        QTimer::singleShot(50, [] { ::raise(SIGTERM); });
        QDialog question(&window());
        question.setModal(true);
        return question.exec();
    };
    EXPECT_FALSE(window().close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, testsupport::kHangMs));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stopped());
    EXPECT_FALSE(window().isVisible());
}

// The program as a session ends it: asked to terminate while it waits for the user, it closes,
// removes its temporary folder and exits on its own. A folder left by an instance that was
// killed goes at its start.
TEST(SessionEndProgram, TerminatedItExitsAndLeavesNoTemporaryFolder)
{
    testsupport::TempRegistry registry;
    testsupport::FreshUserHome home;
    const fs::path tmp = home / "tmp";
    const fs::path left = tmp / "QorvelTemp999999999-a1B2c3";  // an id no process has
    fs::create_directories(left / "QorvelParts-x9Y8z7");

    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QString::fromStdString(kExecutable.string()), {});
    ASSERT_TRUE(program.waitForStarted(testsupport::kHangMs)) << program.errorString().toStdString();
    const std::string own = "QorvelTemp" + std::to_string(program.processId()) + "-";
    const auto started = [&] {
        for (const fs::path& folder : temporaryFolders(tmp))
            if (folder.filename().string().rfind(own, 0) == 0) return true;
        return false;
    };
    // Waiting for the pipes drains what the program prints, so it never blocks on them.
    ASSERT_TRUE(testsupport::waitFor([&] { return started() || program.waitForFinished(20); }));
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
    EXPECT_FALSE(fs::exists(left));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(testsupport::kHangMs);
    if (!ended) program.kill();
    ASSERT_TRUE(ended);
    const std::string printed = program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << printed;
    EXPECT_EQ(program.exitCode(), 0) << printed;
    EXPECT_TRUE(temporaryFolders(tmp).empty());
}

}  // namespace
