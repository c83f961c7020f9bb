/*
 * Table-driven tests for the wizard's start-up helpers: scanning start arguments, waiting for the
 * restart lock, parsing command-line options, choosing help topics, deciding which warnings are
 * due, measuring a source range, managing private temporary folders and parsing minimize/restore
 * requests. Most tests pass in fakes for the clock, the sleep, the lock attempt or the
 * file-existence check, so results can be counted exactly. Tests that take a real NamedLock first
 * point XDG_RUNTIME_DIR at a fresh TempDir and unset it at the end.
 */
#include "platform/shell/NamedLock.h"
#include "tests/support/TempDir.h"
#include "wizard/CommandLineOptions.h"
#include "wizard/HelpTopic.h"
#include "wizard/MinimizeRestoreServer.h"
#include "wizard/source/SourceRange.h"
#include "wizard/StartArguments.h"
#include "wizard/run/TemporaryFolder.h"
#include "wizard/WarningRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An argument is searched for option substrings and counts only for the first one it holds, so
// "-restart-md:psp" sets restart but leaves the icon at -1. The program path is scanned too,
// matching is case-sensitive, and "-md:pspx" still matches "-md:psp".
TEST(StartArguments, EachArgumentCountsForTheFirstOptionItContains)
{
    struct Case {
        std::vector<std::string> arguments;
        bool restart;
        bool afterShutdown;
        // -1 means no edition was found; otherwise it is the device-mode number, such as 9 for
        // "-md:xbox".
        int icon;
    };
    const Case cases[] = {
        {{"/usr/bin/Cliprunner"}, false, false, -1},
        {{"/usr/bin/Cliprunner", "-md:ipod", "-md:xbox"}, false, false, 9},  // the last edition wins
        {{"/usr/bin/Cliprunner", "-restart-md:psp"}, true, false, -1},       // one argument, first option
        {{"/films/old-restart", "x"}, true, false, -1},                      // the program path counts too
        {{"/opt/-md:psp/Cliprunner"}, false, false, 2},
        {{"/usr/bin/Cliprunner", "-MD:PSP", "-RESTART"}, false, false, -1},  // case-sensitive
        {{"/usr/bin/Cliprunner", "-md:pspx"}, false, false, 2},              // extends the option
        {{"/usr/bin/Cliprunner", "-aftershutdown", "-restart"}, true, true, -1},
        {{"/usr/bin/Cliprunner", "-md:ps3"}, false, false, 8},
    };
    for (const Case& c : cases) {
        const StartArguments s = ScanStartArguments(c.arguments);
        // Each failure message shows the last argument, which tells the cases apart.
        EXPECT_EQ(s.restart, c.restart) << c.arguments.back();
        EXPECT_EQ(s.afterShutdown, c.afterShutdown) << c.arguments.back();
        EXPECT_EQ(s.iconDeviceMode, c.icon) << c.arguments.back();
    }
}

TEST(StartArguments, RestartWaitRetriesWithPausesAndGivesUpAfterItsTime)
{
    // A fake clock that only moves when the fake sleep is called, so the wait's timing is exact
    // and needs no real time.
    auto clock = std::chrono::steady_clock::time_point{};
    int tries = 0;
    std::vector<std::chrono::milliseconds> pauses;
    auto now = [&] { return clock; };
    auto sleep = [&](std::chrono::milliseconds d) {
        pauses.push_back(d);
        clock += d;
    };
    // The lock is never free, so the wait must run until its time is used up.
    auto neverFree = [&]() -> std::unique_ptr<qorvel::shell::NamedLock> {
        ++tries;
        return nullptr;
    };
    EXPECT_FALSE(WaitForRestartLock(60s, 5ms, neverFree, sleep, now));
    // 60 s of 5 ms pauses is 60000 / 5 = 12000 pauses, and there is one try before each pause.
    EXPECT_EQ(tries, 12000);
    EXPECT_EQ(pauses.size(), 12000u);
    EXPECT_EQ(pauses.front(), 5ms);

    // Free on the third try: taken at once, no further waiting.
    testsupport::TempDir dir;
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    tries = 0;
    pauses.clear();
    // Tries one and two fail and try three takes a real exclusive lock named "T", which needs the
    // runtime folder set above.
    auto freeOnThird = [&]() -> std::unique_ptr<qorvel::shell::NamedLock> {
        return ++tries < 3 ? nullptr
                           : qorvel::shell::NamedLock::tryAcquire("T", qorvel::shell::NamedLock::Mode::Exclusive);
    };
    EXPECT_TRUE(WaitForRestartLock(60s, 5ms, freeOnThird, sleep, now));
    EXPECT_EQ(tries, 3);
    // There are two pauses, after the first two failed tries, and none follow the success.
    EXPECT_EQ(pauses.size(), 2u);
    ::unsetenv("XDG_RUNTIME_DIR");
}

