// The source panel, the custom lists and the summary write a value alike in each of the seven
// languages: the unit the language file gives and the decimal separator of the language shown,
// whatever the locale the program was started in.
#include "tests/support/MediaFixtures.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/wizard/WizardWindowFixture.h"

#include "app/PersistedNames.h"
#include "settings/CVideoSettings.h"
#include "wizard/ShownNumbers.h"
#include "wizard/device/DeviceTreeDelegate.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

// Runs each of the seven languages by index through the fixture's startIn and checks, in the
// window built for it, the text of source labels, combo box entries and summary cells against
// tables of expected strings. The first test sets a German default locale for the whole loop, so a
// value can only get its separator from the language shown; the second picks one device preset and
// reads the size lists it fills. Units are read back from the window's own text, so the checks tie
// the shown unit to the language file rather than to fixed words.
class NumbersInEveryLanguage : public wizardtest::WizardWindowFixture {};

std::string text(const QLabel* label) { return label->text().toStdString(); }

// Collects every item's text in list order, so a comparison also checks order and count; an empty
// box gives an empty vector.
std::vector<std::string> entries(const QComboBox* box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
    return texts;
}

TEST_F(NumbersInEveryLanguage, ValuesTakeTheUnitOfTheFileAndTheSeparatorOfTheLanguageShown)
{
    // A German locale under every language: the language shown decides, not the locale.
    const QLocale started;
    // Set before any window starts, so English and Japanese must still show '.' under a locale
    // whose separator is ','.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    testsupport::ClipSpec spec;
    spec.frameRate = "30000/1001";
    spec.sampleRate = 48000;
    const auto clip = testsupport::makeClip(spec);
    const struct {
        const char* language;
        char separator;
    } languages[] = {{"English", '.'}, {"Russian", ','}, {"German", ','},  {"French", ','},
                     {"Spanish", ','}, {"Italian", ','}, {"Japanese", '.'}};
    // The table's order must follow the numbering startIn takes; the assertion on the active
    // language name stops the test at the first mismatch.
    for (int curLang = 0; curLang < 7; ++curLang) {
        const auto& l = languages[curLang];
        TfrmMain& w = startIn(curLang);
        ASSERT_EQ(language->LangDispatcher.ActiveLanguageName(), l.language);
        const std::string fps = " " + w.Text(kFrameRateUnitText);
        const std::string kbps = " " + w.Text(kBitrateUnitText);
        const std::string hz = " " + w.Text(kFrequencyUnitText);
        // The clip's 30000/1001 fps, about 29.97, is expected as "29,97" in Russian and "29.97" in
        // English.
        const std::string rate = std::string("29") + l.separator + "97";
        // The source's audio bitrate isn't fixed by the clip spec, so only its unit and the
        // absence of the other separator are checked.
        const char other = l.separator == '.' ? ',' : '.';

        ASSERT_TRUE(w.OpenVideoFile(clip.string())) << l.language;
        EXPECT_EQ(text(w.Pages().Source.lblVideoFrameRate), rate + fps) << l.language;
        const std::string bitrate = text(w.Pages().Source.lblAudioBitRate);
        EXPECT_TRUE(bitrate.ends_with(kbps)) << l.language << ": " << bitrate;
        EXPECT_EQ(bitrate.find(other), std::string::npos) << l.language << ": " << bitrate;
        EXPECT_EQ(text(w.Pages().Source.lblAudioFrequency), "48000" + hz) << l.language;

        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
        w.btnParametersModeClick(w.Pages().Device.AdvancedMode);
        // The custom list must hold both the source's own 29.97 and a fixed 25, each with the
        // language's unit.
        w.FillFrameRates(1);
        EXPECT_GE(w.Pages().Custom.cmbFrameRate->findText(QString::fromStdString(rate + fps)), 0) << l.language;
        EXPECT_GE(w.Pages().Custom.cmbFrameRate->findText(QString::fromStdString("25" + fps)), 0) << l.language;

        // Output values are set directly: 23.976 and 96.5 need the separator, while 1000 and 44100
        // are integral and show none.
        auto setUp = WizardStateSetup::Of(w);
        setUp.Output.FFrameRate = 23.976;
        setUp.Output.FVideoBitrate = 1000;
        setUp.Output.FAudioFormat = 2;
        setUp.Output.FAudioBitrate = 96.5;
        setUp.Output.FAudioFrequency = 44100;
        w.FillSummary();
        // Column 1 holds the source's value and column 2 the output's, as the rows 3 and 7 checks
        // show.
        const auto cell = [&w](int row, int column) {
            return w.Pages().Output.lvSummary->topLevelItem(row)->text(column).toStdString();
        };
        EXPECT_EQ(cell(3, 1), rate + fps) << l.language;
        EXPECT_EQ(cell(3, 2), std::string("23") + l.separator + "976" + fps) << l.language;
        EXPECT_EQ(cell(1, 2), "1000" + kbps) << l.language;
        // The summary's source bitrate must read exactly as the source panel label did.
        EXPECT_EQ(cell(7, 1), bitrate) << l.language;
        EXPECT_EQ(cell(7, 2), std::string("96") + l.separator + "5" + kbps) << l.language;
        EXPECT_EQ(cell(9, 2), "44100" + hz) << l.language;
    }
    // The window and language objects are released before the locale check, which then confirms
    // the default set at the start is still in place.
    window.reset();
    LanguageData = nullptr;
    language.reset();
    EXPECT_EQ(QLocale(), QLocale(QLocale::German, QLocale::Germany)) << "the locale the program found is put back";
    // Restores the locale the test found, so later tests don't run under German.
    QLocale::setDefault(started);
}

