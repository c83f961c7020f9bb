/*
 * Checks that building a TSkinData from the build's executable loads a skin of 83 controls. It
 * also checks that the skin installs a SkinStyle as the application style, with the skin's form
 * and highlight colours in the palette, and that check boxes and progress bars then paint in the
 * highlight colour. Destroying the TSkinData must take the style away again. A second test gives
 * TSkinData a name inside an empty temporary folder and only checks that widgets still render.
 * Each test holds a TempRegistry for its whole length.
 */
#include "app/TSkinData.h"
#include "platform/skin/SkinStyle.h"
#include "platform/skin/SkinValues.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

#include <filesystem>

using qorvel::skin::toQColor;

namespace {

const std::filesystem::path kExecutable = std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";

// Counts pixels whose red, green and blue each lie within tolerance of the colour, ignoring alpha;
// with tolerance 30, a pixel of (200, 100, 50) matches (220, 90, 60) because each difference is at
// most 20.
int countColour(const QImage& image, QColor colour, int tolerance = 6)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

TEST(SkinStyle, TheSkinDataModuleGivesEveryWidgetTheSkinsLook)
{
    testsupport::TempRegistry registry;
    {
        TSkinData skin(kExecutable);
        ASSERT_EQ(skin.GlobalSkinData.CtrlList().size(), 83u);
        ASSERT_TRUE(dynamic_cast<qorvel::skin::SkinStyle*>(QApplication::style()));

        const QColor form = toQColor(skin.GlobalSkinData.GetSkinColor("cForm", 0));
        const QColor accent = toQColor(skin.GlobalSkinData.GetSkinColor("cHighLight", 0));
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), form);
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), accent);
        EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth), 15);

        QCheckBox check("Shutdown PC after converting complete");
        check.setChecked(true);
        check.resize(check.sizeHint());
        // The wide tolerance of 30 allows for blended edges; more than three matching pixels
        // counts as the tick being drawn.
        EXPECT_GT(countColour(check.grab().toImage(), accent, 30), 3) << "the tick of the skin's check box";

        QProgressBar bar;
        bar.setTextVisible(false);
        bar.setValue(100);
        bar.resize(200, 16);
        EXPECT_GT(countColour(bar.grab().toImage(), accent, 30), 200) << "the skin's progress fill";

        QPushButton button("Next >>");
        button.resize(100, 24);
        const QImage skinned = button.grab().toImage();
        EXPECT_FALSE(skinned.isNull());
    }
    EXPECT_FALSE(dynamic_cast<qorvel::skin::SkinStyle*>(QApplication::style())) << "the style goes with its skin";
}

TEST(SkinStyle, WithoutASkinWidgetsStillDraw)
{
    testsupport::TempRegistry registry;
    testsupport::TempDir dir;
    // The folder holds no skin, so no controls load; the grabs below only prove that painting
    // still produces an image.
    TSkinData skin(dir / "Cliprunner");
    EXPECT_TRUE(skin.GlobalSkinData.CtrlList().empty());
    QPushButton button("Next >>");
    button.resize(100, 24);
    EXPECT_FALSE(button.grab().toImage().isNull());
    QCheckBox check("Preview");
    check.setChecked(true);
    check.resize(check.sizeHint());
    EXPECT_FALSE(check.grab().toImage().isNull());
}

}  // namespace
