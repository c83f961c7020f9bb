// The window's numbers under the system locales users start it in. A Qt program takes the C
// library's number format and Qt's system locale from the environment, once per process, so
// each pair of system locale and language shown runs in a process of its own: this test
// program started again with that environment, the locale compiled for it beforehand.
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/wizard/WizardWindowFixture.h"

#include "app/PersistedNames.h"
#include "wizard/ShownNumbers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTreeWidget>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// Set in the started program only: the system locale it runs in (the test environment makes
// it LC_ALL).
constexpr char kSystemLocale[] = "CLIPRUNNER_TEST_SYSTEM_LOCALE";

// A desktop's locale: Qt's system locale takes its language from LANGUAGE and its numbers from
// LC_ALL, the C library its numbers from LC_ALL.
struct SystemLocale {
    const char* name;       // LC_ALL
    const char* language;   // LANGUAGE
    const char* source;     // what localedef compiles it from; empty for the built-in one
    const char* separator;  // the C library's and Qt's decimal point under it
};
constexpr SystemLocale kSystemLocales[] = {
    {"C.UTF-8", "de", "", "."},
    {"de_DE.UTF-8", "de", "de_DE", ","},
    {"fr_FR.UTF-8", "fr", "fr_FR", ","},
    {"en_US.UTF-8", "en", "en_US", "."},
};

// The decimal separator of each language shown, by CurLang.
constexpr char kSeparators[] = {'.', ',', ',', ',', ',', ',', '.'};

// glibc keeps the LOCPATH list it parsed for the process's life, which the leak check of the
// started program would otherwise report.
constexpr char kLocalePathSuppression[] = "leak:__argz_add_sep\n";

class NumbersUnderEveryLocale : public wizardtest::WizardWindowFixture {
protected:
    // Compiles the table's locales into `folder`, all at once; false with
    // localedef's words when one cannot be made.
    static ::testing::AssertionResult compileLocales(const std::filesystem::path& folder)
    {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const SystemLocale& l : kSystemLocales) {
            if (!*l.source) continue;
            auto run = std::make_unique<QProcess>();
            run->setProcessChannelMode(QProcess::MergedChannels);
            run->start(QStringLiteral("localedef"),
                       {QStringLiteral("-i"), QString::fromLatin1(l.source), QStringLiteral("-f"),
                        QStringLiteral("UTF-8"), QString::fromStdString((folder / l.name).string())});
            runs.push_back(std::move(run));
        }
        for (const auto& run : runs) {
            // A warning about the locale's sources (exit code 1) still leaves a usable locale.
            if (!run->waitForFinished(120000) || run->exitStatus() != QProcess::NormalExit || run->exitCode() > 1)
                return ::testing::AssertionFailure()
                       << "localedef " << run->arguments().join(' ').toStdString() << ": "
                       << run->errorString().toStdString() << "\n"
                       << run->readAll().toStdString() << "\n(the locales package provides its sources)";
        }
        return ::testing::AssertionSuccess();
    }

    // This program again, running only this test, under `locale`.
    static ::testing::AssertionResult runUnder(const SystemLocale& locale, const std::filesystem::path& compiled)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kSystemLocale), QString::fromLatin1(locale.name));
        environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(locale.language));
        environment.insert(QStringLiteral("LOCPATH"), QString::fromStdString(compiled.string()));
        const std::filesystem::path suppressions = compiled / "leaks.supp";
        testsupport::writeFile(suppressions, kLocalePathSuppression);
        const QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"), (leakOptions.isEmpty() ? QString() : leakOptions + ':') +
                                                               QStringLiteral("suppressions=") +
                                                               QString::fromStdString(suppressions.string()));
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromStdString(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name())});
        const bool ended = run.waitForFinished(300000);
        const std::string output = run.readAll().toStdString();
        if (ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << locale.name << " with LANGUAGE=" << locale.language << ":\n" << output;
    }

    // In the started program, for `curLang` shown: every place that shows a figure, on a 25
    // and a 29.97 fps source.
    void expectNumbersIn(int curLang)
    {
        const char separator = kSeparators[curLang];
        TfrmMain& w = startIn(curLang);
        SCOPED_TRACE(language->LangDispatcher.ActiveLanguageName());
        const std::string fps = " " + w.Text(kFrameRateUnitText);
        const std::string kbps = " " + w.Text(kBitrateUnitText);
        const auto decimal = [separator](const char* whole, const char* fraction) {
            return std::string(whole) + separator + fraction;
        };
        const auto cell = [&w](int row, int column) {
            return w.Pages().Output.lvSummary->topLevelItem(row)->text(column).toStdString();
        };
        const struct {
            const char* frameRate;  // as ffmpeg takes it
            std::string shown;
        } sources[] = {{"25", "25"}, {"30000/1001", decimal("29", "97")}};
        for (const auto& source : sources) {
            testsupport::ClipSpec spec;
            spec.frameRate = source.frameRate;
            ASSERT_TRUE(w.OpenVideoFile(testsupport::makeClip(spec).string())) << source.frameRate;
            EXPECT_EQ(w.Pages().Source.lblVideoFrameRate->text().toStdString(), source.shown + fps);

            WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
            w.btnParametersModeClick(w.Pages().Device.AdvancedMode);
            w.FillFrameRates(1);
            for (const std::string& entry : {decimal("29", "97"), decimal("23", "976"), std::string("25")})
                EXPECT_GE(w.Pages().Custom.cmbFrameRate->findText(QString::fromStdString(entry + fps)), 0) << entry;

            auto setUp = WizardStateSetup::Of(w);
            setUp.Output.FFrameRate = 25;
            setUp.Output.FVideoBitrate = 1000;
            setUp.Output.FAudioFormat = 2;
            setUp.Output.FAudioBitrate = 96291 * 0.001;
            w.FillSummary();
            EXPECT_EQ(cell(3, 1), source.shown + fps);
            EXPECT_EQ(cell(3, 2), "25" + fps);
            EXPECT_EQ(cell(1, 2), "1000" + kbps);
            EXPECT_EQ(cell(7, 2), decimal("96", "291") + kbps);
        }

        const struct {
            int progress;  // hundredths of a percent
            std::string shown;
        } progress[] = {{1230, decimal("12", "30") + " %"}, {5, decimal("0", "05") + " %"}};
        for (const auto& p : progress) {
            w.SimpleConverterProcess(p.progress);
            EXPECT_EQ(w.Pages().Progress.lblComplete->text().toStdString(), p.shown);
        }
    }
};

TEST_F(NumbersUnderEveryLocale, FiguresTakeTheLanguageShownWhateverTheSystemLocale)
{
    if (const char* name = std::getenv(kSystemLocale)) {
        const SystemLocale* locale = nullptr;
        for (const SystemLocale& l : kSystemLocales)
            if (std::string(l.name) == name) locale = &l;
        ASSERT_TRUE(locale) << "no such system locale in the table: " << name;
        // The process really runs under the locale: a test that quietly fell back to "C" would
        // prove nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, locale->separator) << "the C library's locale";
        ASSERT_EQ(QLocale::system().decimalPoint().toStdString(), locale->separator) << "Qt's system locale";
        for (int curLang = 0; curLang < static_cast<int>(std::size(kSeparators)); ++curLang) expectNumbersIn(curLang);
        return;
    }

    testsupport::TempDir compiled;
    ASSERT_TRUE(compileLocales(compiled.path()));
    for (const SystemLocale& locale : kSystemLocales) EXPECT_TRUE(runUnder(locale, compiled.path()));
}

}  // namespace
