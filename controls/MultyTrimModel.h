#pragma once

#include "controls/MultyTrimTypes.h"
#include "controls/TNCTMTMarkers.h"
#include "controls/TNCTMTSelections.h"
#include "platform/skin/SkinValues.h"

#include <functional>
#include <utility>

class TNCTMultyTrimSkinData;

namespace qorvel::controls {

using skin::Rect;

// Everything the trim bar knows without being a widget: its properties, the selections and
// markers, the value <-> pixel mapping of its scales and the layout of its rectangles. The
// widget feeds it the size and the bound skin descriptor and repaints when it asks.
class MultyTrimModel {
public:
    MultyTrimModel();
    MultyTrimModel(const MultyTrimModel&) = delete;
    MultyTrimModel& operator=(const MultyTrimModel&) = delete;

    MultyTrimEvents events;
    // Asked whenever the control must be drawn again.
    std::function<void()> onInvalidate;
    // Asked when the skin wants another height (the zoom mode's two scales); the model has
    // already taken the new height and lays out again after the call.
    std::function<void(int height)> onHeightRequest;

    TNCTMTSelections& selections() { return selections_; }
    const TNCTMTSelections& selections() const { return selections_; }
    TNCTMTMarkers& markers() { return markers_; }
    const TNCTMTMarkers& markers() const { return markers_; }

    // Size of the control; the widget calls updateLayout() after changing it.
    void setSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // The bound skin descriptor, or null for the built-in look; `skinLoaded` tells whether the
    // skin data holds a loaded skin (only then does the thumb take its size from the skin).
    // The descriptor must outlive its binding.
    void setSkin(const TNCTMultyTrimSkinData* descriptor, bool skinLoaded);
    const TNCTMultyTrimSkinData* skin() const { return skin_; }
    bool skinBound() const { return skin_ != nullptr; }
    bool skinLoaded() const { return skinLoaded_; }
    // The height the control takes with the bound descriptor in zoom mode, else `height`.
    int calcHeight(int height) const;
    // Applies calcHeight to the current height, asking the host when it changes.
    void fitHeight();

    // Properties.
    unsigned sizeSelectBar() const { return sizeSelectBar_; }
    void setSizeSelectBar(unsigned size);
    bool useFade() const { return useFade_; }
    void setUseFade(bool flag);
    bool showThumb() const { return showThumb_; }
    void setShowThumb(bool flag);
    bool showBoundaryThumb() const { return showBoundaryThumb_; }
    void setShowBoundaryThumb(bool flag);
    bool showZoom() const { return showZoom_; }
    void setShowZoom(bool flag);
    TNCTMTThumbType thumbType() const { return thumbType_; }
    void setThumbType(TNCTMTThumbType type);

    bool moveThumbIfMoveSelection = false;
    bool moveThumbIfMoveMarker = false;
    bool jumpWhenClick = true;
    bool mouseSupport = true;
    bool moveZoomAreaByMouse = true;
    bool moveMarkerByMouse = true;
    // With it the control takes the focus on a press and steps Value with the wheel.
    bool canFocused = false;

    int minValue() const { return minValue_; }
    void setMinValue(int v);
    int maxValue() const { return maxValue_; }
    void setMaxValue(int v);
    int startView() const { return startView_; }
    void setStartView(int v);
    int endView() const { return endView_; }
    void setEndView(int v);
    void setViewRange(int start, int end);
    int value() const { return value_; }
    void setValue(int v);

    // Selections and markers.
    // Removes the selections the range overlaps and inserts one without fades, in order.
    // A range given end first is taken the right way round.
    TNCTMTSelection* insertSelection(int begin, int end);
    void removeOverlappingSelections(int begin, int end);
    int findSelectionInsertIndex(int end) const;
    int selectedMarker() const { return selectedMarker_; }
    void selectMarker(int index);

    // Mapping. `upper` picks the scale; absolute = false maps a distance instead of a position.
    int valueToPixel(int v, bool upper, bool absolute, bool clamp = false) const;
    int pixelToValue(int x, int y, bool absolute) const;
    int thumbWidth() const;
    // The value range of the upper or the lower scale.
    std::pair<int, int> scaleRange(bool upper) const;

    // Layout.
    void updateLayout();
    const Rect& scaleRect() const { return scaleRect_; }
    const Rect& zoomScaleRect() const { return zoomScaleRect_; }
    const Rect& trackRect() const { return trackRect_; }
    const Rect& zoomArea() const { return zoomArea_; }
    int thumbTop() const { return thumbTop_; }
    int thumbBottom() const { return thumbBottom_; }
    int markerTop() const { return markerTop_; }
    int markerBottom() const { return markerBottom_; }
    // The zoom handle drag moves the area and takes the view range from it as it stands.
    void moveZoomArea(int left, int right);

    // State shared with the mouse editing and the drawing.
    int hoverValue() const { return hoverValue_; }
    void setHoverValue(int v) { hoverValue_ = v; }
    bool thumbDragging() const { return thumbDragging_; }
    void setThumbDragging(bool flag) { thumbDragging_ = flag; }

    void invalidate() const;

private:
    TNCTMTSelections selections_;
    TNCTMTMarkers markers_;
    const TNCTMultyTrimSkinData* skin_ = nullptr;
    bool skinLoaded_ = false;

    int width_ = 0;
    int height_ = 0;
    unsigned sizeSelectBar_ = 10;
    bool useFade_ = false;
    bool showThumb_ = true;
    bool showBoundaryThumb_ = false;
    bool showZoom_ = false;
    TNCTMTThumbType thumbType_ = TNCTMTThumbType::ttCenter;
    int minValue_ = 0;
    int maxValue_ = 9000;
    int startView_ = 0;
    int endView_ = 9000;
    int value_ = 0;

    int selectedMarker_ = 0;
    int hoverValue_ = -1;
    bool thumbDragging_ = false;

    Rect scaleRect_;
    Rect zoomScaleRect_;
    Rect trackRect_;
    Rect zoomArea_;
    int thumbTop_ = 0;
    int thumbBottom_ = 0;
    int markerTop_ = 0;
    int markerBottom_ = 0;
};

// A real taken to the nearest integer, exact halves toward zero.
int nearHalfToZero(double r);

}  // namespace qorvel::controls
