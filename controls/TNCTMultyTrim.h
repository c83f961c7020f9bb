#pragma once

#include "controls/MultyTrimModel.h"
#include "controls/MultyTrimMouse.h"
#include "controls/MultyTrimPainter.h"
#include "controls/SkinnedControl.h"

#include <QImage>

namespace qorvel::controls {

// The trim bar: a scale from MinValue to MaxValue with a thumb at Value, selections and
// markers over it, and optionally a second scale for a zoomed view range. It paints from the
// skin descriptor named by skinDataName ("ZEZMultyTrim"), else in its built-in look, and the
// user drags the thumb, the selection edges and fades, the markers and the view range.
//
// Its state, events and editing rules live in model() (events: model().events); the widget
// adds painting, the mouse, the wheel and focus.
class TNCTMultyTrim : public SkinnedControl {
public:
    explicit TNCTMultyTrim(QWidget* parent = nullptr);
    ~TNCTMultyTrim() override;

    MultyTrimModel& model() { return model_; }
    const MultyTrimModel& model() const { return model_; }
    MultyTrimEvents& events() { return model_.events; }
    const MultyTrimMouse& mouse() const { return mouse_; }

    int value() const { return model_.value(); }
    void setValue(int v) { model_.setValue(v); }
    int minValue() const { return model_.minValue(); }
    void setMinValue(int v) { model_.setMinValue(v); }
    int maxValue() const { return model_.maxValue(); }
    void setMaxValue(int v) { model_.setMaxValue(v); }
    TNCTMTSelections& selections() { return model_.selections(); }
    TNCTMTMarkers& markers() { return model_.markers(); }
    TNCTMTSelection* insertSelection(int begin, int end) { return model_.insertSelection(begin, end); }

    // With it the bar takes the focus on a press, steps Value with the wheel, and is a tab stop.
    void setCanFocused(bool flag);
    bool alphaBlend = false;
    int alphaBlendValue = 200;
    // Offered every part before it is drawn.
    MultyTrimPainter::CustomDraw onCustomDraw;

    QSize sizeHint() const override;

protected:
    void changeSkinData() override;
    bool hasSkinImage() const override { return model_.skinBound(); }
    void createControlDefaultImage(QImage& image) override;
    void createControlSkinImage(QImage& image) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawControl(QImage& image);
    void applyCursor(TrimCursor cursor);

    MultyTrimModel model_;
    MultyTrimMouse mouse_{model_};
    QImage keyedPicture_;
    QImage background_;
};

}  // namespace qorvel::controls
