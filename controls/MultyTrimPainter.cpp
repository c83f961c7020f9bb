/*
 * Paints the trim bar onto a target image in a fixed order: the upper scale, then, when zoom is
 * shown, the zoom area and lower scale, then the markers and thumb on each scale, so later parts
 * cover earlier ones. Each part is first offered to the custom-draw callback through ask, and a
 * false answer skips it. Positions come from the model's value-to-pixel mapping. Each part is
 * drawn either from the keyed skin picture, stretched by its corner points, or in a built-in look
 * of filled rectangles and polygons.
 */
#include "controls/MultyTrimPainter.h"

#include "controls/SkinImage.h"

#include "app/descriptors/TNCTMultyTrimSkinData.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace qorvel::controls {

namespace {

// Built-in look colours: red for plain selections, fade parts and the hover line, green for the
// body between fades, navy for the frame of an active thumb, and the two fills for a dragged or
// focused thumb.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kDraggingFill(133, 147, 181);
const QColor kFocusedFill(182, 189, 210);

// Converts edge coordinates to Qt's origin-and-size form, so right and bottom are exclusive:
// box(10, 5, 30, 15) is a 20 by 10 rectangle.
QRect box(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

QRect box(const Rect& r) { return box(r.left, r.top, r.right, r.bottom); }

// A part of `size` centred vertically on `centreY`, its right (or left) edge at x.
QRect besideEdge(const skin::Rect& picture, int x, int centreY, bool rightEdgeAtX)
{
    // Worked example: an 8 by 11 picture with x = 100, centreY = 20 and the right edge at x gives
    // QRect(92, 15, 8, 11).
    const int w = picture.width();
    const int h = picture.height();
    return QRect(rightEdgeAtX ? x - w : x, centreY - h / 2, w, h);
}

}  // namespace

// Keeps references to the background cache and the callback, so both must outlive the painter; the
// skin descriptor is read from the model once, here.
MultyTrimPainter::MultyTrimPainter(const MultyTrimModel& model, const Look& look, QImage& background,
                                   const CustomDraw& customDraw)
    : model_(model), skin_(model.skin()), look_(look), background_(background), customDraw_(customDraw)
{
}

bool MultyTrimPainter::ask(MTTypeDraw type, int index, bool upper, QPainter& painter, const QRect& rect) const
{
    // With no handler every part is drawn.
    if (!customDraw_) return true;
    // Saving and restoring around the handler keeps its pen, brush or transform changes from
    // leaking into the parts drawn after it.
    painter.save();
    const bool draw = customDraw_(type, index, upper, painter, rect);
    painter.restore();
    return draw;
}

bool MultyTrimPainter::skinnedLook() const
{
    // Both images are needed: the plain picture builds the scale background and the keyed one
    // supplies every other skinned part.
    return skin_ && !skin_->SkinRect.isEmpty() && look_.picture && look_.keyed;
}

void MultyTrimPainter::drawPicture(QPainter& p, const skin::Rect& source, const QRect& target) const
{
    // Empty rectangles are skipped, so a skin that leaves a part's rectangle unset simply draws
    // nothing for that part.
    if (!look_.keyed || source.isEmpty() || target.isEmpty()) return;
    p.drawImage(target, *look_.keyed, SkinImage::toQRect(source));
}

void MultyTrimPainter::rectangle(QPainter& p, const QRect& r) const
{
    // A selection whose end lies left of its begin gives a negative width and is skipped here
    // rather than drawn inverted.
    if (r.width() <= 0 || r.height() <= 0) return;
    p.fillRect(r, brush_);
    QPen pen = pen_;
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the 1-pixel outline inside r, since Qt draws a rectangle's
    // right and bottom edges one pixel outside it.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void MultyTrimPainter::drawControl(QImage& target)
{
    QPainter p(&target);
    const bool zoom = model_.showZoom();
    // The zoom area is painted before the lower scale, and both scales before any marker or thumb,
    // so markers and thumbs stay on top.
    drawScale(p, true, model_.scaleRect());
    if (zoom) {
        drawZoomArea(p);
        drawScale(p, false, model_.zoomScaleRect());
    }
    drawMarkers(p, true, model_.scaleRect());
    if (model_.showThumb()) drawThumb(p, true, model_.scaleRect());
    if (zoom) {
        drawMarkers(p, false, model_.zoomScaleRect());
        if (model_.showThumb()) drawThumb(p, false, model_.zoomScaleRect());
    }
}

void MultyTrimPainter::drawScale(QPainter& p, bool upper, Rect strip)
{
    const int width = model_.width();
    const bool allowed = ask(MTTypeDraw::tdScale, 0, upper, p, box(strip));
    if (allowed) {
        if (!skinnedLook()) {
            p.fillRect(box(strip), look_.face);
            const int mid = strip.top + (strip.bottom - strip.top) / 2;
            p.setPen(QPen(look_.shadow, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box(strip).adjusted(0, 0, -1, -1));
            // The one-pixel frame is cut off, so the selections and hover line below are laid
            // inside it.
            strip = {strip.left + 1, strip.top + 1, strip.right - 1, strip.bottom - 1};
            // The groove: sunk into the face, shadow above and left, highlight below and right.
            const int l = 4;
            // The groove runs from 4 pixels in on each side; with width 200 it spans x = 4 to 195.
            const int r = width - 4 - 1;
            p.setPen(QPen(look_.shadow, 1));
            p.drawLine(l, mid - 1, r, mid - 1);
            p.drawLine(l, mid - 1, l, mid);
            p.setPen(QPen(look_.highlight, 1));
            p.drawLine(l, mid, r, mid);
            p.drawLine(r, mid - 1, r, mid);
        } else {
            const skin::Rect& track = skin_->TrackArea;
            const int skinHeight = skin_->SkinRect.height();
            const int backgroundHeight = model_.showZoom() ? skinHeight : strip.height();
            // The background is rebuilt only when empty or when its size no longer matches; with
            // zoom shown it has the full skin height, as both scales cut their rows from the same
            // image.
            if (background_.isNull() || background_.width() != width || background_.height() != backgroundHeight)
                background_ = SkinImage::controlImage(*look_.picture, *skin_, QSize(width, backgroundHeight));
            if (!model_.showZoom()) {
                p.drawImage(0, strip.top, background_);
            } else if (upper) {
                // The upper scale takes the skin rows from the top down to the track's bottom.
                p.drawImage(QPoint(0, 0), background_, QRect(0, 0, width, track.bottom));
            } else {
                // The lower scale takes the rows from the track's top to the skin's bottom and
                // pins them to the control's bottom: with skin height 40 and track top 12, 28 rows
                // are drawn starting 28 pixels above the bottom.
                const int h = skinHeight - track.top;
                p.drawImage(QPoint(0, model_.height() - h), background_, QRect(0, track.top, width, h));
            }
        }
    }
    // Selections are drawn even when the handler refused the scale; only the hover line depends on
    // its answer.
    drawSelections(p, upper, strip);
    if (allowed) drawHoverLine(p, upper, strip);
}

void MultyTrimPainter::drawSelections(QPainter& p, bool upper, Rect strip)
{
    if (model_.selections().GetCount() == 0) return;
    // The skinned path is chosen by the model's skin-loaded flag and the keyed image, not by
    // skinnedLook, so it does not need the skin rectangle to be set.
    if (model_.skinLoaded() && look_.keyed) drawSkinnedSelections(p, upper, strip);
    else drawBuiltInSelections(p, upper, strip);
}

void MultyTrimPainter::drawBuiltInSelections(QPainter& p, bool upper, const Rect& strip)
{
    const int h = strip.height();
    const int bar = static_cast<int>(model_.sizeSelectBar());
    // The bar is centred in the strip: with strip height 20 and bar 8, it spans top + 6 to top +
    // 14.
    const int y0 = strip.top + (h - bar) / 2;
    const int y1 = strip.top + (h + bar) / 2;
    const int t = model_.thumbWidth();
    const TNCTMTSelections& list = model_.selections();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TNCTMTSelection& s = *list.GetSelection(i);
        const int xb = x(s.Begin(), upper);
        const int xe = x(s.End(), upper);
        // Reset on every selection because the previous one may have left the green body brush or
        // the face brush.
        brush_ = kRed;
        if (s.UseFade()) {
            const int xi = x(s.FadeIn(), upper);
            const int xo = x(s.FadeOut(), upper);
            // With fades the red fade-in and fade-out run from begin to fade-in and from fade-out
            // to end, and the green body fills the span between them.
            if (ask(MTTypeDraw::tdFadeIn, i, upper, p, box(xb, y0, xi, y1))) rectangle(p, box(xb, y0, xi, y1));
            if (ask(MTTypeDraw::tdFadeOut, i, upper, p, box(xo, y0, xe, y1))) rectangle(p, box(xo, y0, xe, y1));
            brush_ = kGreen;
            if (ask(MTTypeDraw::tdSelection, i, upper, p, box(xi, y0, xo, y1))) rectangle(p, box(xi, y0, xo, y1));
        } else if (ask(MTTypeDraw::tdSelection, i, upper, p, box(xb, y0, xe, y1))) {
            rectangle(p, box(xb, y0, xe, y1));
        }
        if (!model_.showBoundaryThumb()) continue;
        brush_ = look_.face;
        p.setPen(pen_);
        p.setBrush(brush_);
        const int top = strip.top;
        // Each boundary thumb is half the thumb width, lies outside the selection, and has a
        // straight inner edge, a flat top and an outer side that slants inward from mid-height to
        // the bottom.
        if (ask(MTTypeDraw::tdLeftBoundary, i, upper, p, box(xb - t / 2, top, xb, top + h)))
            p.drawPolygon(QPolygon(
                {QPoint(xb, top), QPoint(xb - t / 2, top), QPoint(xb - t / 2, top + h / 2), QPoint(xb, top + h)}));
        if (ask(MTTypeDraw::tdRightBoundary, i, upper, p, box(xe, top, xe + t / 2, top + h)))
            p.drawPolygon(QPolygon(
                {QPoint(xe, top), QPoint(xe + t / 2, top), QPoint(xe + t / 2, top + h / 2), QPoint(xe, top + h)}));
    }
}

void MultyTrimPainter::drawSkinnedPart(QPainter& p, const QRect& rect, const skin::Rect& source, const skin::Point& lt,
                                       const skin::Point& rt, const skin::Point& lb, const skin::Point& rb,
                                       const skin::Rect& client, bool leftCap, bool rightCap)
{
    // Parts lying wholly left of the control or starting past its right edge are not stretched at
    // all.
    if (rect.x() + rect.width() <= 0 || rect.x() > model_.width()) return;
    const QImage part =
        SkinImage::stretch(*look_.keyed, {source, lt, rt, lb, rb, client}, rect.size(), leftCap, rightCap);
    if (!part.isNull()) p.drawImage(rect.topLeft(), part);
}

void MultyTrimPainter::drawSkinnedSelections(QPainter& p, bool upper, Rect strip)
{
    const TNCTMultyTrimSkinData& skin = *skin_;
    if (!upper) {
        // The lower strip shows the skin from the track's top row on.
        strip.top -= model_.trackRect().top;
        strip.bottom -= model_.trackRect().top;
    }
    // Every part is centred on the track's middle row in skin coordinates: part(0, 50, 10) with c
    // = 20 spans strip.top + 15 to strip.top + 25.
    const int c = skin.TrackArea.top + (skin.TrackArea.bottom - skin.TrackArea.top) / 2;
    auto part = [&](int from, int to, int height) {
        return box(from, strip.top + c - height / 2, to, strip.top + c - height / 2 + height);
    };
    // The lower scale shows part of a selection: an end outside the view has no cap.
    auto cap = [&](bool outside) { return upper || !outside; };
    const int startView = model_.startView();
    const int endView = model_.endView();
    const TNCTMTSelections& list = model_.selections();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TNCTMTSelection& s = *list.GetSelection(i);
        // Clamping keeps ends far outside the view from giving huge pixel positions in the lower
        // scale.
        const int xb = x(s.Begin(), upper, true);
        const int xe = x(s.End(), upper, true);
        // The body uses the fade picture set and the fade parts the selection set.
        if (s.UseFade()) {
            const int xi = x(s.FadeIn(), upper, true);
            const int xo = x(s.FadeOut(), upper, true);
            const QRect in = part(xb, xi, skin.FadeRect.height());
            if (ask(MTTypeDraw::tdFadeIn, i, upper, p, in))
                drawSkinnedPart(p, in, skin.SelectionRect, skin.LTSelPoint, skin.RTSelPoint, skin.LBSelPoint,
                                skin.RBSelPoint, skin.ClSelRect, cap(s.Begin() < startView), cap(s.FadeIn() > endView));
            const QRect out = part(xo, xe, skin.FadeRect.height());
            if (ask(MTTypeDraw::tdFadeOut, i, upper, p, out))
                drawSkinnedPart(p, out, skin.SelectionRect, skin.LTSelPoint, skin.RTSelPoint, skin.LBSelPoint,
                                skin.RBSelPoint, skin.ClSelRect, cap(s.FadeOut() < startView), cap(s.End() > endView));
            const QRect middle = part(xi, xo, skin.SelectionRect.height());
            if (ask(MTTypeDraw::tdSelection, i, upper, p, middle))
                drawSkinnedPart(p, middle, skin.FadeRect, skin.LTFadePoint, skin.RTFadePoint, skin.LBFadePoint,
                                skin.RBFadePoint, skin.ClFadeRect, false, false);
        } else {
            const QRect body = part(xb, xe, skin.SelectionRect.height());
            if (ask(MTTypeDraw::tdSelection, i, upper, p, body))
                drawSkinnedPart(p, body, skin.FadeRect, skin.LTFadePoint, skin.RTFadePoint, skin.LBFadePoint,
                                skin.RBFadePoint, skin.ClFadeRect, cap(s.Begin() < startView), cap(s.End() > endView));
        }
        if (!model_.showBoundaryThumb()) continue;
        // The left boundary picture ends at the begin pixel and the right one starts at the end
        // pixel, both on the track's middle row.
        const QRect left = besideEdge(skin.LeftBoundaryRect, xb, strip.top + c, true);
        if (ask(MTTypeDraw::tdLeftBoundary, i, upper, p, left)) drawPicture(p, skin.LeftBoundaryRect, left);
        const QRect right = besideEdge(skin.RightBoundaryRect, xe, strip.top + c, false);
        if (ask(MTTypeDraw::tdRightBoundary, i, upper, p, right)) drawPicture(p, skin.RightBoundaryRect, right);
    }
}

void MultyTrimPainter::drawHoverLine(QPainter& p, bool upper, const Rect& strip)
{
    const int hover = model_.hoverValue();
    // A hover value below the scale's first value (the minimum on the upper scale, the view start
    // on the lower) draws no line.
    if (hover < (upper ? model_.minValue() : model_.startView())) return;
    const int xh = x(hover, upper);
    if (!skin_) {
        const int mid = strip.top + (strip.bottom - strip.top) / 2;
        const int half = static_cast<int>(model_.sizeSelectBar()) / 2;
        // The line is kept one pixel inside the bar at each end: with bar 8 and mid 10, rows 8 to
        // 13 are filled, two pixels wide at xh - 1 and xh.
        const int bottom = mid + half - 1;
        const int top = mid - half + 1;  // the line's end point is not drawn
        // This pen stays in pen_ and becomes the outline of later built-in parts.
        pen_ = QPen(kRed, 2);
        if (bottom > top) p.fillRect(QRect(xh - 1, top + 1, 2, bottom - top), kRed);
        return;
    }
    if (!look_.keyed) return;
    // On the lower strip the track starts at the strip's top, on the upper one at the track's
    // offset.
    const int y = upper ? strip.top + model_.trackRect().top : strip.top;
    drawPicture(p, skin_->ResizeBorderRect, QRect(xh - 1, y, 2, model_.trackRect().height()));
}

void MultyTrimPainter::drawZoomArea(QPainter& p)
{
    const Rect& area = model_.zoomArea();
    const Rect& track = model_.trackRect();
    const int lowerTop = model_.zoomScaleRect().top;
    const int xs = x(model_.startView(), true);
    const int xe = x(model_.endView(), true);
    const int t = model_.thumbWidth();

    // The funnel joins the zoom handle in the upper scale to the full track width at the lower
    // scale's top, shown as a trapezoid.
    const QRect funnel = box(track.left, area.top, track.right, lowerTop);
    if (ask(MTTypeDraw::tdZoomFunnel, 0, true, p, funnel)) {
        const QColor fill = skin_ ? skin::toQColor(skin_->TriangleColor) : look_.face;
        // Without a descriptor both fill and border use the face colour, so the border is not
        // visible.
        const QColor border = skin_ ? skin::toQColor(skin_->TriangleBorderColor) : look_.face;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(area.left, area.top);
        path.lineTo(track.left, lowerTop);
        path.lineTo(track.right, lowerTop);
        path.lineTo(area.right, area.top);
        path.closeSubpath();
        p.fillPath(path, fill);
        p.setPen(QPen(border, 1.0));
        // Only the two slanted sides get a border; the top and bottom edges stay unframed.
        p.drawLine(QPointF(area.left, area.top), QPointF(track.left, lowerTop));
        p.drawLine(QPointF(track.right, lowerTop), QPointF(area.right, area.top));
        p.restore();
    }

    if (!skinnedLook()) {
        const int h = model_.scaleRect().height();
        p.setPen(pen_);
        // Start and end handles are half the thumb width and the upper scale's height, outside the
        // view's start and end pixels, each slanting inward from the outer top to mid-height.
        if (ask(MTTypeDraw::tdZoomStart, 0, true, p, box(xs - t / 2, 0, xs, h))) {
            brush_ = look_.face;
            p.setBrush(brush_);
            p.drawPolygon(QPolygon({QPoint(xs, 0), QPoint(xs - t / 2, h / 2), QPoint(xs - t / 2, h), QPoint(xs, h)}));
        }
        if (ask(MTTypeDraw::tdZoomEnd, 0, true, p, box(xe, 0, xe + t / 2, h))) {
            // The end handle and the zoom handle fill with whatever brush_ holds, which is the
            // face colour once the start handle has been drawn.
            p.setBrush(brush_);
            p.drawPolygon(QPolygon({QPoint(xe, 0), QPoint(xe + t / 2, h / 2), QPoint(xe + t / 2, h), QPoint(xe, h)}));
        }
        if (ask(MTTypeDraw::tdZoomHandle, 0, true, p, box(area))) p.fillRect(box(area), brush_);
        return;
    }

    const TNCTMultyTrimSkinData& skin = *skin_;
    // Both handle pictures are centred on the skin's zoom-handle row.
    const int y = skin.YForChangeZoomArea;
    const QRect start = besideEdge(skin.ZoomRectLeft, xs, y, true);
    if (ask(MTTypeDraw::tdZoomStart, 0, true, p, start)) drawPicture(p, skin.ZoomRectLeft, start);
    const QRect end = besideEdge(skin.ZoomRectRight, xe, y, false);
    if (ask(MTTypeDraw::tdZoomEnd, 0, true, p, end)) drawPicture(p, skin.ZoomRectRight, end);
    if (!ask(MTTypeDraw::tdZoomHandle, 0, true, p, box(area))) return;
    const skin::Rect& move = skin.ZoomMoveRect;
    const int w = area.width();
    // The left point's x plus the part right of the bottom-right point gives the fixed width: a
    // 30-pixel picture with points at 6 and 24 needs 12 pixels, so a 10-pixel area is split.
    if (move.width() + skin.LTZMPoint.x - skin.RBZMPoint.x > w) {
        // Too narrow for the fixed ends: the picture's two halves meet in the middle.
        const int half = move.width() / 2;
        drawPicture(p, {move.left, move.top, move.left + half, move.bottom},
                    box(area.left, area.top, area.left + w / 2, area.bottom));
        drawPicture(p, {move.left + half, move.top, move.right, move.bottom},
                    box(area.left + w / 2, area.top, area.right, area.bottom));
    } else {
        drawSkinnedPart(p, box(area), move, skin.LTZMPoint, skin.RTZMPoint, skin.LBZMPoint, skin.RBZMPoint,
                        skin.ClZMRect, true, true);
    }
}

void MultyTrimPainter::drawMarkers(QPainter& p, bool upper, const Rect& strip)
{
    const TNCTMTMarkers& list = model_.markers();
    const int bar = static_cast<int>(model_.sizeSelectBar());
    for (int i = 0; i < list.GetCount(); ++i) {
        const TNCTMTMarker& marker = *list.GetMarker(i);
        // The lower scale skips markers outside the minimum to maximum range; the upper scale
        // draws them all.
        if (!upper && (marker.Value() < model_.minValue() || marker.Value() > model_.maxValue())) continue;
        const int xm = x(marker.Value(), upper);
        if (!skinnedLook()) {
            const int h = strip.height();
            const int top = strip.top + (h - bar) / 2;
            const int bottom = strip.top + (h + bar) / 2;
            const int middle = strip.top + h / 2;
            // The built-in marker is a diamond as wide and high as the selection bar, centred on
            // the marker's pixel.
            if (!ask(MTTypeDraw::tdMarker, i, upper, p, box(xm - bar / 2, top, xm + bar / 2, bottom))) continue;
            pen_ = QPen(look_.face, 1);
            p.setPen(pen_);
            p.setBrush(look_.face);
            p.drawPolygon(QPolygon(
                {QPoint(xm, top), QPoint(xm - bar / 2, middle), QPoint(xm, bottom), QPoint(xm + bar / 2, middle)}));
            continue;
        }
        // A fixed marker's picture wins over the selected marker's, which wins over the plain one.
        const skin::Rect& picture = marker.Fixed()                 ? skin_->FixedMarkerRect
                                    : i == model_.selectedMarker() ? skin_->ActiveMarkerRect
                                                                   : skin_->MarkerRect;
        // On the lower scale the skin's marker row is moved up by the track's top, as the lower
        // strip starts there.
        const int y = strip.top + (upper ? skin_->YForMarker : skin_->YForMarker - skin_->TrackArea.top);
        const QRect rect(xm - picture.width() / 2, y - picture.height() / 2, picture.width(), picture.height());
        if (ask(MTTypeDraw::tdMarker, i, upper, p, rect)) drawPicture(p, picture, rect);
    }
}

void MultyTrimPainter::drawThumb(QPainter& p, bool upper, const Rect&)
{
    const int value = model_.value();
    if (!upper && (value < model_.minValue() || value > model_.maxValue())) return;
    const int t = model_.thumbWidth();
    const int xv = x(value, upper);
    // The thumb's rows are given for the upper track; the lower thumb moves down by the distance
    // between the lower scale's top and the track's top.
    const int shift = upper ? 0 : model_.zoomScaleRect().top - model_.trackRect().top;
    // Centred on the value: thumb width 9 at pixel 50 covers x = 46 to 54.
    const QRect rect = box(xv - t / 2, model_.thumbTop() + shift, xv - t / 2 + t, model_.thumbBottom() + shift);
    // The thumb shows focus only when the control has focus and the model allows focus.
    const bool focused = look_.focused && model_.canFocused;
    const bool dragging = model_.thumbDragging();

    if (!skinnedLook()) {
        // The frame is the whole rectangle and the fill its inside; dragging wins over focus for
        // the fill.
        if (!ask(MTTypeDraw::tdThumb, 0, upper, p, rect) || rect.isEmpty()) return;
        const QColor frame = dragging || focused ? kNavy : look_.shadow;
        const QColor fill = dragging ? kDraggingFill : focused ? kFocusedFill : look_.face;
        p.fillRect(rect, frame);
        p.fillRect(rect.adjusted(1, 1, -1, -1), fill);
        return;
    }

    if (rect.isEmpty()) return;
    const bool active = dragging || focused;
    // Top-style thumbs use the small button pictures, others the large ones, each with an active
    // variant for dragging or focus.
    const skin::Rect& picture = model_.thumbType() == TNCTMTThumbType::ttTop
                                    ? (active ? skin_->ActiveSmallButtonRect : skin_->SmallButtonRect)
                                    : (active ? skin_->ActiveButtonRect : skin_->ButtonRect);
    // Drawing into a transparent image first gives the handler thumb-local coordinates and lets
    // the opacity below apply to the thumb as one layer.
    QImage thumb(rect.size(), QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    {
        // The inner painter must end, as its scope does here, before the image is drawn onto the
        // control.
        QPainter tp(&thumb);
        if (ask(MTTypeDraw::tdThumb, 0, upper, tp, QRect(QPoint(0, 0), rect.size())))
            drawPicture(tp, picture, QRect(QPoint(0, 0), rect.size()));
    }
    if (look_.alphaBlend) {
        p.save();
        // The blend value is on a 0 to 255 scale: the default 200 gives about 78 percent opacity.
        p.setOpacity(look_.alphaBlendValue / 255.0);
        p.drawImage(rect.topLeft(), thumb);
        p.restore();
    } else {
        p.drawImage(rect.topLeft(), thumb);
    }
}

}  // namespace qorvel::controls
