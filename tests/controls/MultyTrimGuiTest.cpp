/*
 * Checks what the trim bar widget paints and which events it fires, on a real shown Qt widget. The
 * fixture builds a 261 x 12 bar over 0..250 with one selection 50..150 and the value at 200. Each
 * test grabs the widget into an image and probes single pixels against palette colours, a
 * generated skin's colours, or a second plain bar. px asks the model for a value's column, so the
 * expected columns follow the layout instead of being fixed numbers. Mouse tests send QTest events
 * and then read the model's hover value, selection bounds and value.
 */
#include "controls/TNCTMultyTrim.h"

#include "PixelProbe.h"
#include "TrimSkinFixture.h"

#include "app/SkinControls.h"
#include "app/TSkinData.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using qorvel::controls::MTTypeDraw;
using qorvel::controls::TNCTMultyTrim;

// The program's bar: 261 x 12 over [0, 250] with one selection, the cursor at 200.
class TrimBarLook : public ::testing::Test {
protected:
    // The wait for exposure lets the grabs and mouse events in each test reach a mapped window; a
    // failed wait is recorded but the test still goes on.
    TrimBarLook()
    {
        bar.resize(261, 12);
        bar.SetMaxValue(250);
        bar.InsertSelection(50, 150);
        bar.SetValue(200);
        bar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    // Absolute column of a value on the upper scale; the second argument picks the scale, as the
    // model's zoom test shows by passing false for the lower one.
    int px(int value) const { return bar.model().valueToPixel(value, true, true); }
    // Renders the widget anew on each call, so a shot taken after a state change shows that
    // change.
    QImage shot() { return bar.grab().toImage(); }

    TNCTMultyTrim bar;
};

TEST_F(TrimBarLook, BuiltInLookWithoutSkin)
{
    const QImage image = shot();
    const QPalette palette = bar.palette();
    EXPECT_EQ(at(image, 0, 0), rgb(palette.color(QPalette::Dark))) << "the frame";
    EXPECT_EQ(at(image, 30, 3), rgb(palette.color(QPalette::Button))) << "the face";
    EXPECT_EQ(at(image, 30, 5), rgb(palette.color(QPalette::Dark))) << "the groove's upper line";
    EXPECT_EQ(at(image, 30, 6), rgb(palette.color(QPalette::Light))) << "the groove's lower line";
    // The selection fills the framed strip from y 1 to 11, outlined in black.
    EXPECT_EQ(at(image, px(100), 1), rgb(Qt::black));
    // Rows 2 and 9 lie inside the black outline at rows 1 and 10, so both carry the fill.
    EXPECT_EQ(at(image, px(100), 2), rgb(QColor(255, 0, 0)));
    EXPECT_EQ(at(image, px(100), 9), rgb(QColor(255, 0, 0)));
    EXPECT_EQ(at(image, px(100), 10), rgb(Qt::black));
    // The thumb: 6 wide around its value, from y 2 to 10, framed in the shadow colour.
    const int thumb = px(200);
    // thumb - 3 and thumb + 2 are the two frame columns of the 6-wide thumb; thumb + 3 is already
    // the groove, which has the same dark colour on row 5.
    EXPECT_EQ(at(image, thumb - 3, 2), rgb(palette.color(QPalette::Dark)));
    EXPECT_EQ(at(image, thumb, 5), rgb(palette.color(QPalette::Button)));
    EXPECT_EQ(at(image, thumb + 3, 5), rgb(palette.color(QPalette::Dark))) << "right of the thumb: the groove";
    EXPECT_EQ(at(image, thumb + 2, 5), rgb(palette.color(QPalette::Dark))) << "the thumb's right frame";
}

TEST_F(TrimBarLook, FadesAndHoverLineInTheBuiltInLook)
{
    // Fades count only once the model's fade flag is on; the fade-in end 80 and fade-out start 120
    // split 50..150 into three parts, probed at 65, 100 and 135.
    bar.model().setUseFade(true);
    auto* s = bar.Selections().GetSelection(0);
    s->SetFadeIn(80);
    s->SetFadeOut(120);
    // Two pixels right of the begin edge is still inside its grab, so the hover value snaps to 50
    // and the hover line lands on that edge.
    QTest::mouseMove(&bar, QPoint(px(50) + 2, 6));
    ASSERT_EQ(bar.model().hoverValue(), 50);
    const QImage image = shot();
    EXPECT_EQ(at(image, px(65), 5), rgb(QColor(255, 0, 0))) << "fade-in part";
    EXPECT_EQ(at(image, px(100), 5), rgb(QColor(0, 128, 0))) << "middle part";
    EXPECT_EQ(at(image, px(135), 5), rgb(QColor(255, 0, 0))) << "fade-out part";
    EXPECT_EQ(at(image, px(50), 5), rgb(QColor(255, 0, 0))) << "the hover line on the begin edge";
}

TEST_F(TrimBarLook, DrawnFromTheSkinDescriptor)
{
    testsupport::TempDir dir;
    auto skin = trimskin::make(dir);
    bar.setSkinData(skin.get());
    // The binding is asserted before any pixel, so a failed bind stops the test once instead of
    // failing every colour check.
    ASSERT_TRUE(bar.model().skinBound());
    const QImage image = shot();
    // The background stretches the skin picture; the body is drawn with the fade picture set
    // (border kept at the ends, middle stretched), centred on the track.
    EXPECT_EQ(at(image, 2, 1), rgb(trimskin::kBackground));
    EXPECT_EQ(at(image, 30, 6), rgb(trimskin::kTrack));
    EXPECT_EQ(at(image, px(100), 6), rgb(trimskin::kBody));
    EXPECT_EQ(at(image, px(100), 2), rgb(trimskin::kBodyBorder));
    EXPECT_EQ(at(image, px(50), 6), rgb(trimskin::kBodyBorder));
    EXPECT_EQ(at(image, px(200), 6), rgb(trimskin::kThumb));
    // The thumb's magenta corner is left out: the background shows through.
    const int thumbLeft = px(200) - 4;
    EXPECT_NE(at(image, thumbLeft, 0), rgb(trimskin::kMagenta));

    // Hovering an edge draws the skin's hover line.
    QTest::mouseMove(&bar, QPoint(px(150) - 2, 6));
    // The hover is asserted first: without it the colour check below would test nothing.
    ASSERT_EQ(bar.model().hoverValue(), 150);
    EXPECT_EQ(at(shot(), px(150), 5), rgb(trimskin::kHover));

    // Without the descriptor the built-in look returns.
    bar.setSkinDataName("NoSuchControl");
    EXPECT_FALSE(bar.model().skinBound());
    EXPECT_EQ(at(shot(), 0, 0), rgb(bar.palette().color(QPalette::Dark)));
}

TEST_F(TrimBarLook, DrawnWithTheShippedSkin)
{
    // The skin file must sit beside the built program; when it is absent the test is skipped, not
    // failed.
    const auto skinFile = TSkinData::SkinFileBeside(std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner");
    if (!std::filesystem::exists(skinFile)) GTEST_SKIP() << "no shipped skin at " << skinFile;
    qorvel::skin::TspSkinData skin(SkinControls::Instance());
    ASSERT_TRUE(skin.LoadFromFile(skinFile));
    bar.setSkinData(&skin);
    ASSERT_TRUE(bar.model().skinBound()) << "the shipped skin has a ZEZMultyTrim descriptor";
    // A second bar built exactly like the fixture but never skinned gives the built-in colours at
    // the same pixels.
    const QImage builtIn = [] {
        TNCTMultyTrim plain;
        plain.resize(261, 12);
        plain.SetMaxValue(250);
        plain.InsertSelection(50, 150);
        plain.SetValue(200);
        plain.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&plain));
        return plain.grab().toImage();
    }();
    const QImage skinned = shot();
    // The skin's pictures replace the built-in colours: inside the selection and on the thumb.
    const int c = bar.model().trackRect().top + bar.model().trackRect().height() / 2;
    EXPECT_NE(at(skinned, px(100), c), at(builtIn, px(100), c));
    EXPECT_NE(at(skinned, px(100), c), at(skinned, px(180), c)) << "selection and bare track differ";
    // Every pixel is scanned; the first magenta one stops the test and reports its coordinates.
    for (int y = 0; y < skinned.height(); ++y)
        for (int x = 0; x < skinned.width(); ++x)
            ASSERT_NE(at(skinned, x, y), rgb(trimskin::kMagenta)) << x << "," << y;
}

