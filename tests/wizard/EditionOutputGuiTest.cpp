// What an edition's source page says of the output against what its run writes.
#include "app/ElidingComboBox.h"
#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "tests/support/MediaFixtures.h"
#include "tests/wizard/RecordingConverter.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/wizard/WizardWindowFixture.h"
#include "wizard/Editions.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The chosen folder as the closed box draws it; a plain combo box draws the whole entry, cut
// where its field ends.
QString shownFolder(const QComboBox* box)
{
    if (const auto* eliding = dynamic_cast<const ElidingComboBox*>(box)) return eliding->shownText();
    return box->currentText();
}

// The room the closed box gives the chosen entry's text: its field less the entry's icon and a
// pixel on either side.
qreal folderRoom(const QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const bool icon = !box->itemIcon(box->currentIndex()).isNull();
    return field.width() - 2 - (icon ? box->iconSize().width() + 4 : 0);
}

class EditionOutput : public wizardtest::WizardWindowFixture {
protected:
    std::string messagesText() const
    {
        std::string all;
        for (const auto& m : messages) all += m.text + " | ";
        return all;
    }
    // A new window of the edition, shown.
    TfrmMain& editionWindow(const Edition& edition)
    {
        window.reset();
        messages.clear();
        TfrmMain& w = makeWindow({std::string(edition.option)});
        showWindow();
        return w;
    }
};

// Each edition shows beside the output's name the extension of the file it writes, which its
// profile's container decides: Next hands the converter the name and the extension shown.
TEST_F(EditionOutput, EachEditionShowsTheExtensionOfTheFileItWrites)
{
    testsupport::ScopedRecordingConverter converter;
    const fs::path out = root / "out";
    fs::create_directories(out);
    QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey)
        .WriteString(persisted::value::Path(1), out.string());
    testsupport::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 6;  // the wizard wants five seconds at least
    const fs::path clip = testsupport::makeClip(spec);

    for (const Edition& edition : kEditions) {
        SCOPED_TRACE(edition.option);
        window.reset();
        converter->forget();
        converter->status = 0;
        messages.clear();
        TfrmMain& w = makeWindow({std::string(edition.option)});
        showWindow();
        WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
        ASSERT_TRUE(w.OpenVideoFile(clip.string())) << messagesText();
        w.Pages().Output.txtFileName->setText(QStringLiteral("clip"));
        const std::string shown =
            (w.Pages().Output.txtFileName->text() + w.Pages().Output.txtExtension->text()).toStdString();

        w.btnNextClick();
        ASSERT_EQ(w.State().Window.FCurrentStep, WizardStep::Progress) << messagesText();
        const auto& calls = converter->calls;
        const auto destination = std::find_if(
            calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("DestinationFile ", 0) == 0; });
        ASSERT_NE(destination, calls.end());
        const fs::path written = destination->substr(std::string("DestinationFile ").size());
        EXPECT_EQ(written.filename().string(), shown);
        EXPECT_EQ(written.parent_path(), out);
    }
}

// A source so short that its estimate comes to less than half a megabyte gives the smallest
// size the box takes, in every edition: not what the box held before, such as a CD's 700.
TEST_F(EditionOutput, AShortSourceGivesTheSmallestSizeNotAStaleOne)
{
    testsupport::ClipSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.seconds = 8;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-pix_fmt", "yuv420p"};
    const fs::path clip = testsupport::makeClip(spec);

    for (const Edition& edition : kEditions) {
        SCOPED_TRACE(edition.option);
        TfrmMain& w = editionWindow(edition);
        QSpinBox* size = w.Pages().Device.udFileSize1;
        size->setValue(700);
        WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
        ASSERT_TRUE(w.OpenVideoFile(clip.string())) << messagesText();
        EXPECT_EQ(size->value(), size->minimum());
    }
}