// Uses the overload without fakes, which waits on kRestartLockName with the real clock and lock.
TEST(StartArguments, RestartWaitTakesTheRealLockOnlyWhenNobodyHoldsIt)
{
    testsupport::TempDir dir;
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    {
        // Held only inside this block, so the first wait sees the name taken and gives up after 30
        // ms.
        auto previous =
            qorvel::shell::NamedLock::tryAcquire(kRestartLockName, qorvel::shell::NamedLock::Mode::Exclusive);
        ASSERT_TRUE(previous);
        EXPECT_FALSE(WaitForRestartLock(30ms, 5ms));
    }
    // The earlier lock is released when the block ends, so this wait can take the lock.
    EXPECT_TRUE(WaitForRestartLock(30ms, 5ms));
    ::unsetenv("XDG_RUNTIME_DIR");
}

// The program path is skipped. The last edition option wins and sets both deviceMode and titleId.
// Each "-th:" flag sets a thread option, and the source is the last argument that exists.
TEST(CommandLine, EditionThreadsAndSourceFromTheArgumentsAfterTheProgram)
{
    const std::set<std::string> existing = {"/films/a.avi", "/films/dvd", "/films/clip-md:psp.mp4"};
    // Existence is faked from a fixed set, so no real files are read.
    auto exists = [&](const std::string& p) { return existing.count(p) > 0; };
    struct Case {
        std::vector<std::string> arguments;
        int deviceMode;
        int titleId;
        bool one;
        bool multi;
        std::string source;
    };
    // With no edition, deviceMode is -1 and titleId is 21. For example, "-md:ps3" gives mode 8 and
    // title 196, and "-md:ipodnano" matches "-md:ipod".
    const Case cases[] = {
        {{"/opt/-md:xbox/Cliprunner"}, -1, 21, false, false, ""},  // the program path is not looked at
        {{"p", "-md:ipod"}, 1, 22, false, false, ""},
        {{"p", "-md:ipodnano"}, 1, 22, false, false, ""},
        {{"p", "-md:psp"}, 2, 23, false, false, ""},
        {{"p", "-md:zenvis"}, 5, 26, false, false, ""},
        {{"p", "-md:archos"}, 6, 24, false, false, ""},
        {{"p", "-md:bberry"}, 7, 25, false, false, ""},
        {{"p", "-md:ps3"}, 8, 196, false, false, ""},
        {{"p", "-md:xbox"}, 9, 197, false, false, ""},
        {{"p", "-md:ipod", "-md:ps3"}, 8, 196, false, false, ""},
        {{"p", "-th:1", "-th:2"}, -1, 21, true, true, ""},
        {{"p", "/films/a.avi", "/films/dvd"}, -1, 21, false, false, "/films/dvd"},
        {{"p", "/films/missing.avi"}, -1, 21, false, false, ""},
        {{"p", "-restart", "-aftershutdown"}, -1, 21, false, false, ""},
        // A source whose name holds an option string counts as that option, not as the source.
        {{"p", "/films/clip-md:psp.mp4"}, 2, 23, false, false, ""},
    };
    for (const Case& c : cases) {
        const CommandLineOptions o = ParseCommandLineArguments(c.arguments, exists);
        EXPECT_EQ(o.deviceMode, c.deviceMode) << c.arguments.back();
        EXPECT_EQ(o.titleId, c.titleId) << c.arguments.back();
        EXPECT_EQ(o.forceOneThread, c.one) << c.arguments.back();
        EXPECT_EQ(o.forceMultiThread, c.multi) << c.arguments.back();
        EXPECT_EQ(o.source, c.source) << c.arguments.back();
    }
}

