/*
 * Checks the completion stage's rules without a window: the exact bytes of the result files and
 * how they read back, the arguments given to the uploader and the burner, the tables that choose
 * the next-step offer and the hand-over for each profile, and the autostart entry that restarts
 * the program after a shutdown. Each test keeps its files in its own TempDir. The autostart test
 * points XDG_CONFIG_HOME there while it runs.
 */
#include "tests/support/TempDir.h"
#include "wizard/completion/AfterShutdownStart.h"
#include "wizard/completion/CompletionTables.h"
#include "wizard/completion/ResultFiles.h"
#include "wizard/completion/SiblingPrograms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using Args = std::vector<std::string>;

TEST(ResultFiles, ExactBytesWithCrLf)
{
    // A success is "0" followed by the profile id, the write-onto value and the container. A
    // failure is "1" followed by the error code. Every line ends in CR LF.
    EXPECT_EQ(resultfiles::SuccessSettings(9, 2, 5), "0\r\n9\r\n2\r\n5\r\n");
    EXPECT_EQ(resultfiles::FailureSettings(30), "1\r\n30\r\n");
    EXPECT_EQ(resultfiles::SuccessSettings(-1, 1, 5), "0\r\n-1\r\n1\r\n5\r\n");
    EXPECT_EQ(resultfiles::OutputList({"/v/a.avi", "/v/b.avi"}), "/v/a.avi\r\n/v/b.avi\r\n");

    TempDir dir;
    const auto folder = dir / "work" / "deeper";
    const Args outputs = {"/v/a.avi"};
    // The work/deeper folder does not exist yet; Write creates it along with both files.
    ASSERT_TRUE(resultfiles::Write(folder, resultfiles::SuccessSettings(9, 2, 1), &outputs));
    EXPECT_EQ(readFile(folder / "settings.ini"), "0\r\n9\r\n2\r\n1\r\n");
    EXPECT_EQ(readFile(folder / "avifilenames.ini"), "/v/a.avi\r\n");
    // With a null output list, settings.ini is rewritten in the failure form.
    ASSERT_TRUE(resultfiles::Write(folder, resultfiles::FailureSettings(30), nullptr));
    EXPECT_EQ(readFile(folder / "settings.ini"), "1\r\n30\r\n");
}

TEST(ResultFiles, ReadBackAndUnreadableForms)
{
    using Kind = resultfiles::Report::Kind;
    struct Case {
        const char* name;
        const char* settings;  // null: no file
        const char* names;     // null: no file
        Kind kind;
    };
    // A success needs both files and four lines. A failure needs only settings.ini with two lines.
    // LF alone reads as well as CR LF. Any of the following makes the files unreadable: a line
    // with a non-digit, a first line other than 0 or 1, or an empty file.
    const Case cases[] = {
        {"success", "0\r\n9\r\n2\r\n1\r\n", "/v/a.avi\r\n/v/b.avi\r\n", Kind::Success},
        {"success, LF only", "0\n9\n2\n1\n", "/v/a.avi\n/v/b.avi\n", Kind::Success},
        {"failure", "1\r\n30\r\n", nullptr, Kind::Failure},
        {"no settings", nullptr, "/v/a.avi\r\n", Kind::Unreadable},
        {"no names", "0\r\n9\r\n2\r\n1\r\n", nullptr, Kind::Unreadable},
        {"short success", "0\r\n9\r\n", "/v/a.avi\r\n", Kind::Unreadable},
        {"short failure", "1\r\n", nullptr, Kind::Unreadable},
        {"not a number", "0\r\nnine\r\n2\r\n1\r\n", "/v/a.avi\r\n", Kind::Unreadable},
        {"number with junk", "1\r\n30x\r\n", nullptr, Kind::Unreadable},
        {"unknown result", "2\r\n", nullptr, Kind::Unreadable},
        {"empty", "", nullptr, Kind::Unreadable},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.settings) writeFile(dir / "settings.ini", c.settings);
        if (c.names) writeFile(dir / "avifilenames.ini", c.names);
        const auto r = resultfiles::Read(dir.path());
        EXPECT_EQ(r.kind, c.kind) << c.name;
        // Every success case holds the same values, so one set of checks fits them all.
        if (r.kind == Kind::Success) {
            EXPECT_EQ(r.profileId, 9);
            EXPECT_EQ(r.writeOnto, 2);
            EXPECT_EQ(r.container, 1);
            EXPECT_EQ(r.outputs, (Args{"/v/a.avi", "/v/b.avi"}));
        }
        if (r.kind == Kind::Failure) {
            EXPECT_EQ(r.errorCode, 30);
        }
    }
}

