/*
 * Exercises the About box. SetDocuments stores a credits path and a licence path, each only if it
 * names an existing file. Showing the box enables the button of each document still present and
 * starts ZEZDocumentView rolling the credits, or else the licence. The tests drive the roll by
 * calling TimerEvent directly, read its place through rollModel, send synthetic mouse, wheel and
 * key events, and switch the active language to check the caption and labels. AboutFixture gives
 * each test a temporary registry, a language set and two RTF files in a temporary folder.
 */
#include "app/QorvelVersion.h"
#include "app/TFormAbout.h"
#include "app/TLanguageData.h"
#include "app/TNCTDocumentView.h"
#include "app/TNCTFormShadow.h"
#include "tests/app/TextPixels.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"

#include <QApplication>
#include <filesystem>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using apptest::darkPixels;

// Builds a minimal RTF document of the given number of paragraphs, so that number sets the
// rendered height; credits(0) is the bare group with no text.
std::string credits(int lines)
{
    std::string doc = "{\\rtf1 ";
    for (int i = 0; i < lines; ++i) doc += "Credit line\\par ";
    return doc + "}";
}

struct AboutFixture {
    testsupport::TempRegistry registry;
    testsupport::TempDir dir;
    // Built with an empty path, so no language file is read until a test loads one and buttons
    // keep their design captions.
    TLanguageData language{std::filesystem::path()};
    std::string creditsFile = (dir / "About.rtf").string();
    std::string licenseFile = (dir / "License Agreement.rtf").string();

    // The credits get 30 lines and the licence 10, so the credits render taller, which the
    // switching tests rely on to tell the documents apart.
    AboutFixture()
    {
        testsupport::writeFile(creditsFile, credits(30));
        testsupport::writeFile(licenseFile, credits(10));
    }
};