// A helpType of 0 gives no topic. Otherwise the edition picks the folder (unknown modes such as 3
// use the Framewright wizard folder), and the step or the codec dialog page picks the page.
TEST(HelpTopic, FolderByEditionPageByStepAndCodecPage)
{
    using D = CodecDialogPage::Dialog;
    struct Case {
        int helpType, mode, step;
        bool simple;
        // A default-constructed value gives the step pages; a dialog type with a tab number picks
        // that dialog's page, such as Xvid tab 2 giving bvops.htm.
        CodecDialogPage dialog;
        const char* topic;
    };
    const Case cases[] = {
        {0, 9, 0, true, {}, ""},
        {1, 9, 0, true, {}, "::/CliprunnerXbox/stepone.htm"},
        {1, -1, 0, true, {}, "::/Framewright/Wizard/stepone.htm"},
        {1, 1, 2, true, {}, "::/CliprunneriPod/stepfour.htm"},
        {1, 2, 3, true, {}, "::/CliprunnerPSP/stepfive.htm"},
        {1, 5, 7, true, {}, "::/CliprunnerZen/overview.htm"},
        {1, 3, 1, true, {}, "::/Framewright/Wizard/simplemode.htm"},  // 3 is no edition
        {1, -1, 1, false, {}, "::/Framewright/Wizard/custommode.htm"},
        {1, -1, 1, false, {D::Xvid, 0}, "::/Framewright/Wizard/main.htm"},
        {1, -1, 1, false, {D::Xvid, 1}, "::/Framewright/Wizard/motion.htm"},
        {1, -1, 1, false, {D::Xvid, 2}, "::/Framewright/Wizard/bvops.htm"},
        {1, -1, 1, false, {D::Xvid, 3}, "::/Framewright/Wizard/optimization.htm"},
        {1, -1, 1, false, {D::Xvid, 4}, "::/Framewright/Wizard/mpeg4.htm"},
        {1, 6, 1, false, {D::H264, 1}, "::/CliprunnerArchos/ratecontrol.htm"},
        {1, 7, 1, false, {D::H264, 2}, "::/CliprunnerBBerry/mbs.htm"},
        {1, 8, 1, false, {D::H264, 3}, "::/CliprunnerPS3/more.htm"},
        {1, 8, 1, false, {D::H264, 0}, "::/CliprunnerPS3/h264.htm"},
    };
    // Each case's topic string is shown on failure to identify it.
    for (const Case& c : cases)
        EXPECT_EQ(HelpTopic(c.helpType, c.mode, c.step, c.simple, c.dialog), c.topic) << c.topic;
}