TEST(SiblingPrograms, UploaderArguments)
{
    TempDir dir;
    const std::string out = (dir / "movie.mp4").string();
    writeFile(out, "x");
    const std::string missing = (dir / "gone.mp4").string();
    struct Case {
        const char* name;
        int deviceMode;
        unsigned code;
        Args outputs;
        Args expected;
    };
    // The code picks the keyword: 1 gives psp, 8 ipod, 15 ps3, 9 archos, and 3 none. "auto"
    // appears only where MainWindowSendsAuto says so, which here is mode 2 with codes 1 and 3.
    // Outputs that do not exist are left out, and the handle always comes last.
    const Case cases[] = {
        {"PSP edition", 2, 1, {out}, {"psp", "auto", out, "-hp:77"}},
        {"iPod edition", 1, 8, {out}, {"ipod", out, "-hp:77"}},
        {"Xbox edition", 9, 15, {out}, {"ps3", out, "-hp:77"}},
        {"all devices never auto", -1, 1, {out}, {"psp", out, "-hp:77"}},
        {"code without keyword", 2, 3, {out}, {"auto", out, "-hp:77"}},
        {"no output exists", 2, 1, {missing}, {"psp", "auto", "-hp:77"}},
        {"second of two", -1, 9, {missing, out}, {"archos", out, "-hp:77"}},
    };
    for (const auto& c : cases) {
        const bool sendAuto = siblings::MainWindowSendsAuto(c.deviceMode, c.code);
        EXPECT_EQ(siblings::UploaderArguments(c.code, sendAuto, c.outputs, 77), c.expected) << c.name;
    }
    // 0x80000001 is written as the unsigned 2147483649, not as a negative number.
    EXPECT_EQ(siblings::UploaderArguments(1, false, {}, 0x80000001u).back(), "-hp:2147483649");
    for (unsigned code : {19u, 20u, 14u}) EXPECT_FALSE(siblings::MainWindowSendsAuto(2, code)) << code;
    EXPECT_TRUE(siblings::ReportSendsAuto(9, 9));
    EXPECT_TRUE(siblings::ReportSendsAuto(0, 1));
    EXPECT_FALSE(siblings::ReportSendsAuto(-1, 9));
    EXPECT_FALSE(siblings::ReportSendsAuto(14, 14));
    EXPECT_EQ(siblings::UploaderKeyword(17), "phone");
    EXPECT_EQ(siblings::UploaderKeyword(11), "epson");
    EXPECT_EQ(siblings::UploaderKeyword(12), "bberry");
    EXPECT_EQ(siblings::UploaderKeyword(10), "zen");
}

TEST(SiblingPrograms, BurnerGetsTheOutputsThatExistWithDataBeforeTheFirst)
{
    TempDir dir;
    const std::string a = (dir / "a.avi").string(), b = (dir / "b.avi").string(), gone = (dir / "c.avi").string();
    writeFile(a, "x");
    writeFile(b, "x");
    // "data" goes first only when the first listed output exists. Missing outputs are dropped, and
    // when none is left there are no arguments at all.
    EXPECT_EQ(siblings::BurnerArguments({a, b}), (Args{"data", a, b}));
    EXPECT_EQ(siblings::BurnerArguments({a}), (Args{"data", a}));
    EXPECT_EQ(siblings::BurnerArguments({gone, b}), (Args{b}));
    EXPECT_EQ(siblings::BurnerArguments({gone}), Args{});
    EXPECT_EQ(siblings::BurnerArguments({}), Args{});
}

