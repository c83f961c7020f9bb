/*
 * Checks GradientSelectorGeometry, the pure geometry of the gradient selector for a given size.
 * For each of the eight directions it gives the gradient's start and end points, and it gives the
 * eight direction triangles and which one holds a point. It also gives the start and end colour
 * handles and whether a point lies over a handle or over the hover area. Tests build it from a
 * plain width and height, with no widget.
 */
#include "controls/GradientSelectorGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qorvel::controls::GradientSelectorGeometry;
using qorvel::controls::TNCTGradientType;

// The centroid of a triangle always lies inside it, so it is a hit point that does not depend on
// the triangle's shape.
QPointF centroid(const std::array<QPoint, 3>& t) { return QPointF(t[0] + t[1] + t[2]) / 3.0; }

TEST(GradientSelectorGeometry, GradientLineFollowsTheType)
{
    const GradientSelectorGeometry g(100, 60);
    using P = std::pair<QPoint, QPoint>;
    // Pairs are start and end points on the 100 by 60 area. Edge directions use the middle of the
    // side, 50 or 30. An out-of-range type such as 42 is expected to fall back to the fromTop
    // line.
    const std::vector<std::pair<TNCTGradientType, P>> cases = {
        {TNCTGradientType::fromTop, {{50, 0}, {50, 60}}},
        {TNCTGradientType::fromTopRight, {{100, 0}, {0, 60}}},
        {TNCTGradientType::fromRight, {{100, 30}, {0, 30}}},
        {TNCTGradientType::fromDownRight, {{100, 60}, {0, 0}}},
        {TNCTGradientType::fromDown, {{50, 60}, {50, 0}}},
        {TNCTGradientType::fromDownLeft, {{0, 60}, {100, 0}}},
        {TNCTGradientType::fromLeft, {{0, 30}, {100, 30}}},
        {TNCTGradientType::fromTopLeft, {{0, 0}, {100, 60}}},
        {static_cast<TNCTGradientType>(42), {{50, 0}, {50, 60}}},
    };
    for (const auto& [type, points] : cases) EXPECT_EQ(g.gradientPoints(type), points) << static_cast<int>(type);
}

TEST(GradientSelectorGeometry, EachTriangleAnswersItsOwnDirection)
{
    const GradientSelectorGeometry g(100, 60);
    // Triangle i must answer type i, so the triangle order follows the enum order 0 to 7. The
    // centre and a point just inside the top edge at 30 hit no triangle.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g.triangleAt(centroid(g.triangle(i))), static_cast<TNCTGradientType>(i)) << i;
    EXPECT_EQ(g.triangleAt(QPointF(50, 30)), std::nullopt);
    EXPECT_EQ(g.triangleAt(QPointF(30, 3)), std::nullopt);
}

TEST(GradientSelectorGeometry, HandlesAndTheirOverlap)
{
    const GradientSelectorGeometry g(100, 60);
    const QRect start = g.startHandle(TNCTGradientType::fromTop).boundingRect();
    const QRect end = g.endHandle(TNCTGradientType::fromTop).boundingRect();
    // For fromTop the handles are 20 pixels tall: the start runs from 12 to 32 and the end from 28
    // to 48. They share rows 28 to 32, so point 50,30 is over both.
    EXPECT_EQ(start.top(), 12);
    EXPECT_EQ(start.bottom(), 32);
    EXPECT_EQ(end.top(), 28);
    EXPECT_EQ(end.bottom(), 48);
    EXPECT_TRUE(g.overHandle(g.startHandle(TNCTGradientType::fromTop), QPointF(50, 30)));
    EXPECT_TRUE(g.overHandle(g.endHandle(TNCTGradientType::fromTop), QPointF(50, 30)));
    // Opposite places for every type.
    for (int i = 0; i < 8; ++i) {
        const auto type = static_cast<TNCTGradientType>(i);
        const QPoint a = g.startHandle(type).boundingRect().center();
        const QPoint b = g.endHandle(type).boundingRect().center();
        const QPoint mid = QPoint(50, 30);
        // a + b - 2 * mid is zero when the two handle centres mirror each other about the middle.
        // The test allows 2 pixels for rounding.
        EXPECT_LE((a + b - 2 * mid).manhattanLength(), 2) << i;
    }
}

TEST(GradientSelectorGeometry, HoverAreaStopsShortOfTheRightAndBottom)
{
    const GradientSelectorGeometry g(200, 100);
    EXPECT_TRUE(g.overGradient(QPointF(15, 15)));
    EXPECT_TRUE(g.overGradient(QPointF(170, 70)));
    // Point 185,50 lies right of 170 but still counts, because the area's sides curve outward
    // between the corners.
    EXPECT_TRUE(g.overGradient(QPointF(185, 50))) << "the curved sides bulge out between the corners";
    EXPECT_FALSE(g.overGradient(QPointF(195, 15)));
    EXPECT_FALSE(g.overGradient(QPointF(100, 85)));
    EXPECT_FALSE(g.overGradient(QPointF(5, 50)));
    // The far corner of the bottom-right handle reaches beyond it.
    const QRect corner = g.startHandle(TNCTGradientType::fromDownRight).boundingRect();
    // A point inside the handle's bounding box near its far corner still lies outside the hover
    // area.
    EXPECT_FALSE(g.overGradient(QPointF(corner.right() - 1, corner.bottom() - 1)));
}

}  // namespace
