/*
 * A gradient picker widget. It paints the gradient rectangle given by GradientSelectorGeometry,
 * eight direction triangles with the current type highlighted and, while the mouse is over the
 * gradient, a handle for each colour. The geometry is rebuilt from the widget size on every event.
 * A left press on a triangle sets the type; a press on a handle opens the colorPicker callback if
 * set, else QColorDialog.
 */
#include "controls/TNCTGradientSelector.h"

#include <QColorDialog>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace qorvel::controls {

namespace {

// Fill of the triangle for the current type.
const QColor kMark(254, 154, 23);

// Inverting each channel keeps the handle outline visible against its fill. Example: (255,0,0)
// gives (0,255,255).
QColor complement(const QColor& color) { return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue()); }

}  // namespace

TNCTGradientSelector::TNCTGradientSelector(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    borderColor_ = palette().color(QPalette::Dark);
}

void TNCTGradientSelector::setStartColor(const QColor& color)
{
    startColor_ = color;
    update();
}

void TNCTGradientSelector::setEndColor(const QColor& color)
{
    endColor_ = color;
    update();
}

void TNCTGradientSelector::setBorderColor(const QColor& color)
{
    borderColor_ = color;
    update();
}

void TNCTGradientSelector::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0) return;
    const GradientSelectorGeometry geometry(width(), height());
    // Pixels left undrawn stay transparent, so the parent shows through the margin.
    QImage buffer(size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    {
        QPainter p(&buffer);
        const auto [from, to] = geometry.gradientPoints(type_);
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, startColor_);
        gradient.setColorAt(1, endColor_);
        // Past the from and to points the gradient repeats instead of padding.
        gradient.setSpread(QGradient::RepeatSpread);
        const QRect rect = geometry.gradientRect();
        p.fillRect(rect, gradient);
        p.setPen(QPen(borderColor_, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect);

        p.setPen(Qt::NoPen);
        // Triangle i is compared with the type's integer value, so index i stands for that enum
        // value.
        for (int i = 0; i < 8; ++i) {
            const auto corners = geometry.triangle(i);
            p.setBrush(i == static_cast<int>(type_) ? kMark : QColor(255, 255, 255));
            p.drawPolygon(QPolygon({corners[0], corners[1], corners[2]}));
        }
        if (hover_) {
            const std::pair<QPolygon, QColor> handles[] = {{geometry.startHandle(type_), startColor_},
                                                           {geometry.endHandle(type_), endColor_}};
            for (const auto& [polygon, color] : handles) {
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawPolygon(polygon);
                p.setPen(QPen(complement(color), 1));
                p.setBrush(Qt::NoBrush);
                // Shrinking by one pixel keeps the 1-pixel outline inside the polygon's bounding
                // box.
                p.drawRect(polygon.boundingRect().adjusted(0, 0, -1, -1));
            }
        }
    }
    QPainter(this).drawImage(0, 0, buffer);
}

void TNCTGradientSelector::mouseMoveEvent(QMouseEvent* event)
{
    const GradientSelectorGeometry geometry(width(), height());
    const QPointF at = event->position();
    // Hover is recomputed and repainted on every move, which mouse tracking delivers without a
    // button pressed.
    hover_ = geometry.overGradient(at);
    setCursor(geometry.triangleAt(at) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void TNCTGradientSelector::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const GradientSelectorGeometry geometry(width(), height());
    const QPointF at = event->position();
    // A triangle hit takes precedence over the handles.
    if (const auto type = geometry.triangleAt(at)) {
        type_ = *type;
        update();
        return;
    }
    // Handles respond only while shown, that is while hovered.
    if (!hover_) return;
    if (geometry.overHandle(geometry.startHandle(type_), at)) {
        // A cancelled pick leaves the colour unchanged.
        if (const auto color = pickColor()) startColor_ = *color;
        update();
    } else if (geometry.overHandle(geometry.endHandle(type_), at)) {
        if (const auto color = pickColor()) endColor_ = *color;
        update();
    }
}

std::optional<QColor> TNCTGradientSelector::pickColor()
{
    std::optional<QColor> color;
    if (colorPicker) {
        color = colorPicker(dialogColor_);
    } else {
        const QColor chosen = QColorDialog::getColor(dialogColor_, this);
        if (chosen.isValid()) color = chosen;
    }
    // The last chosen colour becomes the starting colour of the next picker.
    if (color) dialogColor_ = *color;
    return color;
}

void TNCTGradientSelector::leaveEvent(QEvent* event)
{
    // Leaving the widget hides the handles.
    hover_ = false;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace qorvel::controls