TEST(CompletionTables, NextStepAndHandOver)
{
    using completion::HandOverFor;
    using completion::NextStepFor;
    struct Case {
        int id, writeOnto, container;
        int caption, message;
        bool burn;
        unsigned upload;
    };
    // One profile can change with write-onto and container. Profile 2 with write-onto 4 burns,
    // with caption 100 in container 1 and 0 in container 4. Profile 14 burns with write-onto 4 but
    // uploads with code 14 under write-onto 2 and container 5. Caption 0 means no hand-over
    // caption, and the message is then the fourth argument, 102.
    const Case cases[] = {
        {1, 2, 5, 88, 89, false, 1},     {6, 1, 2, 90, 91, false, 6},     {7, 1, 4, 90, 91, false, 9},
        {19, 2, 6, 188, 187, false, 8},  {9, 2, 1, 94, 95, false, 9},     {27, 2, 4, 94, 95, false, 9},
        {10, 2, 4, 0, 102, false, 10},   {31, 2, 4, 0, 102, false, 10},   {33, 2, 4, 98, 99, false, 11},
        {12, 2, 4, 96, 97, false, 12},   {14, 4, 4, 100, 101, true, 0},   {15, 1, 4, 235, 236, false, 15},
        {17, 1, 4, 208, 206, false, 17}, {18, 1, 4, 209, 207, false, 18}, {2, 4, 1, 100, 101, true, 0},
        {3, 4, 1, 0, 102, true, 0},      {2, 4, 4, 0, 102, true, 0},      {14, 2, 5, 235, 236, false, 14},
    };
    for (const auto& c : cases) {
        const auto step = NextStepFor(c.id, c.writeOnto, c.container, 102);
        EXPECT_EQ(step.captionId, c.caption) << c.id << "/" << c.container;
        EXPECT_EQ(step.messageId, c.message) << c.id << "/" << c.container;
        const auto hand = HandOverFor(c.id, c.writeOnto, c.container);
        EXPECT_EQ(hand.burn, c.burn) << c.id << "/" << c.container;
        // A burning hand-over has no upload code to compare.
        if (!c.burn) {
            EXPECT_EQ(hand.uploadCode, c.upload) << c.id << "/" << c.container;
        }
    }
    // With another fourth argument the message follows it, so the 102 above was the value passed
    // in.
    EXPECT_EQ(NextStepFor(10, 2, 4, 1).messageId, 1);

    struct Edition {
        int mode, caption, message;
        unsigned code;
    };
    // Modes 1, 2 and 5 to 9 have an edition offer; -1 and 3 have none.
    const Edition editions[] = {{1, 188, 187, 8}, {2, 88, 89, 1},    {5, 92, 93, 10},  {6, 94, 95, 9},
                                {7, 96, 97, 12},  {8, 235, 236, 14}, {9, 235, 236, 15}};
    for (const auto& e : editions) {
        const auto offer = completion::EditionOfferFor(e.mode);
        ASSERT_TRUE(offer) << e.mode;
        EXPECT_EQ(offer->captionId, e.caption);
        EXPECT_EQ(offer->messageId, e.message);
        EXPECT_EQ(offer->uploadCode, e.code);
    }
    EXPECT_FALSE(completion::EditionOfferFor(-1));
    EXPECT_FALSE(completion::EditionOfferFor(3));
}

TEST(AfterShutdownStart, ExecLineQuotesTheSource)
{
    using aftershutdown::ExecLine;
    // Mode -1 adds no -md option and no trailing space. Other modes add -md:<name> and end with a
    // space after the quoted source. A program path holding a space is quoted too.
    EXPECT_EQ(ExecLine("/opt/cr/Cliprunner", -1, "/v/My Movie.avi"),
              "/opt/cr/Cliprunner -aftershutdown \"/v/My Movie.avi\"");
    EXPECT_EQ(ExecLine("/opt/cr/Cliprunner", 2, "/v/a.avi"), "/opt/cr/Cliprunner -aftershutdown -md:psp \"/v/a.avi\" ");
    EXPECT_EQ(ExecLine("/opt/c r/Cliprunner", 9, "/dvd"), "\"/opt/c r/Cliprunner\" -aftershutdown -md:xbox \"/dvd\" ");
    // Characters a shell or the launcher would act on stay part of the one argument.
    struct Case {
        const char* in;
        const char* out;
    };
    // Read as C++ literals, the expected strings hide two levels of escaping. In the actual text,
    // $, " and ` get two backslashes, a backslash gets four, % becomes %%, and a line break
    // becomes a backslash and n. That is the quoting inside a Desktop Entry Exec value, then the
    // value's own escaping.
    const Case cases[] = {
        {"/v/$(rm -rf ~).avi", "\"/v/\\\\$(rm -rf ~).avi\""},
        {"/v/a\"b`c.avi", "\"/v/a\\\\\"b\\\\`c.avi\""},
        {"/v/back\\slash", "\"/v/back\\\\\\\\slash\""},
        {"/v/100%.avi", "\"/v/100%%.avi\""},
        {"/v/line\nbreak", "\"/v/line\\nbreak\""},
    };
    for (const auto& c : cases) EXPECT_EQ(aftershutdown::QuoteExecArgument(c.in), c.out) << c.in;
}

TEST(AfterShutdownStart, EntryIsWrittenAndRemoved)
{
    TempDir dir;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // The old value is copied because setenv may overwrite the text getenv pointed to. After that,
    // previous only tells whether a value was set.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    const auto path = aftershutdown::EntryPath();
    EXPECT_EQ(path, dir / "autostart" / "cliprunner-aftershutdown.desktop");
    // The line is stored verbatim as the Exec key, after a [Desktop Entry] header.
    ASSERT_TRUE(aftershutdown::Register("/opt/cr/Cliprunner -aftershutdown \"/v/a.avi\""));
    const std::string text = readFile(path);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=/opt/cr/Cliprunner -aftershutdown \"/v/a.avi\"\n"), std::string::npos);
    EXPECT_TRUE(aftershutdown::Unregister());
    EXPECT_FALSE(std::filesystem::exists(path));
    // Removing an entry that is already gone still reports success.
    EXPECT_TRUE(aftershutdown::Unregister());
    // The variable is restored, or removed if it was unset, so later tests see the environment
    // unchanged.
    if (previous) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
