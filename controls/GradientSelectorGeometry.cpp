/*
 * Computes every shape of the gradient selector from the control's width and height: the
 * gradient's end points, the eight direction triangles in the kMargin border, the start and end
 * colour handles and the inner rectangle. A direction value picks the gradient points, the
 * triangle index and the handle places, so one enum drives all three. Hit tests run each shape
 * through curvePath, a cardinal spline closed by a straight line, and ask the resulting path
 * whether it contains the point.
 */
#include "controls/GradientSelectorGeometry.h"

#include <algorithm>

namespace qorvel::controls {

std::pair<QPoint, QPoint> GradientSelectorGeometry::gradientPoints(TNCTGradientType type) const
{
    const int w = w_;
    const int h = h_;
    switch (type) {
        // Each direction runs corner to opposite corner or mid-edge to opposite mid-edge; fromTop
        // and any other value run top centre to bottom centre.
        case TNCTGradientType::fromTopRight: return {{w, 0}, {0, h}};
        case TNCTGradientType::fromRight: return {{w, h / 2}, {0, h / 2}};
        case TNCTGradientType::fromDownRight: return {{w, h}, {0, 0}};
        case TNCTGradientType::fromDown: return {{w / 2, h}, {w / 2, 0}};
        case TNCTGradientType::fromDownLeft: return {{0, h}, {w, 0}};
        case TNCTGradientType::fromLeft: return {{0, h / 2}, {w, h / 2}};
        case TNCTGradientType::fromTopLeft: return {{0, 0}, {w, h}};
        default: return {{w / 2, 0}, {w / 2, h}};
    }
}

std::array<QPoint, 3> GradientSelectorGeometry::triangle(int index) const
{
    const int w = w_;
    const int h = h_;
    const int s = kMargin;
    switch (index) {
        // Index 0 and anything outside 1 to 7 give the top-centre triangle, so the indices match
        // the TNCTGradientType values. Example: w 100, h 80, index 2 gives (91, 40), (100, 35),
        // (100, 45), apex pointing inward.
        case 1: return {QPoint(w - s + 1, s), QPoint(w - s + 1, 0), QPoint(w + 1, s)};
        case 2: return {QPoint(w - s + 1, h / 2), QPoint(w, h / 2 - s / 2), QPoint(w, h / 2 + s / 2)};
        case 3: return {QPoint(w - s + 1, h - s + 1), QPoint(w, h - s + 1), QPoint(w - s, h)};
        case 4: return {QPoint(w / 2, h - s), QPoint(w / 2 - s / 2, h), QPoint(w / 2 + s / 2, h)};
        case 5: return {QPoint(s, h - s + 1), QPoint(s, h), QPoint(0, h - s)};
        case 6: return {QPoint(s, h / 2), QPoint(0, h / 2 + s / 2), QPoint(0, h / 2 - s / 2)};
        case 7: return {QPoint(s, s), QPoint(0, s), QPoint(s, 0)};
        default: return {QPoint(w / 2, s), QPoint(w / 2 - s / 2, 0), QPoint(w / 2 + s / 2, 0)};
    }
}

QPolygon GradientSelectorGeometry::handle(Place place) const
{
    const int w = w_;
    const int h = h_;
    const int s = kMargin;
    const int t = kHandleSize;
    QPoint topLeft;
    switch (place) {
        // Handles sit kMargin + 2 = 12 pixels inside the edges and are kHandleSize 20 square.
        // Example: w 100, h 80: Top starts at (40, 12), BottomRight at (68, 48).
        case Place::Top: topLeft = {w / 2 - t / 2, s + 2}; break;
        case Place::Bottom: topLeft = {w / 2 - t / 2, h - s - t - 2}; break;
        case Place::Left: topLeft = {s + 2, h / 2 - t / 2}; break;
        case Place::Right: topLeft = {w - s - t - 2, h / 2 - t / 2}; break;
        case Place::TopLeft: topLeft = {s + 2, s + 2}; break;
        case Place::TopRight: topLeft = {w - s - t - 2, s + 2}; break;
        case Place::BottomLeft: topLeft = {s + 2, h - s - t - 2}; break;
        case Place::BottomRight: topLeft = {w - s - t - 2, h - s - t - 2}; break;
    }
    const QPoint tl = topLeft;
    const QPoint tr = tl + QPoint(t, 0);
    const QPoint br = tl + QPoint(t, t);
    const QPoint bl = tl + QPoint(0, t);
    // Clockwise, starting at the corner nearest the handle's own side.
    switch (place) {
        case Place::TopRight:
        case Place::Right: return QPolygon({tr, br, bl, tl});
        case Place::BottomRight: return QPolygon({br, bl, tl, tr});
        case Place::Bottom:
        case Place::BottomLeft:
        case Place::Left: return QPolygon({bl, tl, tr, br});
        default: return QPolygon({tl, tr, br, bl});
    }
}

QPolygon GradientSelectorGeometry::startHandle(TNCTGradientType type) const
{
    switch (type) {
        case TNCTGradientType::fromTopRight: return handle(Place::TopRight);
        case TNCTGradientType::fromRight: return handle(Place::Right);
        case TNCTGradientType::fromDownRight: return handle(Place::BottomRight);
        case TNCTGradientType::fromDown: return handle(Place::Bottom);
        case TNCTGradientType::fromDownLeft: return handle(Place::BottomLeft);
        case TNCTGradientType::fromLeft: return handle(Place::Left);
        case TNCTGradientType::fromTopLeft: return handle(Place::TopLeft);
        default: return handle(Place::Top);
    }
}

QPolygon GradientSelectorGeometry::endHandle(TNCTGradientType type) const
{
    switch (type) {
        case TNCTGradientType::fromTopRight: return handle(Place::BottomLeft);
        case TNCTGradientType::fromRight: return handle(Place::Left);
        case TNCTGradientType::fromDownRight: return handle(Place::TopLeft);
        case TNCTGradientType::fromDown: return handle(Place::Top);
        case TNCTGradientType::fromDownLeft: return handle(Place::TopRight);
        case TNCTGradientType::fromLeft: return handle(Place::Right);
        case TNCTGradientType::fromTopLeft: return handle(Place::BottomRight);
        default: return handle(Place::Bottom);
    }
}

QRect GradientSelectorGeometry::gradientRect() const
{
    // Example: 100 x 80 gives a rectangle at (10, 10), 80 x 60.
    return QRect(kMargin, kMargin, w_ - 2 * kMargin, h_ - 2 * kMargin);
}

QPainterPath GradientSelectorGeometry::curvePath(const QPolygon& points)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const int n = static_cast<int>(points.size());
    if (n == 0) return path;
    // Bezier control points of a cardinal spline: each point's tangent follows its neighbours.
    constexpr double kTension = 0.5 * 0.3;
    // Clamped indices make each end point its own missing neighbour. Example: for two points A and
    // B, c1 and c2 fall on the segment AB, so that piece is straight.
    auto at = [&](int i) { return QPointF(points[std::clamp(i, 0, n - 1)]); };
    path.moveTo(at(0));
    // n points give n - 1 cubic pieces; one point gives only a move and a close.
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF c1 = at(i) + kTension * (at(i + 1) - at(i - 1));
        const QPointF c2 = at(i + 1) - kTension * (at(i + 2) - at(i));
        path.cubicTo(c1, c2, at(i + 1));
    }
    path.closeSubpath();
    return path;
}

std::optional<TNCTGradientType> GradientSelectorGeometry::triangleAt(QPointF point) const
{
    // The first of indices 0 to 7 whose curved triangle holds the point wins, and the cast relies
    // on the indices equalling the enum values.
    for (int i = 0; i < 8; ++i) {
        const auto corners = triangle(i);
        if (curvePath(QPolygon({corners[0], corners[1], corners[2]})).contains(point))
            return static_cast<TNCTGradientType>(i);
    }
    return std::nullopt;
}

bool GradientSelectorGeometry::overGradient(QPointF point) const
{
    const int s = kMargin;
    // The hover area reaches 2S, not S, short of the right and bottom edges.
    return curvePath(
               QPolygon({QPoint(s, s), QPoint(w_ - 2 * s, s), QPoint(w_ - 2 * s, h_ - 2 * s), QPoint(s, h_ - 2 * s)}))
        .contains(point);
}

bool GradientSelectorGeometry::overHandle(const QPolygon& handle, QPointF point) const
{
    // The handle's corner order feeds curvePath, so it shapes this hit area.
    return curvePath(handle).contains(point);
}

}  // namespace qorvel::controls
