/*
 * Drives a shown TNCTBoundlessSlider and checks what it paints, how its timer runs and stops, its
 * progress fill, its skinned drawing and its window mask. Each test gets a fresh 200 by 20 slider
 * with a white back and a blue thumb that fades to white. The fixture shows it and waits until it
 * is exposed. Tests then grab the widget into an image and compare single pixels through at and
 * rgb.
 */
#include "controls/TNCTBoundlessSlider.h"

#include "PixelProbe.h"
#include "TrimSkinFixture.h"
#include "tests/support/WaitFor.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using qorvel::controls::TNCTBlsSliderStyle;
using qorvel::controls::TNCTBorderStyle;
using qorvel::controls::TNCTBoundlessSlider;

class Slider : public ::testing::Test {
protected:
    Slider()
    {
        slider.resize(200, 20);
        slider.setColorBack(QColor(255, 255, 255));
        slider.setColorThumb(QColor(0, 0, 200));
        // The thumb end colour matches the back colour, so any pixel that is not white lies on the
        // thumb or on its gradient.
        slider.setColorThumbEnd(QColor(255, 255, 255));
        slider.show();
        // A grab taken before the window is exposed would not show the painted control.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&slider));
    }
    // Grabs the whole widget, frame included, so pixel coordinates count from the outer edge.
    QImage shot() { return slider.grab().toImage(); }

    TNCTBoundlessSlider slider;
};

TEST_F(Slider, NeverRunShowsOneThumbAtTheLeft)
{
    const QImage image = shot();
    EXPECT_EQ(at(image, 15, 10), rgb(QColor(0, 0, 200))) << "the thumb's centre has the thumb colour";
    // The model test plans this thumb as the gradient call {1, 1, 28, 19}, whose gradient columns
    // are 2 to 28, so 2 and 28 are tinted and 29 is back to white.
    EXPECT_NE(at(image, 2, 10), rgb(QColor(255, 255, 255))) << "the gradient reaches column 2";
    EXPECT_NE(at(image, 28, 10), rgb(QColor(255, 255, 255))) << "and column 28";
    EXPECT_EQ(at(image, 29, 10), rgb(QColor(255, 255, 255)));
    EXPECT_EQ(at(image, 100, 10), rgb(QColor(255, 255, 255)));
    // Pixel 0,0 lies on the sunken frame, which is drawn in the palette's Dark colour and not in
    // the back colour.
    EXPECT_EQ(at(image, 0, 0), rgb(slider.palette().color(QPalette::Dark))) << "the sunken frame";
}

TEST_F(Slider, RunsOnItsTimerAndClearStopsIt)
{
    slider.setRun(true);
    // Waits up to kHangMs for the control's own timer to move the position past 0, so the test
    // does not depend on the interval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider.model().rawPosition() > 0; }, testsupport::kHangMs));
    // Clear stops the timer but leaves the run flag set, and it drops the thumb.
    slider.clear();
    EXPECT_TRUE(slider.run());
    EXPECT_FALSE(slider.model().timerEnabled());
    QCoreApplication::processEvents();  // a tick already queued is dropped with the timer
    EXPECT_EQ(slider.model().rawPosition(), 0);
    const QImage image = shot();
    EXPECT_EQ(at(image, 15, 10), rgb(QColor(255, 255, 255))) << "no thumb after a clear";
}

TEST_F(Slider, ProgressFillsFromMin)
{
    slider.setMax(150);
    slider.setMin(50);
    slider.setProgress(true);
    slider.setPosition(100);
    const QImage image = shot();
    EXPECT_NE(at(image, 50, 10), rgb(QColor(255, 255, 255)));
    // With Min 50, Max 150 and Position 100 the fill is (100 - 50) / (150 - 50) of 200, which is
    // 100 pixels, so column 110 stays white. A share of Position / Max would reach column 133.
    EXPECT_EQ(at(image, 110, 10), rgb(QColor(255, 255, 255))) << "half of 200 pixels, not Position's share";

    // In thumbs style the same fill is drawn as a row of thumbs starting at the left, so it still
    // stops short of column 150.
    slider.setSliderStyle(TNCTBlsSliderStyle::bsThumbs);
    const QImage thumbs = shot();
    EXPECT_NE(at(thumbs, 3, 10), rgb(QColor(255, 255, 255)));
    EXPECT_EQ(at(thumbs, 150, 10), rgb(QColor(255, 255, 255)));
}

TEST_F(Slider, DrawnFromTheSkinDescriptor)
{
    testsupport::TempDir dir;
    auto skin = trimskin::make(dir);
    slider.resize(100, 16);
    slider.setSkinData(skin.get());
    // The model has to see the descriptor too, because it computes the skinned geometry.
    ASSERT_NE(slider.model().skin(), nullptr);
    slider.setProgress(true);
    slider.setPosition(50);
    const QImage image = shot();
    // Track from x 4 to 96: half of its 92 pixels carry the thumb picture.
    EXPECT_EQ(at(image, 1, 1), rgb(trimskin::kBackground));
    EXPECT_EQ(at(image, 10, 8), rgb(trimskin::kSliderThumb));
    EXPECT_EQ(at(image, 80, 8), rgb(trimskin::kBackground));

    slider.setPosition(0);
    EXPECT_EQ(at(shot(), 10, 8), rgb(trimskin::kBackground)) << "nothing filled at Min";

    // The skin data torn down first, as a closing program may: the control keeps nothing of it.
    skin.reset();
    // Once the descriptor is destroyed, the control and its model both report no skin, and the
    // control still paints.
    EXPECT_EQ(slider.skinData(), nullptr);
    EXPECT_EQ(slider.model().skin(), nullptr);
    EXPECT_FALSE(shot().isNull());
}

TEST_F(Slider, RoundBorderShapesTheWindow)
{
    slider.setBorderStyle(TNCTBorderStyle::sFlatRoundRect);
    const QRegion mask = slider.mask();
    EXPECT_FALSE(mask.isEmpty());
    // A rounded border cuts the corner at 0,0 out of the mask but keeps the middle. Going back to
    // a flat rectangle clears the mask.
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(mask.contains(QPoint(100, 10)));
    slider.setBorderStyle(TNCTBorderStyle::sFlatRect);
    EXPECT_TRUE(slider.mask().isEmpty());
}

}  // namespace