TEST(Warnings, TruthTable)
{
    // kinds 1..5 for: processors, on disc, seekable, plug-in
    struct Case {
        // Fields in order: processor count, source on disc, seekable, plug-in number.
        warnings::Facts facts;
        // due[k - 1] is the expected result for warning kind k.
        bool due[5];
    };
    // One processor makes only kind 3 due, whatever the other facts. With two processors, a source
    // on disc makes kind 1 due, and an unseekable source not on disc makes kind 2 due. Plug-in 20
    // with a seekable source not on disc gives kind 4, and plug-in 7 gives none.
    const Case cases[] = {
        {{1, false, true, 1}, {false, false, true, false, false}},
        {{1, true, false, 20}, {false, false, true, false, false}},
        {{2, true, true, 20}, {true, false, false, false, false}},
        {{2, true, false, 1}, {true, false, false, false, false}},
        {{2, false, false, 1}, {false, true, false, false, false}},
        {{2, false, true, 20}, {false, false, false, true, false}},
        {{4, false, true, 1}, {false, false, false, false, true}},
        {{2, false, true, 7}, {false, false, false, false, false}},
    };
    for (const Case& c : cases)
        for (int kind = 1; kind <= 5; ++kind)
            EXPECT_EQ(warnings::IsDue(kind, c.facts), c.due[kind - 1])
                << "kind " << kind << " cpus " << c.facts.processorCount << " disc " << c.facts.sourceOnDisc;
    // Kinds outside 1..5 are never due, checked here with default facts.
    EXPECT_FALSE(warnings::IsDue(0, {}));
    EXPECT_FALSE(warnings::IsDue(6, {}));
}

TEST(SourceRange, FiveSecondsIsTheShortestRangeAccepted)
{
    // The limit is 5000 ms, and 4999 ms falls below it.
    EXPECT_FALSE(sourcerange::Accepted(4999));
    EXPECT_TRUE(sourcerange::Accepted(5000));
    // 10 units of a 10-unit bar over 4999 ms and 5000 ms.
    EXPECT_FALSE(sourcerange::Accepted(sourcerange::DurationMs(true, 4999, 0, 10, 10)));
    EXPECT_TRUE(sourcerange::Accepted(sourcerange::DurationMs(true, 5000, 0, 10, 10)));
    // The selection covers units 2 to 5 of a 10-unit bar over 60000 ms: 60000 * (5 - 2) / 10 =
    // 18000.
    EXPECT_DOUBLE_EQ(sourcerange::DurationMs(true, 60000, 2, 5, 10), 18000);
    // A source that cannot be positioned counts whole, whatever the bar shows.
    EXPECT_DOUBLE_EQ(sourcerange::DurationMs(false, 60000, 2, 3, 10), 60000);
    // A bar without a scale does not divide by zero.
    EXPECT_DOUBLE_EQ(sourcerange::DurationMs(true, 60000, 0, 0, 0), 60000);
}

