/*
 * Checks that the help launcher ends only processes it started itself and notices children that
 * exit by themselves.
 */
#include "platform/shell/LinuxHelpLauncher.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using qorvel::shell::LinuxHelpLauncher;

namespace {

bool alive(int pid) { return ::kill(pid, 0) == 0; }

TEST(LinuxHelpLauncher, EndsOnlyChildrenItStarted)
{
    LinuxHelpLauncher launcher;
    const int first = launcher.startChild("sleep", {"30"});
    ASSERT_GT(first, 0);
    EXPECT_TRUE(launcher.isRunning(first));

    // A process that is not ours keeps running whatever id we are given.
    const pid_t stranger = ::fork();
    if (stranger == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(stranger, 0);
    // A forked process, the test process and -1 are not among the launcher's own children, so
    // endChild must refuse them and leave the stranger running.
    EXPECT_FALSE(launcher.endChild(stranger));
    EXPECT_FALSE(launcher.endChild(::getpid()));
    EXPECT_FALSE(launcher.endChild(-1));
    EXPECT_TRUE(alive(stranger));
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);

    // Once ended, a child is collected and forgotten, so a second endChild on the same id is
    // refused.
    EXPECT_TRUE(launcher.endChild(first));
    EXPECT_FALSE(alive(first)) << "ended and collected";
    EXPECT_FALSE(launcher.isRunning(first));
    EXPECT_FALSE(launcher.endChild(first)) << "an id is ours only once";
}

TEST(LinuxHelpLauncher, NoticesAChildThatEndedByItselfAndRefusesWhatCannotStart)
{
    LinuxHelpLauncher launcher;
    const int quick = launcher.startChild("true", {});
    ASSERT_GT(quick, 0);
    EXPECT_TRUE(testsupport::waitFor([&] { return !launcher.isRunning(quick); }));
    EXPECT_FALSE(launcher.endChild(quick));

    // A missing program and an empty name both give -1 instead of an id.
    EXPECT_EQ(launcher.startChild("/nonexistent/viewer", {"file.chm"}), -1);
    EXPECT_EQ(launcher.startChild("", {}), -1);
}

}  // namespace
