/*
 * Paints the skin's widget pieces with a QPainter in the program's colours. shadeOf turns a widget
 * state into a gradient pair and an edge colour. bevel uses it whole, radio uses it for its edge,
 * and field and checkBox build on the base and accent colours instead. Every function sets the
 * painter's pen and brush and leaves them changed, so a caller that needs its own must set them
 * again. Strokes are mostly one pixel wide, drawn on a rectangle pulled in by half a pixel so they
 * fall on whole pixels inside r.
 */
#include "tools/skingen/SkinArtist.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace {

// The gradient's top and bottom colours and the border colour.
struct Shade {
    QColor top, bottom, edge;
};

// Normal leaves the switch and takes the final return, as would any value not listed.
Shade shadeOf(SkinArtist::State state)
{
    switch (state) {
        case SkinArtist::State::Hover:
            return {QColor(0xFF, 0xFF, 0xFF), QColor(0xE2, 0xEC, 0xF8), QColor(0x5E, 0x8F, 0xCB)};
        case SkinArtist::State::Pressed:
            return {QColor(0xC6, 0xD4, 0xE5), QColor(0xDC, 0xE5, 0xF0), QColor(0x4A, 0x74, 0xA8)};
        case SkinArtist::State::Disabled:
            return {QColor(0xF1, 0xF3, 0xF5), QColor(0xEA, 0xED, 0xF0), QColor(0xC3, 0xC9, 0xD2)};
        case SkinArtist::State::Focused:
            return {QColor(0xFB, 0xFC, 0xFE), QColor(0xDD, 0xE4, 0xEE), SkinArtist::accent()};
        case SkinArtist::State::Normal: break;
    }
    return {QColor(0xFB, 0xFC, 0xFE), QColor(0xDA, 0xE1, 0xEA), SkinArtist::border()};
}

}  // namespace

void SkinArtist::bevel(QPainter& p, QRectF r, State state, qreal radius)
{
    const Shade s = shadeOf(state);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, s.top);
    fill.setColorAt(1, s.bottom);
    p.setPen(QPen(s.edge, 1));
    p.setBrush(fill);
    // Pulling in by half a pixel centres the one-pixel border on the outer pixel row. For r from 0
    // to 20, the stroke runs at 0.5 and 19.5, covering pixels 0 and 19.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (state == State::Focused) {
        p.setPen(QPen(accentLight(), 1));
        p.setBrush(Qt::NoBrush);
        // The focus ring sits one pixel inside the border, with its radius one smaller so its
        // corners follow the outer curve.
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    }
}

void SkinArtist::field(QPainter& p, QRectF r, State state)
{
    QColor edge = border();
    QColor fill = base();
    // Hover and Focused share the accent edge, and Pressed draws like Normal.
    if (state == State::Focused || state == State::Hover) edge = accent();
    if (state == State::Disabled) {
        edge = QColor(0xC3, 0xC9, 0xD2);
        fill = QColor(0xF3, 0xF4, 0xF6);
    }
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    if (state != State::Disabled) {
        // A black line at about 9% opacity (24 of 255) gives the sunken look. It sits one pixel
        // below the top border and stops 2 px short of each side. Disabled fields are drawn flat.
        p.setPen(QPen(QColor(0, 0, 0, 24), 1));
        p.drawLine(QPointF(r.left() + 2, r.top() + 1.5), QPointF(r.right() - 2, r.top() + 1.5));
    }
}

void SkinArtist::panel(QPainter& p, QRectF r, QColor top, QColor bottom, QColor edge, qreal radius)
{
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    // An invalid colour, such as a default QColor, draws no border. The fill is then not pulled in
    // and covers all of r.
    p.setPen(edge.isValid() ? QPen(edge, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    const QRectF inner = edge.isValid() ? r.adjusted(0.5, 0.5, -0.5, -0.5) : r;
    if (radius > 0) p.drawRoundedRect(inner, radius, radius);
    else p.drawRect(inner);
}

void SkinArtist::arrow(QPainter& p, QRectF r, Arrow direction, QColor color)
{
    const QPointF c = r.center();
    // The chevron scales with the shorter side. For a 20x16 rect, w is 3.52, giving an arrow 2.8w
    // = 9.86 wide and 1.4w = 4.93 deep around the centre; Left and Right swap the two extents.
    const qreal w = std::min(r.width(), r.height()) * 0.22;
    QPainterPath path;
    switch (direction) {
        case Arrow::Up:
            path.moveTo(c.x() - w * 1.4, c.y() + w * 0.7);
            path.lineTo(c.x(), c.y() - w * 0.7);
            path.lineTo(c.x() + w * 1.4, c.y() + w * 0.7);
            break;
        case Arrow::Down:
            path.moveTo(c.x() - w * 1.4, c.y() - w * 0.7);
            path.lineTo(c.x(), c.y() + w * 0.7);
            path.lineTo(c.x() + w * 1.4, c.y() - w * 0.7);
            break;
        case Arrow::Left:
            path.moveTo(c.x() + w * 0.7, c.y() - w * 1.4);
            path.lineTo(c.x() - w * 0.7, c.y());
            path.lineTo(c.x() + w * 0.7, c.y() + w * 1.4);
            break;
        case Arrow::Right:
            path.moveTo(c.x() - w * 0.7, c.y() - w * 1.4);
            path.lineTo(c.x() + w * 0.7, c.y());
            path.lineTo(c.x() - w * 0.7, c.y() + w * 1.4);
            break;
    }
    // Drawn as an open stroke with round ends, not filled.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void SkinArtist::checkBox(QPainter& p, QRectF r, bool checked, State state)
{
    field(p, r, state == State::Hover ? State::Hover : state);
    if (!checked) return;
    QPainterPath tick;
    // The tick's points are fractions of r, so it scales. In a 16x16 box they fall at (3.84,
    // 8.32), (6.88, 11.52) and (12.48, 4.48) from the top left.
    tick.moveTo(r.left() + r.width() * 0.24, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.72);
    tick.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.28);
    p.setBrush(Qt::NoBrush);
    p.setPen(
        QPen(state == State::Disabled ? disabledText() : accent(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
}

void SkinArtist::radio(QPainter& p, QRectF r, bool checked, State state)
{
    // Only Hover and Disabled get their own shade; Pressed and Focused draw like Normal.
    const Shade s = shadeOf(state == State::Hover      ? State::Hover
                            : state == State::Disabled ? State::Disabled
                                                       : State::Normal);
    p.setPen(QPen(state == State::Hover ? accent() : s.edge, 1));
    p.setBrush(state == State::Disabled ? QColor(0xF3, 0xF4, 0xF6) : base());
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    if (!checked) return;
    p.setPen(Qt::NoPen);
    p.setBrush(state == State::Disabled ? disabledText() : accent());
    // The dot is inset by 30% of the width on every side, leaving 40%: a 14 px circle gets a 5.6
    // px dot.
    const qreal inset = r.width() * 0.3;
    p.drawEllipse(r.adjusted(inset, inset, -inset, -inset));
}

void SkinArtist::accentBar(QPainter& p, QRectF r, qreal radius, qreal strength)
{
    QColor top = accentLight(), bottom = accent();
    // strength, from 0 to 1, sets the alpha of both gradient stops. The border is taken from the
    // faded bottom colour darkened by 115, so it fades with them.
    top.setAlphaF(strength);
    bottom.setAlphaF(strength);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(115), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
