/*
 * Turns pointer input into edits of a MultyTrimModel. hitTest names what lies under a point as a
 * code, negated on the lower zoom scale, along with a selection or marker index. mouseDown stores
 * that code in dragState_ with any grab offset. mouseMove then drags by it or hovers, setting the
 * cursor through onCursor. mouseUp clears it, fires the end-of-change events and, for a press that
 * never moved, jumps the value to the click. moved_, dragIndex_ and valueAtMouseDown_ carry state
 * from press to release, so the handlers rely on that order.
 */
#include "controls/MultyTrimMouse.h"

#include "app/descriptors/TNCTMultyTrimSkinData.h"

#include <algorithm>
#include <cstdlib>

namespace qorvel::controls {

namespace {

// Upper bound first, like SetValue, so an inverted range still gives one answer.
int clampInto(int v, int lo, int hi)
{
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return v;
}

// Left and top inclusive, right and bottom exclusive.
bool inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

void MultyTrimMouse::setCursor(TrimCursor cursor)
{
    cursor_ = cursor;
    if (onCursor) onCursor(cursor);
}

MultyTrimMouse::HitResult MultyTrimMouse::hitTest(int x, int y) const
{
    const MultyTrimModel& m = model_;
    // v is the value under the pointer. o and i are the kOuterGrab and kInnerGrab pixel widths
    // turned into value distances on that scale, so the grab windows keep their pixel size at any
    // zoom.
    const int v = m.pixelToValue(x, y, true);
    const int o = m.pixelToValue(kOuterGrab, y, false);
    const int i = m.pixelToValue(kInnerGrab, y, false);

    bool upper = true;
    int yy = y;
    // A point below both the scale strip and the markers is on the lower scale. yy shifts it into
    // the upper strip's rows, so the same thumb, track and marker bands serve both scales.
    if (y > m.scaleRect().bottom && y > m.markerBottom()) {
        upper = false;
        yy = y - m.zoomScaleRect().top + m.trackRect().top;
    }
    const int sign = upper ? 1 : -1;

    // Tests run in this order and the first hit wins: thumb, selection bounds, markers, zoom
    // edges, zoom handle.
    if (m.thumbTop() <= yy && yy <= m.thumbBottom() &&
        std::abs(m.valueToPixel(m.value(), upper, true) - x) <= m.thumbWidth() / 2)
        return {sign * Thumb, -1};

    if (m.trackRect().top <= yy && yy <= m.trackRect().bottom) {
        const TNCTMTSelections& list = m.selections();
        for (int n = 0; n < list.GetCount(); ++n) {
            const TNCTMTSelection* s = list.GetSelection(n);
            // Each bound grabs on the side of the selection body and barely outside it.
            if (m.useFade() && !s->FixedFades) {
                // Fades are tried before the edges of the same selection, and earlier selections
                // before later ones.
                if (v >= s->FadeIn() - i && v <= s->FadeIn() + o) return {sign * FadeInEnd, n};
                if (v >= s->FadeOut() - o && v <= s->FadeOut() + i) return {sign * FadeOutStart, n};
            }
            if (!s->FixedBegin && v >= s->Begin() - i && v <= s->Begin() + o) return {sign * BeginEdge, n};
            if (!s->FixedEnd && v >= s->End() - o && v <= s->End() + i) return {sign * EndEdge, n};
        }
    }

    if (m.markerTop() <= yy && yy <= m.markerBottom()) {
        const TNCTMTMarkers& list = m.markers();
        for (int n = 0; n < list.GetCount(); ++n) {
            const TNCTMTMarker* marker = list.GetMarker(n);
            const int d = marker->Value() - v;
            // A half-open window: a marker at 500 with o of 10 is hit for pointer values 490..509.
            if (-o < d && d <= o) return {sign * (marker->Fixed() ? FixedMarker : Marker), n};
        }
    }

    if (upper && m.showZoom() && m.skinBound()) {
        const TNCTMultyTrimSkinData& skin = *m.skin();
        const int centre = skin.YForChangeZoomArea;
        const int hl = skin.ZoomRectLeft.height();
        const int hr = skin.ZoomRectRight.height();
        const int ds = m.startView() - v;
        const int de = m.endView() - v;
        // The zoom edges are tested only on the upper scale with a bound skin, in bands centred on
        // YForChangeZoomArea. The start needs the pointer short of the end view, so where the two
        // meet, ZoomEnd is taken.
        if (-o < ds && ds <= o && v < m.endView() && yy >= centre - hl / 2 && yy <= centre + hl / 2)
            return {ZoomStart, -1};
        if (-o < de && de <= o && yy >= centre - hr / 2 && yy <= centre + hr / 2) return {ZoomEnd, -1};
    }

    if (m.showZoom() && m.mouseSupport && m.moveZoomAreaByMouse && inside(m.zoomArea(), x, y)) return {ZoomHandle, -1};
    return {};
}

void MultyTrimMouse::mouseDown(int x, int y)
{
    MultyTrimModel& m = model_;
    if (m.mouseSupport) {
        const HitResult hit = hitTest(x, y);
        const int c = std::abs(hit.code);
        // The signed code is kept, so the drag stays on the scale where it began.
        if (c >= BeginEdge && c <= FadeOutStart) {
            dragIndex_ = hit.index;
            dragState_ = hit.code;
        } else if (c == Marker) {
            m.selectMarker(hit.index);
            if (m.moveMarkerByMouse) {
                dragState_ = hit.code;
                setCursor(TrimCursor::ClosedHand);
            } else {
                setCursor(TrimCursor::HandPoint);
            }
        } else if (c == Thumb) {
            dragState_ = hit.code;
            // The pointer's distance from the thumb's centre, kept so the thumb does not jump
            // under the pointer when the drag starts.
            grabOffset_ = x - m.valueToPixel(m.value(), hit.code > 0, true);
            m.setThumbDragging(true);
            setCursor(TrimCursor::ClosedHand);
            if (m.events.OnStartDragButton) m.events.OnStartDragButton();
        } else if (c == ZoomHandle && m.moveZoomAreaByMouse) {
            dragState_ = ZoomHandle;
            grabOffset_ = x - m.zoomArea().left;
            setCursor(TrimCursor::ClosedHand);
        } else if (((hit.code == ZoomStart || hit.code == ZoomEnd) && m.moveZoomAreaByMouse) ||
                   hit.code == FixedMarker) {
            // A fixed marker is recorded but never dragged; mouseUp uses it to jump to that
            // marker.
            dragState_ = hit.code;
        }
        if (m.canFocused && onFocusRequest) onFocusRequest();
    }
    if (m.events.OnMouseDown) m.events.OnMouseDown(x, y);
    m.invalidate();
    // Taken after the press's own edits, for the comparison in mouseUp.
    valueAtMouseDown_ = m.value();
}

void MultyTrimMouse::mouseMove(int x, int y)
{
    MultyTrimModel& m = model_;
    // Reset to the no-hover value on each move; hover sets it again when a bound is under the
    // pointer.
    m.setHoverValue(m.minValue() - 1);
    // A fixed marker's state is not a drag, so the pointer keeps hovering.
    if (dragState_ != 0 && dragState_ != FixedMarker) dragTo(x);
    else if (m.mouseSupport) hover(x, y);
    m.invalidate();
    if (m.events.OnMouseMove) m.events.OnMouseMove(x, y);
}

void MultyTrimMouse::dragTo(int x)
{
    MultyTrimModel& m = model_;
    const bool upper = dragState_ > 0;
    // Row 1 or the last row makes pixelToValue read the scale the drag began on. Upper-scale drags
    // stay within the value range, and lower-scale drags within the view range.
    const int probeY = upper ? 1 : m.height() - 1;
    auto clampToScale = [&](int v) {
        return upper ? clampInto(v, m.minValue(), m.maxValue()) : clampInto(v, m.startView(), m.endView());
    };
    const int v = clampToScale(m.pixelToValue(x, probeY, true));

    switch (std::abs(dragState_)) {
        case Thumb:
            m.setValue(clampToScale(m.pixelToValue(x - grabOffset_, probeY, true)));
            m.invalidate();
            break;
        case BeginEdge:
        case EndEdge:
        case FadeInEnd:
        case FadeOutStart: dragSelectionBound(std::abs(dragState_), v); break;
        case Marker:
            if (m.moveMarkerByMouse) {
                int target = v;
                // The handler may replace the target before the marker moves.
                if (m.events.OnChangingMarker) target = m.events.OnChangingMarker(m.selectedMarker(), target);
                // A non-zero index tells mouseUp that a marker was dragged and its change event is
                // due.
                dragIndex_ = 1;
                if (TNCTMTMarker* marker = m.markers().GetMarker(m.selectedMarker())) marker->SetValue(target);
                if (m.moveThumbIfMoveMarker) m.setValue(target);
                moved_ = true;
            }
            break;
        case ZoomStart:
        case ZoomEnd:
            if (m.moveZoomAreaByMouse) {
                // Row 0 maps on the upper scale. setStartView and setEndView clamp the result and
                // keep the ends in order.
                const int view = m.pixelToValue(x, 0, true);
                if (dragState_ == ZoomStart) m.setStartView(view);
                else m.setEndView(view);
                moved_ = true;
            }
            break;
        case ZoomHandle:
            if (m.moveZoomAreaByMouse) {
                const int left = x - grabOffset_;
                const int width = m.zoomArea().width();
                // At the track's ends the area stops and the grab point slides under the pointer.
                if (left < m.trackRect().left || left + width > m.trackRect().right)
                    grabOffset_ = x - m.zoomArea().left;
                else m.moveZoomArea(left, left + width);
            }
            break;
        default: break;
    }
}

void MultyTrimMouse::dragSelectionBound(int code, int v)
{
    MultyTrimModel& m = model_;
    TNCTMTSelections& list = m.selections();
    TNCTMTSelection* s = list.GetSelection(dragIndex_);
    if (!s) return;  // a handler emptied the list during the drag
    const TNCTMTSelection* prev = list.GetSelection(dragIndex_ - 1);
    const TNCTMTSelection* next = list.GetSelection(dragIndex_ + 1);
    // A bound cannot pass its neighbours: the previous selection's end and the next selection's
    // begin, or the range limits at the ends of the list. With no handler, every change is
    // accepted.
    const int low = prev ? prev->End() : m.minValue();
    const int high = next ? next->Begin() : m.maxValue();
    auto ask = [&](TQorvelTLSelChanging type, int b, int e, int fi, int fo) {
        return !m.events.OnChangingSelection || m.events.OnChangingSelection(dragIndex_, type, b, e, fi, fo);
    };
    bool accept = true;

    switch (code) {
        case FadeInEnd:
            // Keeps the fade-in end between Begin and FadeOut and not below the lower limit: with
            // Begin 100 and FadeOut 400, a v of 50 gives 100.
            v = std::max(std::min(std::max(v, low), s->FadeOut()), s->Begin());
            if (v == s->FadeIn()) return;
            moved_ = true;
            // Below minValue the new value is not applied, and accept stays true.
            if (v >= m.minValue()) {
                accept = ask(TQorvelTLSelChanging::scFadeIn, s->Begin(), s->End(), v, s->FadeOut());
                if (accept) s->SetFadeIn(v);
            }
            break;
        case FadeOutStart:
            v = std::min(std::max(std::min(v, high), s->FadeIn()), s->End());
            if (v == s->FadeOut()) return;
            if (v >= m.minValue()) {
                moved_ = true;
                accept = ask(TQorvelTLSelChanging::scFadeOut, s->Begin(), s->End(), s->FadeIn(), v);
                if (accept) s->SetFadeOut(v);
            }
            break;
        case BeginEdge: {
            v = std::max(v, low);
            // Without fades, the begin stays at least one unit before the end.
            v = m.useFade() ? std::min(v, s->FadeOut()) : std::min(v, s->End() - 1);
            if (v == s->Begin()) return;
            moved_ = true;
            if (v >= m.minValue()) {
                // The fade-in keeps its length; the edge stops where it would pass the fade-out.
                const int fadeLength = s->FadeIn() - s->Begin();
                // The fade-in keeps its length. Begin 100, fade-in 150 and fade-out 400 dragged to
                // 380: 380 + 50 passes 400, so the begin stops at 350 and the fade-in at 400.
                if (s->FadeOut() < v + fadeLength) v = s->FadeOut() - fadeLength;
                accept = ask(TQorvelTLSelChanging::scBegin, v, s->End(), v + fadeLength, s->FadeOut());
                if (accept) {
                    s->SetFadeIn(v + fadeLength);
                    s->SetBegin(v);
                }
            }
            break;
        }
        case EndEdge: {
            v = std::min(v, high);
            v = m.useFade() ? std::max(v, s->FadeIn()) : std::max(v, s->Begin() + 1);
            if (v == s->End()) return;
            moved_ = true;
            if (v >= m.minValue()) {
                const int fadeLength = s->FadeOut() - s->End();
                // End 500, fade-out 450 and fade-in 200 dragged to 220: 220 - 50 falls below 200,
                // so the end stops at 250 and the fade-out at 200.
                if (v + fadeLength < s->FadeIn()) v = s->FadeIn() - fadeLength;
                accept = ask(TQorvelTLSelChanging::scEnd, s->Begin(), v, s->FadeIn(), v + fadeLength);
                if (accept) {
                    s->SetFadeOut(v + fadeLength);
                    s->SetEnd(v);
                }
            }
            break;
        }
        default: return;
    }
    // The thumb follows the bound only when the handler accepted the change.
    if (m.moveThumbIfMoveSelection && accept) m.setValue(v);
}

void MultyTrimMouse::hover(int x, int y)
{
    MultyTrimModel& m = model_;
    const HitResult hit = hitTest(x, y);
    const int c = std::abs(hit.code);
    const TNCTMTSelection* s = m.selections().GetSelection(hit.index);
    if (c == Thumb || (c == ZoomHandle && m.moveZoomAreaByMouse) || (c == Marker && m.moveMarkerByMouse)) {
        setCursor(TrimCursor::Hand);
    } else if (c == Marker || c == FixedMarker) {
        // Hovering a fixed marker sets the fixed-marker state, which the last branch clears once
        // the pointer moves off it.
        if (c == FixedMarker) dragState_ = FixedMarker;
        setCursor(TrimCursor::HandPoint);
    } else if (c == BeginEdge && s) {
        m.setHoverValue(s->Begin());
        setCursor(TrimCursor::BeginEdge);
    } else if (c == EndEdge && s) {
        m.setHoverValue(s->End());
        setCursor(TrimCursor::EndEdge);
    } else if (c == FadeInEnd && s) {
        m.setHoverValue(s->FadeIn());
        setCursor(TrimCursor::FadeIn);
    } else if (c == FadeOutStart && s) {
        m.setHoverValue(s->FadeOut());
        setCursor(TrimCursor::FadeOut);
    } else if (c == ZoomStart && m.moveZoomAreaByMouse) {
        setCursor(TrimCursor::BeginEdge);
    } else if (c == ZoomEnd && m.moveZoomAreaByMouse) {
        setCursor(TrimCursor::EndEdge);
    } else {
        if (dragState_ == FixedMarker) dragState_ = 0;
        setCursor(TrimCursor::Default);
    }
}

int MultyTrimMouse::jumpTarget(int c, int x, int y) const
{
    const MultyTrimModel& m = model_;
    // A click on a selection bound jumps to that bound, a click on a marker to the marker's value,
    // and a click anywhere else to the value under the pointer.
    if (c >= BeginEdge && c <= FadeOutStart) {
        if (const TNCTMTSelection* s = m.selections().GetSelection(dragIndex_)) {
            switch (c) {
                case BeginEdge: return s->Begin();
                case EndEdge: return s->End();
                case FadeInEnd: return s->FadeIn();
                default: return s->FadeOut();
            }
        }
    } else if (c == Marker && m.moveMarkerByMouse) {
        if (const TNCTMTMarker* marker = m.markers().GetMarker(m.selectedMarker())) return marker->Value();
    } else if (c == Marker || c == FixedMarker) {
        // With no marker drag, the release point is tested again; a release away from the marker
        // falls through to the pointer's value.
        const HitResult hit = hitTest(x, y);
        const int hc = std::abs(hit.code);
        if (hc == Marker || hc == FixedMarker) return m.markers().GetMarker(hit.index)->Value();
    }
    return m.pixelToValue(x, y, true);
}

void MultyTrimMouse::mouseUp(int x, int y)
{
    MultyTrimModel& m = model_;
    const int c = std::abs(dragState_);
    // The drag state is cleared before any event, so handlers see no drag in progress.
    dragState_ = 0;
    m.setThumbDragging(false);
    grabOffset_ = 0;
    if (c == Thumb && m.mouseSupport) {
        if (m.events.OnLastChange) m.events.OnLastChange();
    } else {
        // Only a press that did not drag jumps, and a zoom-handle press never does.
        if (m.mouseSupport && m.jumpWhenClick && c != ZoomHandle && !moved_) m.setValue(jumpTarget(c, x, y));
        if (c >= BeginEdge && c <= FadeOutStart) {
            const int index = dragIndex_;
            dragIndex_ = 0;
            if (m.events.OnChangeSelection) m.events.OnChangeSelection(index);
        } else if (c == Marker && dragIndex_ > 0) {
            dragIndex_ = 0;
            if (m.events.OnChangeMarker) m.events.OnChangeMarker(m.selectedMarker());
        }
    }
    moved_ = false;
    if (m.events.OnMouseUp) m.events.OnMouseUp(x, y);
    m.invalidate();
    // Fires when the value at release differs from the value at the press, whatever changed it.
    if (m.value() != valueAtMouseDown_ && m.events.OnEndChangingValue) m.events.OnEndChangingValue();
}

void MultyTrimMouse::wheel(int delta, bool focused)
{
    MultyTrimModel& m = model_;
    if (!focused || !m.canFocused) return;
    // A positive delta lowers the value by one, and setValue clamps it into the range.
    m.setValue(delta > 0 ? m.value() - 1 : m.value() + 1);
    if (m.events.OnLastChange) m.events.OnLastChange();
}

void MultyTrimMouse::mouseLeave()
{
    model_.setHoverValue(model_.minValue() - 1);
    setCursor(TrimCursor::Default);
    model_.invalidate();
}

}  // namespace qorvel::controls
