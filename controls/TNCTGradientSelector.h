#pragma once

#include "controls/GradientSelectorGeometry.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace qorvel::controls {

// A gradient picker: a rectangle filled from StartColor to EndColor with a direction triangle
// on each side and corner; a click on a triangle starts the gradient there, and while the
// pointer is over the gradient two handles show its colours, a click on one picking it anew.
class TNCTGradientSelector : public QWidget {
public:
    explicit TNCTGradientSelector(QWidget* parent = nullptr);

    TNCTGradientType gradientType() const { return type_; }
    // Takes effect with the next paint.
    void setGradientType(TNCTGradientType type) { type_ = type; }
    QColor startColor() const { return startColor_; }
    void setStartColor(const QColor& color);
    QColor endColor() const { return endColor_; }
    void setEndColor(const QColor& color);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    bool handlesShown() const { return hover_; }

    // Asks for a colour, starting from `initial`; nullopt when cancelled. A colour dialog
    // unless replaced (the tests answer for the user).
    std::function<std::optional<QColor>(const QColor& initial)> colorPicker;

    QSize sizeHint() const override { return {100, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<QColor> pickColor();

    TNCTGradientType type_ = TNCTGradientType::fromTop;
    QColor startColor_{255, 255, 255};
    QColor endColor_{166, 202, 240};
    QColor borderColor_;
    bool hover_ = false;
    QColor dialogColor_{Qt::black};  // the dialog opens with the colour it gave last
};

}  // namespace qorvel::controls
