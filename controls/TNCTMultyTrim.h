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
    // Declared first: the event and flag references below bind into it.
    MultyTrimModel model_;
    MultyTrimMouse mouse_{model_};

public:
    explicit TNCTMultyTrim(QWidget* parent = nullptr);
    ~TNCTMultyTrim() override;

    MultyTrimModel& model() { return model_; }
    const MultyTrimModel& model() const { return model_; }
    const MultyTrimMouse& mouse() const { return mouse_; }

    int Value() const { return model_.value(); }
    void SetValue(int v) { model_.setValue(v); }
    int MinValue() const { return model_.minValue(); }
    void SetMinValue(int v) { model_.setMinValue(v); }
    int MaxValue() const { return model_.maxValue(); }
    void SetMaxValue(int v) { model_.setMaxValue(v); }
    TNCTMTSelections& Selections() { return model_.selections(); }
    TNCTMTMarkers& Markers() { return model_.markers(); }
    TNCTMTSelection* InsertSelection(int begin, int end) { return model_.insertSelection(begin, end); }

    // The events and behaviour flags under the names the forms bind; they live in the model.
    MultyTrimEvents& Events = model_.events;
    std::function<void()>& OnChange = model_.events.OnChange;
    std::function<void()>& OnLastChange = model_.events.OnLastChange;
    std::function<void()>& OnEndChangingValue = model_.events.OnEndChangingValue;
    std::function<void()>& OnStartDragButton = model_.events.OnStartDragButton;
    decltype(MultyTrimEvents::OnChangingSelection)& OnChangingSelection = model_.events.OnChangingSelection;
    std::function<void(int)>& OnChangeSelection = model_.events.OnChangeSelection;
    std::function<void(int, int)>& OnMouseDown = model_.events.OnMouseDown;
    std::function<void(int, int)>& OnMouseMove = model_.events.OnMouseMove;
    std::function<void(int, int)>& OnMouseUp = model_.events.OnMouseUp;
    bool& JumpWhenClick = model_.jumpWhenClick;
    bool& MouseSupport = model_.mouseSupport;
    bool& MoveZoomAreaByMouse = model_.moveZoomAreaByMouse;
    bool& MoveMarkerByMouse = model_.moveMarkerByMouse;
    // Free for the owner's use, as on any component of the form.
    int Tag = 0;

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

    QImage keyedPicture_;
    QImage background_;
};

}  // namespace qorvel::controls
