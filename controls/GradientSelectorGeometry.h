#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QPolygon>

#include <array>
#include <optional>
#include <utility>

namespace qorvel::controls {

// The side or corner where the gradient's start colour lies.
enum class TNCTGradientType {
    fromTop = 0,
    fromTopRight = 1,
    fromRight = 2,
    fromDownRight = 3,
    fromDown = 4,
    fromDownLeft = 5,
    fromLeft = 6,
    fromTopLeft = 7,
};

// The shapes of the gradient selector for a control of W x H: the gradient line, the eight
// direction triangles in the margin, the two colour handles, and their hit areas.
class GradientSelectorGeometry {
public:
    static constexpr int kMargin = 10;
    static constexpr int kHandleSize = 20;

    GradientSelectorGeometry(int width, int height) : w_(width), h_(height) {}

    // Where the gradient starts (start colour) and ends.
    std::pair<QPoint, QPoint> gradientPoints(TNCTGradientType type) const;
    std::array<QPoint, 3> triangle(int index) const;
    // The start and end handles' corners, clockwise, from the corner the hit path starts at.
    QPolygon startHandle(TNCTGradientType type) const;
    QPolygon endHandle(TNCTGradientType type) const;
    QRect gradientRect() const;

    // The direction triangle under the point, in index order.
    std::optional<TNCTGradientType> triangleAt(QPointF point) const;
    bool overGradient(QPointF point) const;
    bool overHandle(const QPolygon& handle, QPointF point) const;

    // A closed path through the points as an open cardinal curve (tension 0.5), closed with a
    // straight line, filled odd-even: the hit area of a shape, a little rounder than the shape.
    static QPainterPath curvePath(const QPolygon& points);

private:
    enum class Place { Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };
    QPolygon handle(Place place) const;

    int w_;
    int h_;
};

}  // namespace qorvel::controls
