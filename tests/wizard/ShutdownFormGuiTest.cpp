/*
 * Drives TFormShutdown as a dialog: with the program path alone it counts down to a shutdown, and
 * with -aftershutdown it reads the last run's result from settings.ini and avifilenames.ini and
 * shows a report. The fixture points XDG_DATA_HOME and XDG_CONFIG_HOME at a temporary folder for
 * each test, so those files and the autostart entry land there, and restores both variables in
 * TearDown. A FakeProcessLauncher installed with ScopedFake records what the form would start
 * instead of starting it.
 */
#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "app/TLanguageData.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeProcessLauncher.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/WaitFor.h"
#include "wizard/completion/AfterShutdownStart.h"
#include "wizard/completion/TFormShutdown.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using qorvel::shell::FakeProcessLauncher;
using qorvel::shell::ProcessLauncher;
using qorvel::shell::ScopedFake;
using testsupport::TempDir;
using testsupport::writeFile;

// Points the work folder and the autostart folder at a private place for one test.
class ShutdownForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before being overwritten, so TearDown can put back a variable that was unset as
        // unset rather than as empty.
        saved_ = {get("XDG_DATA_HOME"), get("XDG_CONFIG_HOME")};
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override
    {
        restore("XDG_DATA_HOME", saved_.first);
        restore("XDG_CONFIG_HOME", saved_.second);
    }
    // Where the form reads settings.ini and avifilenames.ini, under the XDG_DATA_HOME that SetUp
    // sets.
    std::filesystem::path work() const { return dir_ / "data" / "Telvix" / "Cliprunner"; }

    static std::optional<std::string> get(const char* name)
    {
        const char* v = std::getenv(name);
        // nullopt marks an absent variable, distinct from one set to an empty string.
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }

    TempDir dir_;
    testsupport::TempRegistry registry_;
    // first holds XDG_DATA_HOME, second XDG_CONFIG_HOME.
    std::pair<std::optional<std::string>, std::optional<std::string>> saved_;
};

// A report run's command line; with -aftershutdown the form starts in report mode, while the
// program path alone gives the countdown.
const QStringList kReport = {"/opt/cr/Cliprunner", "-aftershutdown", "\"/v/movie.avi\""};

TEST_F(ShutdownForm, CountdownCountsAndCancelStopsBothTimers)
{
    TFormShutdown form(nullptr, {"/opt/cr/Cliprunner"});
    EXPECT_FALSE(form.ReportMode());
    // The confirm button's label carries the seconds left: 60 before showing, 59 once the
    // one-second timer has ticked.
    EXPECT_TRUE(form.spSkinButton1->text().endsWith("(60)"));
    form.show();
    EXPECT_TRUE(form.tmOneSecond->isActive());
    EXPECT_TRUE(form.tmShutdown->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.spSkinButton1->text().endsWith("(59)"); }, testsupport::kHangMs));
    // Cancel must reject the dialog and stop both timers, so nothing fires after it closes.
    QTest::mouseClick(form.spSkinButton2, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.tmOneSecond->isActive());
    EXPECT_FALSE(form.tmShutdown->isActive());
}

TEST_F(ShutdownForm, CountdownEndAndConfirmBothMeanShutDown)
{
    TFormShutdown confirmed(nullptr, {"/opt/cr/Cliprunner"});
    confirmed.show();
    QTest::mouseClick(confirmed.spSkinButton1, Qt::LeftButton);
    EXPECT_EQ(confirmed.result(), QDialog::Accepted);

    TFormShutdown timedOut(nullptr, {"/opt/cr/Cliprunner"});
    // A 50 ms shutdown timer reaches the countdown's end without waiting; it must accept the
    // dialog as the confirm click does and stop the one-second timer.
    timedOut.tmShutdown->setInterval(50);
    timedOut.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return timedOut.result() == int(QDialog::Accepted); }, testsupport::kHangMs));
    EXPECT_FALSE(timedOut.tmOneSecond->isActive());
}

