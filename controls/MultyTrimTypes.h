#pragma once

#include <functional>

namespace qorvel::controls {

enum class TNCTMTThumbType { ttTop = 0, ttCenter = 1 };

// Which bound of a selection a drag is changing.
enum class TQorvelTLSelChanging { scBegin = 1, scEnd = 2, scFadeIn = 3, scFadeOut = 4 };

// The parts the trim bar draws, as reported to its custom-draw callback.
enum class MTTypeDraw {
    tdScale = 0,
    tdLeftBoundary = 1,
    tdRightBoundary = 2,
    tdSelection = 3,
    tdFadeIn = 4,
    tdFadeOut = 5,
    tdMarker = 6,
    tdThumb = 7,
    tdZoomStart = 8,
    tdZoomEnd = 9,
    tdZoomHandle = 10,
    tdZoomFunnel = 11,
};

// Pointer shapes the trim bar asks for while hovering and dragging.
enum class TrimCursor { Default, HandPoint, Hand, ClosedHand, FadeIn, FadeOut, BeginEdge, EndEdge };

// The trim bar's events. Callbacks left empty are skipped.
struct MultyTrimEvents {
    std::function<void()> OnChange;            // Value changed
    std::function<void()> OnLastChange;        // thumb released, wheel step
    std::function<void()> OnEndChangingValue;  // released with Value changed since the press
    std::function<void()> OnStartDragButton;   // press on the thumb
    // A drag step of a selection bound with the proposed bounds; answer false to refuse it.
    std::function<bool(int index, TQorvelTLSelChanging type, int begin, int end, int fadeIn, int fadeOut)>
        OnChangingSelection;
    std::function<void(int index)> OnChangeSelection;  // released after pressing a selection bound
    std::function<void(int index)> OnInsertSelection;
    std::function<void(int index)> OnDeleteSelection;
    std::function<void(int index)> OnSelectMarker;
    // A marker drag step; answers the value the marker takes.
    std::function<int(int index, int newValue)> OnChangingMarker;
    std::function<void(int index)> OnChangeMarker;
    std::function<void()> OnChangeLinesCount;
    // The plain mouse events, after the trim bar's own handling (x, y in control pixels).
    std::function<void(int x, int y)> OnMouseDown;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(int x, int y)> OnMouseUp;
};

}  // namespace qorvel::controls