// The simple mode's capacities and CD counts are worded as the language writes its units and
// counts, as the size box's own label is.
TEST_F(NumbersInEveryLanguage, CapacitiesAndDiscCountsTakeTheLanguagesWords)
{
    const struct {
        const char* language;
        // Entries 1 and 2 of the destination box; entry 0 is the memory card.
        std::vector<std::string> discs;  // after the memory card
        std::vector<std::string> memoryCard;
        std::vector<std::string> disc;
    } languages[] = {
        {"English", {"1 CD", "2 CDs"}, {"512 MB", "1 GB", "2 GB", "4 GB", "8 GB"}, {"650 MB", "700 MB", "800 MB"}},
        {"Russian", {"1 CD", "2 CD"}, {"512 МБ", "1 ГБ", "2 ГБ", "4 ГБ", "8 ГБ"}, {"650 МБ", "700 МБ", "800 МБ"}},
        {"German", {"1 CD", "2 CDs"}, {"512 MB", "1 GB", "2 GB", "4 GB", "8 GB"}, {"650 MB", "700 MB", "800 MB"}},
        {"French", {"1 CD", "2 CD"}, {"512 Mo", "1 Go", "2 Go", "4 Go", "8 Go"}, {"650 Mo", "700 Mo", "800 Mo"}},
        {"Spanish", {"1 CD", "2 CD"}, {"512 MB", "1 GB", "2 GB", "4 GB", "8 GB"}, {"650 MB", "700 MB", "800 MB"}},
        {"Italian", {"1 CD", "2 CD"}, {"512 MB", "1 GB", "2 GB", "4 GB", "8 GB"}, {"650 MB", "700 MB", "800 MB"}},
        {"Japanese",
         {"CD 1 枚", "CD 2 枚"},
         {"512 MB", "1 GB", "2 GB", "4 GB", "8 GB"},
         {"650 MB", "700 MB", "800 MB"}},
    };
    for (int curLang = 0; curLang < 7; ++curLang) {
        const auto& l = languages[curLang];
        TfrmMain& w = startIn(curLang);
        ASSERT_EQ(language->LangDispatcher.ActiveLanguageName(), l.language);
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
        w.ShowStep();
        // A device that writes onto a memory card or one or two CDs.
        QTreeWidgetItem* all = w.CategoryNode(11);
        ASSERT_TRUE(all);
        QTreeWidgetItem* device = nullptr;
        // Each child's PositionRole value indexes the catalogue's presets; the scan stops at the
        // first preset whose Device is 14.
        for (int i = 0; i < all->childCount() && !device; ++i) {
            const int position = all->child(i)->data(0, devicetree::PositionRole).toInt();
            if (w.State().Catalogue.FPresets[static_cast<size_t>(position)]->Device == 14) device = all->child(i);
        }
        ASSERT_TRUE(device);
        w.SelectDeviceRow(device);
        w.spDeviceTreeViewClick();

        QComboBox* writeOnto = w.Pages().Device.cmbDestinationDrive;
        ASSERT_EQ(writeOnto->count(), 3) << l.language;
        EXPECT_EQ(
            std::vector<std::string>({writeOnto->itemText(1).toStdString(), writeOnto->itemText(2).toStdString()}),
            l.discs)
            << l.language;
        // After each index change the drive handler is called directly, and the size list it
        // refills is compared with that destination's row of the table.
        w.SetComboIndexSilently(0, writeOnto);
        w.cmbDestinationDriveClick();
        EXPECT_EQ(entries(w.Pages().Device.cmbFileSize1), l.memoryCard) << l.language;
        w.SetComboIndexSilently(1, writeOnto);
        w.cmbDestinationDriveClick();
        EXPECT_EQ(entries(w.Pages().Device.cmbFileSize1), l.disc) << l.language;
    }
}

}  // namespace