// Create makes a folder inside a "QorvelTemp..." parent under the base, with mode 0700. Remove
// deletes the folder and its contents but not the targets of links inside it.
TEST(TemporaryFolder, PrivateUniqueAndRemovedWithoutFollowingLinks)
{
    testsupport::TempDir base;
    const std::string a = temporaryfolder::Create(base.path().string());
    // A trailing slash on the base still gives a valid, distinct folder.
    const std::string b = temporaryfolder::Create(base.path().string() + "/");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    // rfind(..., 0) == 0 checks that the parent's name starts with "QorvelTemp".
    EXPECT_EQ(fs::path(a).parent_path().filename().string().rfind("QorvelTemp", 0), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(a.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const fs::path outside = base.path() / "keep";
    fs::create_directories(outside);
    testsupport::writeFile(outside / "precious", "x");
    // A link from inside the folder to a folder outside it, whose contents must survive Remove.
    fs::create_directory_symlink(outside, fs::path(a) / "link");
    testsupport::writeFile(fs::path(a) / "part1.tmp", "data");
    temporaryfolder::Remove(a);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(outside / "precious"));
    // Removing one folder leaves the other instance's folder in place.
    EXPECT_TRUE(fs::exists(b));
    // Create does not make missing parent folders; it returns an empty string instead.
    EXPECT_TRUE(temporaryfolder::Create((base.path() / "missing" / "deeper").string()).empty());
}

// The id of a process that has just ended.
pid_t endedProcess()
{
    // The child exits at once and waitpid reaps it, so the returned id belongs to no running
    // process.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// What an instance killed before it could clean up leaves goes at the next start, with what it
// holds; a folder of a running instance, and anything not made as ours, stays.
TEST(TemporaryFolder, FoldersOfEndedInstancesAloneAreRemoved)
{
    testsupport::TempDir base;
    const std::string dead = std::to_string(endedProcess());
    const fs::path outside = base.path() / "keep";
    fs::create_directories(outside);
    testsupport::writeFile(outside / "precious", "x");

    // An abandoned folder named "QorvelTemp" plus an ended process id plus a six-character suffix.
    // It holds a parts folder and a link to the outside folder.
    const fs::path abandoned = base.path() / ("QorvelTemp" + dead + "-a1B2c3");
    fs::create_directories(abandoned / "QorvelParts-x9Y8z7");
    testsupport::writeFile(abandoned / "QorvelParts-x9Y8z7" / "1.temp", "part");
    fs::create_directory_symlink(outside, abandoned / "link");
    const fs::path ours = temporaryfolder::Create(base.path().string());
    struct Kept {
        const char* what;
        std::string name;
    };
    // Each entry breaks one rule the removal checks: a running owner (the test's parent process),
    // not a real directory, a missing id, a malformed number, a short suffix, or another prefix.
    const Kept kept[] = {
        {"its instance runs", "QorvelTemp" + std::to_string(::getppid()) + "-a1B2c3"},
        {"a link named as ours", "QorvelTemp" + dead + "-LINKed"},
        {"a file named as ours", "QorvelTemp" + dead + "-file00"},
        {"an older name without an id", "QorvelTempa1B2c3"},
        {"a leading zero", "QorvelTemp0" + dead + "-a1B2c3"},
        {"a short suffix", "QorvelTemp" + dead + "-a1B2"},
        {"not a number", "QorvelTempx" + dead + "-a1B2c3"},
        {"another program's", "OtherTemp" + dead + "-a1B2c3"},
    };
    for (const Kept& k : kept) {
        const fs::path path = base.path() / k.name;
        // The marker in the name picks the kind of entry: a directory link, a plain file, or a
        // directory.
        if (k.name.find("LINK") != std::string::npos) fs::create_directory_symlink(outside, path);
        else if (k.name.find("file") != std::string::npos) testsupport::writeFile(path, "x");
        else fs::create_directories(path);
    }
    // Another user's folder of the same name, where the test may make one.
    const fs::path foreign = base.path() / ("QorvelTemp" + dead + "-other1");
    // Only root can hand a folder to user and group 65534, so without root this case is skipped.
    const bool canMakeForeign = ::geteuid() == 0;
    if (canMakeForeign) {
        fs::create_directories(foreign);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }

    // Only the abandoned folder is removed. This instance's own folder and every kept entry stay.
    EXPECT_EQ(temporaryfolder::RemoveAbandoned(base.path().string()), 1);
    // symlink_status does not follow links, so the check would still see a link left behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(abandoned)));
    EXPECT_TRUE(fs::exists(outside / "precious"));
    EXPECT_TRUE(fs::is_directory(ours)) << "this instance's own";
    for (const Kept& k : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(base.path() / k.name))) << k.what;
    if (canMakeForeign) {
        EXPECT_TRUE(fs::is_directory(foreign)) << "another user's";
    }
    // A base folder that does not exist gives a count of 0.
    EXPECT_EQ(temporaryfolder::RemoveAbandoned((base.path() / "missing").string()), 0);
}

TEST(MinimizeRestore, RequestsAreOneDecimalNumber)
{
    struct Case {
        const char* line;
        bool ok;
        int value;
    };
    // A request must be a whole decimal int with an optional minus. Empty text, trailing
    // characters and 99999999999 (beyond a 32-bit int) are refused.
    const Case cases[] = {{"1", true, 1}, {"0", true, 0},   {"2", true, 2},  {"-3", true, -3},
                          {"", false, 0}, {"1x", false, 0}, {"x", false, 0}, {"99999999999", false, 0}};
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(MinimizeRestoreServer::ParseRequest(c.line, value), c.ok) << c.line;
        // The value is checked only on success; after a refused request it is not compared.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

}  // namespace