TEST(TFormAbout, ButtonsFollowTheDocumentsThatExist)
{
    struct Case {
        const char* name;
        bool credits, license;
        const char* rolling;  // "" when nothing rolls
    };
    const std::vector<Case> cases = {
        {"both: the credits roll", true, true, "About.rtf"},
        {"only the licence: it rolls", false, true, "License Agreement.rtf"},
        {"only the credits", true, false, "About.rtf"},
        {"neither: the view is disabled", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AboutFixture f;
        TFormAbout form;
        // An absent credits file is given as a path that does not exist, and an absent licence as
        // an empty string, so both forms of absence are covered.
        form.SetDocuments(c.credits ? f.creditsFile : (f.dir / "none.rtf").string(),
                          c.license ? f.licenseFile : std::string());
        form.show();
        EXPECT_EQ(form.btnCredits->isEnabled(), c.credits);
        EXPECT_EQ(form.btnLicense->isEnabled(), c.license);
        EXPECT_TRUE(form.btnClose->isEnabled());
        // The view is enabled and running exactly when some document rolls.
        EXPECT_EQ(form.ZEZDocumentView->isEnabled(), *c.rolling != '\0');
        EXPECT_EQ(form.ZEZDocumentView->isRunning(), *c.rolling != '\0');
        if (*c.rolling) {
            EXPECT_EQ(std::filesystem::path(form.ZEZDocumentView->FileName()).filename(), c.rolling);
            EXPECT_GT(form.ZEZDocumentView->rollModel().documentHeight(), 0);
        }
        form.close();
        EXPECT_FALSE(form.ZEZDocumentView->isRunning()) << "closing stops the roll";
    }
}

TEST(TFormAbout, SetDocumentsTakesOnlyFiles)
{
    AboutFixture f;
    TFormAbout form;
    EXPECT_EQ(form.CreditsFile(), "");
    ASSERT_NE(form.FormShadow, nullptr);
    EXPECT_EQ(form.FormShadow->SkinDataName(), "FormNoShadow");
    EXPECT_TRUE(form.FormShadow->Enabled());
    EXPECT_EQ(form.FormShadow->Alpha(), 255);
    form.SetDocuments(f.creditsFile, f.licenseFile);
    // The second call passes a folder and a missing file; both are refused, so the paths from the
    // first call stay.
    form.SetDocuments(f.dir.path().string(), (f.dir / "missing.rtf").string());
    EXPECT_EQ(form.CreditsFile(), f.creditsFile) << "a folder is not taken";
    EXPECT_EQ(form.LicenseFile(), f.licenseFile) << "a missing file is not taken";

    // A document removed after SetDocuments disables its button when the box shows.
    std::filesystem::remove(f.creditsFile);
    // Presence is checked again on show: the removed credits disable their button and the licence
    // rolls instead.
    form.show();
    EXPECT_FALSE(form.btnCredits->isEnabled());
    EXPECT_EQ(form.ZEZDocumentView->FileName(), f.licenseFile);
}

TEST(TFormAbout, DocumentButtonsSwitchAndRestartTheRoll)
{
    AboutFixture f;
    TFormAbout form;
    form.SetDocuments(f.creditsFile, f.licenseFile);
    form.show();
    auto& view = *form.ZEZDocumentView;
    const int creditsHeight = view.rollModel().documentHeight();
    // Two hundred direct ticks move the roll away from its start, so the restart below can be
    // seen.
    for (int i = 0; i < 200; ++i) view.TimerEvent();
    ASSERT_GT(view.rollModel().rollPosition(), 0.0);

    // Credits while the credits roll: from the beginning again.
    form.btnCredits->click();
    EXPECT_TRUE(view.isRunning());
    // Pressing the button of the document already rolling restarts it rather than switching; the
    // position returns to the negative rest value.
    EXPECT_DOUBLE_EQ(view.rollModel().rollPosition(), -DocumentRollModel::kRestRows);

    form.btnLicense->click();
    EXPECT_EQ(view.FileName(), f.licenseFile);
    // The licence has 10 lines against 30, so a smaller height proves the switch.
    EXPECT_LT(view.rollModel().documentHeight(), creditsHeight);

    // With the roll stopped a press only runs the loaded document on; the next press loads.
    view.Stop();
    form.btnCredits->click();
    EXPECT_TRUE(view.isRunning());
    EXPECT_LT(view.rollModel().documentHeight(), creditsHeight) << "still the licence";
    form.btnCredits->click();
    EXPECT_EQ(view.rollModel().documentHeight(), creditsHeight);
}

// The lowest row of the rendered document that holds text.
int lastTextRow(const QImage& document)
{
    // Scans from the bottom row upward and returns the first row with any pixel that is not fully
    // transparent, or -1 when there is none.
    for (int y = document.height() - 1; y >= 0; --y)
        for (int x = 0; x < document.width(); ++x)
            if (qAlpha(document.pixel(x, y)) > 0) return y;
    return -1;
}

// The box opens on the document's first line; a longer document rolls until its last line is
// at the bottom, and the user can drag it there too; one that fits stands still.
TEST(TFormAbout, TheDocumentStartsAtItsTopAndItsLastLineCanBeReached)
{
    AboutFixture f;
    // Rewritten to 60 and 3 lines, so the credits run past twice the view height and the licence
    // fits inside it.
    testsupport::writeFile(f.creditsFile, credits(60));
    testsupport::writeFile(f.licenseFile, credits(3));
    TFormAbout form;
    form.SetDocuments(f.creditsFile, f.licenseFile);
    form.show();
    auto& view = *form.ZEZDocumentView;
    const int height = view.height();
    const int lastRow = lastTextRow(view.documentImage());
    ASSERT_GT(lastRow, 2 * height) << "the credits are longer than the view";
    const int end = view.rollModel().documentHeight() - height;  // the top row at the roll's end
    auto textAt = [&](int viewRow) {
        // Text counts as present at a view row when the six rows centred on it hold any dark
        // pixel.
        return darkPixels(view.grab().toImage(), QRect(0, viewRow - 3, view.width(), 6)) > 0;
    };

    EXPECT_EQ(view.rollModel().topRow(), 0);
    EXPECT_GT(darkPixels(view.grab().toImage(), QRect(0, 0, view.width(), 16)), 20) << "the first line at the top";

    // Rolled forward: through the whole document and back to its top, never past either end.
    int highest = 0;
    bool wrapped = false;
    // Ticks until topRow drops below its last value, which marks the wrap back to the start; 20000
    // ticks bound the loop.
    for (int i = 0; i < 20000 && !wrapped; ++i) {
        const int before = view.rollModel().topRow();
        view.TimerEvent();
        const int row = view.rollModel().topRow();
        ASSERT_GE(row, 0) << "blank rows above the text, tick " << i;
        ASSERT_LE(row, end) << "blank rows below the text, tick " << i;
        // Checked only the first time the end is reached, while highest is still below it.
        if (row == end && highest < end) {
            EXPECT_TRUE(textAt(lastRow - row)) << "the last line at the bottom";
        }
        highest = std::max(highest, row);
        wrapped = row < before;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(highest, end);
    EXPECT_EQ(view.rollModel().topRow(), 0);

    // Dragged upward as far as the mouse goes, the text stops with its last line in view.
    auto mouse = [&](QEvent::Type type, int y, Qt::MouseButtons buttons) {
        const QPointF p(50, y);
        QMouseEvent event(type, p, view.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    mouse(QEvent::MouseButtonPress, height - 10, Qt::LeftButton);
    // The move to ten view heights above the view asks for more than the document has; topRow is
    // expected to stop at end.
    mouse(QEvent::MouseMove, -10 * height, Qt::LeftButton);
    EXPECT_EQ(view.rollModel().topRow(), end);
    EXPECT_TRUE(textAt(lastRow - end)) << "the last line after the drag";
    mouse(QEvent::MouseButtonRelease, -10 * height, Qt::NoButton);
    EXPECT_TRUE(view.isRunning());
    view.TimerEvent();
    EXPECT_EQ(view.rollModel().topRow(), end) << "released there, the roll rests at the end";

    // A licence shorter than the view stands still at its top.
    form.btnLicense->click();
    ASSERT_EQ(view.FileName(), f.licenseFile);
    ASSERT_LT(view.rollModel().documentHeight(), height);
    // Four hundred ticks would move a longer document; this one is expected to stay at row 0.
    for (int i = 0; i < 400; ++i) view.TimerEvent();
    EXPECT_EQ(view.rollModel().topRow(), 0);
    EXPECT_GT(darkPixels(view.grab().toImage(), QRect(0, 0, view.width(), 16)), 20) << "the licence at the top";
}

TEST(TFormAbout, TextsComeFromTheVersionAndTheActiveLanguage)
{
    AboutFixture f;
    TFormAbout form;
    form.SetDocuments(f.creditsFile, f.licenseFile);
    form.show();
    // Version texts are read from the running test executable, so the expectations follow whatever
    // that binary carries.
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    const std::string version = QORVELUTILS::GetVersionInfo(exe, "FileVersion");
    const std::string product = QORVELUTILS::GetVersionInfo(exe, "ProductName");
    ASSERT_NE(version, "0.0.0.0");
    EXPECT_EQ(form.windowTitle().toStdString(), "About " + product);
    EXPECT_EQ(form.labVersion->text().toStdString(), "Version " + version);
    EXPECT_EQ(form.labCopyright->text().toStdString(), QORVELUTILS::GetVersionInfo(exe, "LegalCopyright"));
    // Both labels must be centred on a width of 448: a label 200 wide sits at 224 - 100 = 124.
    for (QLabel* label : {form.labVersion, form.labCopyright})
        EXPECT_EQ(label->x(), 448 / 2 - label->width() / 2) << label->objectName().toStdString();

    // German while the box is open: the caption and both labels follow.
    ASSERT_TRUE(f.language.LangDispatcher.SetActiveLanguage(3));
    form.LangChangeLanguage();
    EXPECT_EQ(form.windowTitle().toStdString(), "Über " + product);
    EXPECT_EQ(form.labVersion->text().toStdString(), "Version " + version);
    ASSERT_TRUE(f.language.LangDispatcher.SetActiveLanguage(7));
    form.LangChangeLanguage();
    EXPECT_EQ(form.windowTitle().toStdString(), "バージョン情報: " + product);
    EXPECT_EQ(form.labVersion->text().toStdString(), "バージョン " + version);
    EXPECT_EQ(form.btnClose->text(), QStringLiteral("Close")) << "no file: the design captions stay";

    // With the shipped language file the buttons follow too.
    ASSERT_TRUE(f.language.LangDispatcher.LoadAllFromFile(
        (std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner.sib").string()));
    // Loading the .sib file beside the build's executable also supplies button texts for language
    // 3.
    ASSERT_TRUE(f.language.LangDispatcher.SetActiveLanguage(3));
    form.LangChangeLanguage();
    EXPECT_EQ(form.btnLicense->text(), QStringLiteral("Lizenz"));
    EXPECT_EQ(form.btnClose->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(form.windowTitle().toStdString(), "Über " + product);
}

TEST(TFormAbout, WheelOnTheBoxChangesTheSpeedAndEscCloses)
{
    AboutFixture f;
    TFormAbout form;
    form.SetDocuments(f.creditsFile, f.licenseFile);
    form.show();
    // The box starts its roll at a speed of 16.
    ASSERT_EQ(form.ZEZDocumentView->ScrollSpeed(), 16);
    auto wheel = [](QWidget* target, int delta) {
        const QPointF at(5, 5);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    // Qt hands a real wheel event that a child leaves alone on to the box, and the view
    // without focus leaves it alone; a synthetic one stops at its target, so each half is
    // checked on its own.
    EXPECT_FALSE(wheel(form.ZEZDocumentView, 120));
    EXPECT_EQ(form.ZEZDocumentView->ScrollSpeed(), 16);
    wheel(&form, 120);
    EXPECT_EQ(form.ZEZDocumentView->ScrollSpeed(), 17);
    // A zero delta changes nothing, so after +120, -120 and 0 the speed is back at 16.
    wheel(&form, -120);
    wheel(&form, 0);
    EXPECT_EQ(form.ZEZDocumentView->ScrollSpeed(), 16);

    ASSERT_TRUE(form.isVisible());
    // Escape sent to the box closes it, and the roll stops, as it does on close.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &esc);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.ZEZDocumentView->isRunning());
}

}  // namespace
