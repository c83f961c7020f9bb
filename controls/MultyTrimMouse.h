#pragma once

#include "controls/MultyTrimModel.h"

#include <functional>

namespace qorvel::controls {

// The trim bar's mouse editing without a widget: what lies under a point, and what a press,
// a drag and a release on each part do, with the events in their order. The widget passes
// its mouse events in and applies the cursors and focus requests that come back.
class MultyTrimMouse {
public:
    // Hit codes: positive in the upper scale, negative in the lower (zoom) scale.
    enum Hit {
        None = 0,
        Thumb = 1,
        BeginEdge = 2,
        EndEdge = 3,
        FadeInEnd = 4,
        FadeOutStart = 5,
        ZoomStart = 6,
        ZoomEnd = 7,
        ZoomHandle = 8,
        Marker = 9,
        FixedMarker = 10
    };
    struct HitResult {
        int code = None;
        int index = -1;  // the selection or marker, for codes 2 to 5, 9 and 10
        bool operator==(const HitResult&) const = default;
    };

    explicit MultyTrimMouse(MultyTrimModel& model) : model_(model) {}

    std::function<void(TrimCursor)> onCursor;
    std::function<void()> onFocusRequest;

    HitResult hitTest(int x, int y) const;
    void mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);
    // One step of Value per wheel message, by the sign of the delta.
    void wheel(int delta, bool focused);
    void mouseLeave();

    int dragState() const { return dragState_; }
    int dragIndex() const { return dragIndex_; }
    TrimCursor cursor() const { return cursor_; }

    static constexpr int kOuterGrab = 10;
    static constexpr int kInnerGrab = 1;

private:
    void setCursor(TrimCursor cursor);
    void dragTo(int x);
    void dragSelectionBound(int code, int v);
    void hover(int x, int y);
    int jumpTarget(int c, int x, int y) const;

    MultyTrimModel& model_;
    int dragState_ = 0;
    int dragIndex_ = 0;
    int grabOffset_ = 0;
    bool moved_ = false;
    int valueAtMouseDown_ = 0;
    TrimCursor cursor_ = TrimCursor::Default;
};

}  // namespace qorvel::controls