TEST_F(TrimBarLook, CustomDrawCanRefuseParts)
{
    std::vector<MTTypeDraw> asked;
    // Records each part it is asked about and refuses only tdScale; the checks below show the
    // frame then goes undrawn while the selection keeps its fill.
    bar.onCustomDraw = [&](MTTypeDraw type, int, bool, QPainter&, const QRect&) {
        asked.push_back(type);
        return type != MTTypeDraw::tdScale;
    };
    // The hover value is set on the model directly, with no mouse event.
    bar.model().setHoverValue(100);
    const QImage image = shot();
    EXPECT_EQ(at(image, px(100), 5), rgb(QColor(255, 0, 0))) << "the selection is still drawn, without hover line";
    EXPECT_NE(at(image, 0, 0), rgb(bar.palette().color(QPalette::Dark))) << "no frame";
    // The order asked is scale, selection, thumb; once the thumb is hidden it is not asked for at
    // all.
    EXPECT_EQ(asked, (std::vector<MTTypeDraw>{MTTypeDraw::tdScale, MTTypeDraw::tdSelection, MTTypeDraw::tdThumb}));

    bar.model().setShowThumb(false);
    asked.clear();
    shot();
    EXPECT_EQ(asked, (std::vector<MTTypeDraw>{MTTypeDraw::tdScale, MTTypeDraw::tdSelection}));
}