TEST_F(ShutdownForm, SuccessReportHandsOverToTheUploaderAndRemovesTheAutostart)
{
    const std::string output = (dir_ / "out" / "movie.avi").string();
    writeFile(output, "x");
    // These settings lines, with an existing output file listed in avifilenames.ini, give a
    // success report whose offer button shows.
    writeFile(work() / "settings.ini", "0\r\n9\r\n2\r\n1\r\n");
    writeFile(work() / "avifilenames.ini", output + "\r\n");
    const std::string uploader = (dir_ / "bin" / "uploader").string();
    writeFile(uploader, "#!/bin/sh\n");
    // The uploader's path is read from this registry value; the test expects it as the launched
    // program.
    QorvelRegistry(QorvelRegistry::Hive::LocalMachine, persisted::key::Sendpost)
        .WriteString(persisted::value::PathToExe, uploader);
    // Registered beforehand so the test can check that constructing the form in report mode
    // removes the entry, even before show().
    ASSERT_TRUE(aftershutdown::Register("Cliprunner -aftershutdown \"/v/movie.avi\""));

    FakeProcessLauncher launcher;
    ScopedFake<ProcessLauncher> fake(launcher);
    TFormShutdown form(nullptr, kReport);
    EXPECT_TRUE(form.ReportMode());
    EXPECT_FALSE(std::filesystem::exists(aftershutdown::EntryPath()));
    form.show();
    EXPECT_TRUE(form.spSkinButton1->isVisible());
    EXPECT_TRUE(form.spSkinButton3->isVisible());
    EXPECT_EQ(form.OutputFiles(), std::vector<std::string>{output});
    // The uploader's last argument must be -hp: followed by this window id in decimal.
    const auto handle = static_cast<uint64_t>(form.winId());
    QTest::mouseClick(form.spSkinButton1, Qt::LeftButton);
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].program, uploader);
    const std::vector<std::string> expected = {"archos", "auto", output, "-hp:" + std::to_string(handle)};
    EXPECT_EQ(launcher.launches[0].arguments, expected);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ShutdownForm, ReportWithoutOfferMovesTheOtherButtons)
{
    // These settings lines hide the offer button; the two remaining buttons then sit at x 72 and
    // 158.
    writeFile(work() / "settings.ini", "0\r\n10\r\n2\r\n4\r\n");
    writeFile(work() / "avifilenames.ini", "/v/a.mp4\r\n");
    TFormShutdown form(nullptr, kReport);
    form.show();
    EXPECT_FALSE(form.spSkinButton1->isVisible());
    EXPECT_EQ(form.spSkinButton2->x(), 72);
    EXPECT_EQ(form.spSkinButton3->x(), 158);
}

TEST_F(ShutdownForm, ErrorAndUnreadableReportsHaveOneOkButton)
{
    struct Case {
        const char* name;
        const char* settings;  // null: no file
        const char* message;   // expected start of the text
    };
    const Case cases[] = {
        {"code 30", "1\r\n30\r\n", "\n\nInternal error. (code: 0x00011030)"},
        {"code 60", "1\r\n60\r\n", "\n\n"},
        {"missing files", nullptr, "The result of the last conversion could not be read."},
        {"not a number", "0\r\nx\r\n", "The result of the last conversion could not be read."},
    };
    // remove_all clears the previous case's files, so the missing files case finds none.
    for (const auto& c : cases) {
        std::filesystem::remove_all(work());
        if (c.settings) writeFile(work() / "settings.ini", c.settings);
        TFormShutdown form(nullptr, kReport);
        form.show();
        EXPECT_EQ(form.edMsg->toPlainText().toStdString(), c.message) << c.name;
        EXPECT_FALSE(form.spSkinButton1->isVisible()) << c.name;
        EXPECT_FALSE(form.spSkinButton2->isVisible()) << c.name;
        EXPECT_EQ(form.spSkinButton3->text(), "OK") << c.name;
        // With only one button left, OK sits at x 116.
        EXPECT_EQ(form.spSkinButton3->x(), 116) << c.name;
    }
}

// A failure the user can act on reads as in the main window: its own text alone, in the language
// shown; only the general text has the code's line under it.
TEST_F(ShutdownForm, ErrorReportShowsTheFailuresOwnText)
{
    // Loaded from the built program's folder and set as the global LanguageData the form reads its
    // texts from.
    TLanguageData language(std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner");
    LanguageData = &language;
    struct Case {
        int languageNumber;
        const char* settings;
        const char* start;  // the text's first words
        const char* line;   // what ends the message
    } cases[] = {
        {1, "1\r\n12\r\n", "The output file would have replaced the source file", "file name."},
        {3, "1\r\n12\r\n", "Die Ausgabedatei hätte die Quelldatei ersetzt", "Dateinamen."},
        {1, "1\r\n11\r\n", "The output file could not be written", "then convert again."},
        {3, "1\r\n11\r\n", "Die Ausgabedatei konnte nicht geschrieben werden", "Umwandlung erneut."},
        {1, "1\r\n30\r\n", "An error occurred during the conversion.", "\n\nInternal error. (code: 0x00011030)"},
        {3, "1\r\n30\r\n", "Bei der Umwandlung ist ein Fehler aufgetreten.", "\n\nInterner Fehler. (Code: 0x00011030)"},
        {1, "1\r\n52\r\n", "The video of the source ends before the end of the chosen range", "the source."},
    };
    for (const Case& c : cases) {
        // Number 1 gives the English texts and 3 the German, as the expected starts show.
        ASSERT_TRUE(language.LangDispatcher.SetActiveLanguage(c.languageNumber));
        std::filesystem::remove_all(work());
        writeFile(work() / "settings.ini", c.settings);
        TFormShutdown form(nullptr, kReport);
        form.show();
        const std::string text = form.edMsg->toPlainText().toStdString();
        EXPECT_TRUE(text.starts_with(c.start)) << text;
        // Only the start and end are checked: the general failure must end with the internal-error
        // line, the others with their own last words.
        EXPECT_TRUE(text.ends_with(c.line)) << text;
    }
    // Reset because language lives only on this test's stack.
    LanguageData = nullptr;
}

}  // namespace
