/*
 * Drives a shown TNCTGradientSelector: clicks on the direction triangles, hovering that shows the
 * colour handles, picking colours through the handles, and the frame's pixels. The fixture swaps
 * the colour dialog for colorPicker, which records each colour it is offered and returns answer;
 * an empty answer means cancel. handleCentre rebuilds the geometry for 100 by 60, so it matches
 * only while the widget keeps that size.
 */
#include "controls/TNCTGradientSelector.h"

#include "PixelProbe.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using qorvel::controls::GradientSelectorGeometry;
using qorvel::controls::TNCTGradientSelector;
using qorvel::controls::TNCTGradientType;

class GradientSelector : public ::testing::Test {
protected:
    GradientSelector()
    {
        selector.resize(100, 60);
        selector.setStartColor(QColor(255, 0, 0));
        selector.setEndColor(QColor(0, 0, 255));
        // The lambda captures the fixture, so it is valid only while the fixture lives, which is
        // the whole test.
        selector.colorPicker = [this](const QColor& initial) {
            offered.push_back(initial);
            return answer;
        };
        selector.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&selector));
    }
    QImage shot() { return selector.grab().toImage(); }
    QPoint handleCentre(bool start) const
    {
        const GradientSelectorGeometry g(100, 60);
        return (start ? g.startHandle(selector.gradientType()) : g.endHandle(selector.gradientType()))
            .boundingRect()
            .center();
    }

    TNCTGradientSelector selector;
    std::optional<QColor> answer;
    std::vector<QColor> offered;
};

TEST_F(GradientSelector, ClickingATriangleTurnsTheGradient)
{
    const QImage before = shot();
    EXPECT_GT(qRed(at(before, 50, 12)), qBlue(at(before, 50, 12))) << "the start colour at the top";
    // Point 50,57 lies in the bottom triangle, which turns the gradient to fromDown and puts the
    // start colour at the bottom.
    QTest::mouseClick(&selector, Qt::LeftButton, {}, QPoint(50, 57));
    EXPECT_EQ(selector.gradientType(), TNCTGradientType::fromDown);
    const QImage image = shot();
    EXPECT_GT(qRed(at(image, 50, 48)), qBlue(at(image, 50, 48))) << "the start colour now at the bottom";
    EXPECT_GT(qBlue(at(image, 50, 12)), qRed(at(image, 50, 12)));
    // Pixels are compared without their alpha byte. The orange mark shows only on the selected
    // triangle, and the top one stays white.
    EXPECT_EQ(at(image, 50, 58), qRgb(254, 154, 23) & 0xFFFFFFu) << "the bottom triangle carries the mark";
    EXPECT_EQ(at(image, 50, 1), qRgb(255, 255, 255) & 0xFFFFFFu);

    // A right click on the top triangle leaves the direction unchanged.
    QTest::mouseClick(&selector, Qt::RightButton, {}, QPoint(50, 2));
    EXPECT_EQ(selector.gradientType(), TNCTGradientType::fromDown);
    selector.setGradientType(TNCTGradientType::fromLeft);  // shows with the next paint
    EXPECT_EQ(selector.gradientType(), TNCTGradientType::fromLeft);
}

TEST_F(GradientSelector, HandlesPickColoursOnlyWhileShown)
{
    answer = QColor(0, 200, 0);
    // Before the pointer has moved over the gradient, the handles are hidden and a click on one
    // opens no dialog.
    QTest::mouseClick(&selector, Qt::LeftButton, {}, handleCentre(true));
    EXPECT_TRUE(offered.empty()) << "no handles before the pointer came over the gradient";

    // Point 40,25 lies inside the hover area, so the handles appear and the start handle shows the
    // start colour.
    QTest::mouseMove(&selector, QPoint(40, 25));
    ASSERT_TRUE(selector.handlesShown());
    EXPECT_EQ(at(shot(), handleCentre(true).x(), handleCentre(true).y()), qRgb(255, 0, 0) & 0xFFFFFFu);
    // Where the two fromTop handles overlap the start colour is edited.
    QTest::mouseClick(&selector, Qt::LeftButton, {}, QPoint(50, 30));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], QColor(Qt::black)) << "the dialog starts black the first time";
    EXPECT_EQ(selector.startColor(), QColor(0, 200, 0));

    answer.reset();  // cancelled
    // Five pixels below the end handle's centre is outside the overlap with the start handle, so
    // the end colour is offered. A cancel keeps the blue.
    QTest::mouseClick(&selector, Qt::LeftButton, {}, handleCentre(false) + QPoint(0, 5));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], QColor(0, 200, 0)) << "then with the colour it gave last";
    EXPECT_EQ(selector.endColor(), QColor(0, 0, 255));

    // A Leave event hides the handles again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&selector, &leave);
    EXPECT_FALSE(selector.handlesShown());
}

TEST_F(GradientSelector, FrameAndMarginLook)
{
    const QImage image = shot();
    EXPECT_EQ(at(image, 10, 30), selector.palette().color(QPalette::Dark).rgb() & 0xFFFFFFu)
        << "the frame in the button-shadow colour";
    // Pixel 2,30 lies in the margin and is fully opaque, so the margin is painted.
    EXPECT_EQ(qAlpha(selector.grab().toImage().pixel(2, 30)), 255);
}

}  // namespace