TEST_F(TrimBarLook, MouseDragsTheSelectionEnd)
{
    std::vector<std::string> events;
    bar.OnChangingSelection = [&](int, auto, int, int end, int, int) {
        events.push_back("changing " + std::to_string(end));
        return true;
    };
    bar.OnChangeSelection = [&](int i) { events.push_back("changed " + std::to_string(i)); };
    bar.OnMouseUp = [&](int, int) { events.push_back("mouse up"); };
    // With the click jump off the value stays at 200, which the last check relies on.
    bar.model().jumpWhenClick = false;
    // Row 11 is below the thumb's band, so the end edge at 150 takes the press.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(px(150), 11));
    QTest::mouseMove(&bar, QPoint(px(170), 11));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(px(170), 11));
    EXPECT_EQ(bar.Selections().GetSelection(0)->End(), 170);
    // Only the first event and the last two are pinned, so any number of changing events between
    // them passes.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "changing 170");
    EXPECT_EQ(events[events.size() - 2], "changed 0");
    EXPECT_EQ(events.back(), "mouse up");
    EXPECT_EQ(bar.Value(), 200);
}

TEST_F(TrimBarLook, ZoomModeTakesTheSkinsTwoScaleHeight)
{
    testsupport::TempDir dir;
    auto skin = trimskin::make(dir);
    bar.setSkinData(skin.get());
    int lines = 0;
    bar.Events.OnChangeLinesCount = [&] { ++lines; };
    bar.model().setShowZoom(true);
    EXPECT_EQ(lines, 1);
    // With the skin bound, turning zoom on resizes the widget once and fires one line-count event;
    // the height sum has the same shape as the model test's two-scale request.
    EXPECT_EQ(bar.height(), 12 - 2 + 10 + 0);
    EXPECT_FALSE(shot().isNull());
}

}  // namespace