// A source refused for being shorter than a second empties the page: the greyed size box
// does not keep the size estimated for the source before, in any edition.
TEST_F(EditionOutput, ARefusedShortSourceLeavesNoSizeOfTheSourceBefore)
{
    testsupport::ClipSpec longSpec;
    longSpec.width = 160;
    longSpec.height = 120;
    longSpec.frameRate = "5";
    longSpec.seconds = 90;
    const fs::path longClip = testsupport::makeClip(longSpec);
    testsupport::ClipSpec shortSpec;
    shortSpec.width = 160;
    shortSpec.height = 120;
    shortSpec.seconds = 0.5;
    const fs::path shortClip = testsupport::makeClip(shortSpec);

    for (const Edition& edition : kEditions) {
        SCOPED_TRACE(edition.option);
        TfrmMain& w = editionWindow(edition);
        QSpinBox* size = w.Pages().Device.udFileSize1;
        WizardStateSetup::Of(w).Source.FSourcePath = longClip.string();
        ASSERT_TRUE(w.OpenVideoFile(longClip.string())) << messagesText();
        ASSERT_GT(size->value(), size->minimum()) << "the long source's estimate";
        messages.clear();
        WizardStateSetup::Of(w).Source.FSourcePath = shortClip.string();
        EXPECT_FALSE(w.OpenVideoFile(shortClip.string()));
        ASSERT_EQ(messages.size(), 1u) << messagesText();
        EXPECT_TRUE(w.State().Source.FSourcePath.empty());
        EXPECT_FALSE(size->isEnabled());
        EXPECT_EQ(size->value(), size->minimum());
    }
}

// Where the labels are long (Spanish, Russian), the edition page's folder box is narrower than
// the folder's name: the box shortens it in the middle, so the name's start and the last folder,
// the one the files go into, both show, and no letter runs under the arrow.
TEST_F(EditionOutput, AFolderTooLongForTheBoxKeepsItsStartAndItsLastFolder)
{
    const fs::path own = root / "Converted for the road" / "Holiday in the mountains";
    fs::create_directories(own);
    QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey)
        .WriteString(persisted::value::Path(1), own.string());
    const struct {
        int curLang;
        const char* name;
    } languages[] = {{1, "Russian"}, {4, "Spanish"}};
    int shortened = 0;
    for (const auto& l : languages)
        for (const Edition& edition : kEditions) {
            SCOPED_TRACE(testing::Message() << l.name << ", " << edition.option);
            TfrmMain& w = startIn(l.curLang, {std::string(edition.option)});
            ASSERT_EQ(language->LangDispatcher.ActiveLanguageName(), l.name);
            QComboBox* box = w.Pages().Output.cmbFileLocation;
            ASSERT_TRUE(box->isVisible());
            for (int i = 1; i < box->count(); ++i) {
                box->setCurrentIndex(i);
                const QString entry = box->currentText();
                const QString shown = shownFolder(box);
                SCOPED_TRACE(testing::Message()
                             << "\"" << entry.toStdString() << "\" shown as \"" << shown.toStdString() << "\"");
                EXPECT_LE(QFontMetricsF(box->font()).horizontalAdvance(shown), folderRoom(box));
                if (shown == entry) continue;
                ++shortened;
                const qsizetype cut = shown.indexOf(QChar(0x2026));
                ASSERT_GE(cut, 0);
                const QString start = shown.left(cut);
                const QString end = shown.mid(cut + 1);
                EXPECT_TRUE(entry.startsWith(start) && start.size() >= 4);
                EXPECT_TRUE(entry.endsWith(end));
                // The program's own folders are named from their place among the user's folders;
                // a folder the user chose, by its whole path, may be longer than half the box.
                if (!entry.startsWith(QLatin1Char('/'))) {
                    EXPECT_TRUE(end.endsWith(QStringLiteral("/") + entry.section(QLatin1Char('/'), -1)))
                        << "the last folder whole";
                }
                EXPECT_EQ(box->toolTip(), box->itemData(i, TfrmMain::kDirPathRole).toString())
                    << "the whole path as the tool tip";
            }
        }
    EXPECT_GT(shortened, 0) << "no folder was too long for its box";
}

}  // namespace
