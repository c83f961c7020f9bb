/*
 * Keeps the trim bar's state apart from any widget: the value, range and view range with their
 * clamping, the selection and marker lists, and the rectangles of a layout. Setters that change
 * what is drawn call invalidate(), and setters that move geometry call updateLayout(), which
 * invalidates as well. valueToPixel and pixelToValue map through trackRect_, so they only fit the
 * current size and skin after updateLayout has run. The mouse code and the drawing share the hover
 * and drag state kept here.
 */
#include "controls/MultyTrimModel.h"

#include "app/descriptors/TNCTMultyTrimSkinData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qorvel::controls {

namespace {

int toInt(double r)
{
    // Saturating conversion. Anything not above INT_MIN gives INT_MIN, and that includes NaN,
    // whose comparisons are all false. Anything not below INT_MAX gives INT_MAX. Everything else
    // is truncated.
    if (!(r > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(r < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

}  // namespace

int nearHalfToZero(double r)
{
    // Rounds by the fractional part: 2.5 leaves a rest of 0.5 and stays 2, 2.51 goes to 3, -2.5
    // stays -2 and -2.7 goes to -3.
    const double whole = std::trunc(r);
    const double rest = r - whole;
    double result = whole;
    if (rest > 0.5) result += 1;
    else if (rest < -0.5) result -= 1;
    return toInt(result);
}

MultyTrimModel::MultyTrimModel()
{
    selections_.SetOnChange([this] { invalidate(); });
    markers_.SetOnChange([this] { invalidate(); });
}

void MultyTrimModel::invalidate() const
{
    if (onInvalidate) onInvalidate();
}

void MultyTrimModel::setSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

void MultyTrimModel::setSkin(const TNCTMultyTrimSkinData* descriptor, bool skinLoaded)
{
    skin_ = descriptor;
    // A null descriptor never counts as loaded, so skin_ is non-null whenever skinLoaded_ is set.
    skinLoaded_ = descriptor && skinLoaded;
}

int MultyTrimModel::calcHeight(int height) const
{
    // The skin strip's height, less the track's top, plus the track's bottom and the gap between
    // the scales. A strip of 40 with track rows 10..30 and a gap of 5 gives 65.
    if (showZoom_ && skin_)
        return skin_->SkinRect.height() - skin_->TrackArea.top + skin_->TrackArea.bottom + skin_->YBetweenScale;
    return height;
}

void MultyTrimModel::fitHeight()
{
    const int h = calcHeight(height_);
    if (h == height_) return;
    height_ = h;
    if (onHeightRequest) onHeightRequest(h);
}

void MultyTrimModel::setSizeSelectBar(unsigned size)
{
    // Only drawn from: the track keeps its place until the next layout.
    if (size == sizeSelectBar_) return;
    sizeSelectBar_ = size;
    invalidate();
}

void MultyTrimModel::setUseFade(bool flag)
{
    if (flag == useFade_) return;
    useFade_ = flag;
    selections_.SetUseFade(flag);
    invalidate();
}

void MultyTrimModel::setShowThumb(bool flag)
{
    if (flag == showThumb_) return;
    showThumb_ = flag;
    invalidate();
}

void MultyTrimModel::setShowBoundaryThumb(bool flag)
{
    if (flag == showBoundaryThumb_) return;
    showBoundaryThumb_ = flag;
    invalidate();
}

void MultyTrimModel::setShowZoom(bool flag)
{
    if (flag == showZoom_) return;
    showZoom_ = flag;
    // The height is fitted first, so the layout below uses the zoom mode's height.
    fitHeight();
    updateLayout();
    if (events.OnChangeLinesCount) events.OnChangeLinesCount();
}

void MultyTrimModel::setThumbType(TNCTMTThumbType type)
{
    if (type == thumbType_) return;
    thumbType_ = type;
    updateLayout();
}

void MultyTrimModel::setValue(int v)
{
    // Clamps to the upper bound first, then the lower, so the minimum wins when min is above max.
    // No event fires when the clamped value equals the current one.
    if (v > maxValue_) v = maxValue_;
    if (v < minValue_) v = minValue_;
    if (v == value_) return;
    value_ = v;
    invalidate();
    if (events.OnChange) events.OnChange();
}

void MultyTrimModel::setMinValue(int v)
{
    if (v == minValue_) return;
    minValue_ = v;
    if (value_ < v) setValue(v);
    // One below the minimum is the no-hover value, which the mouse code uses too.
    hoverValue_ = v - 1;
    invalidate();
}

void MultyTrimModel::setMaxValue(int v)
{
    if (v == maxValue_) return;
    maxValue_ = v;
    if (v < value_) setValue(v);
    invalidate();
}

void MultyTrimModel::setViewRange(int start, int end)
{
    startView_ = start;
    endView_ = end;
    // Both ends are clamped into minValue..maxValue and then put in order, so a range of 500..100
    // becomes 100..500.
    if (startView_ < minValue_) startView_ = minValue_;
    if (endView_ < minValue_) endView_ = minValue_;
    if (startView_ > maxValue_) startView_ = maxValue_;
    if (endView_ > maxValue_) endView_ = maxValue_;
    if (endView_ < startView_) std::swap(startView_, endView_);
    updateLayout();
}

void MultyTrimModel::setStartView(int v)
{
    if (v == startView_) return;
    setViewRange(v, endView_);
    updateLayout();
}

void MultyTrimModel::setEndView(int v)
{
    if (v == endView_) return;
    setViewRange(startView_, v);
    updateLayout();
}

TNCTMTSelection* MultyTrimModel::insertSelection(int begin, int end)
{
    if (begin > end) std::swap(begin, end);
    // Overlapping selections are removed before the index is looked up, so the index counts only
    // the selections that remain.
    removeOverlappingSelections(begin, end);
    const int index = findSelectionInsertIndex(end);
    TNCTMTSelection* selection = selections_.Insert(index);
    // The fades equal the bounds, so the new selection starts with no fade-in or fade-out.
    selection->SetBounds(begin, end, begin, end);
    if (events.OnInsertSelection) events.OnInsertSelection(index);
    invalidate();
    return selection;
}

void MultyTrimModel::removeOverlappingSelections(int begin, int end)
{
    // Walks backwards so a deletion never shifts an index not yet visited; the event gets the
    // index at removal. Overlap is strict: for 150..250, a selection 100..200 goes, while one
    // ending at 150 stays.
    for (int i = selections_.GetCount() - 1; i >= 0; --i) {
        const TNCTMTSelection* s = selections_.GetSelection(i);
        if (s && s->End() > begin && s->Begin() < end) {
            selections_.Delete(i);
            if (events.OnDeleteSelection) events.OnDeleteSelection(i);
        }
    }
}

int MultyTrimModel::findSelectionInsertIndex(int end) const
{
    // Returns the first selection that begins at or after the new end, or the count (an append)
    // when there is none. This keeps the list ordered only if it was already ordered.
    for (int i = 0; i < selections_.GetCount(); ++i) {
        if (selections_.GetSelection(i)->Begin() >= end) return i;
    }
    return selections_.GetCount();
}

void MultyTrimModel::selectMarker(int index)
{
    if (index == selectedMarker_) return;
    selectedMarker_ = index;
    if (events.OnSelectMarker) events.OnSelectMarker(index);
    invalidate();
}

std::pair<int, int> MultyTrimModel::scaleRange(bool upper) const
{
    // The upper scale, or a view range of zero width, spans the whole value range.
    if (upper || startView_ == endView_) return {minValue_, maxValue_};
    return {std::min(startView_, endView_), std::max(startView_, endView_)};
}

int MultyTrimModel::valueToPixel(int v, bool upper, bool absolute, bool clamp) const
{
    const auto [lo, hi] = scaleRange(upper);
    if (hi == lo) return v;
    if (clamp) v = std::max(lo, std::min(v, hi));
    // Subtracted in 64 bits so that a full int range does not overflow. For range 0..9000 on a
    // track starting at x 7 with width 900, value 4500 gives f 0.5, then 450 pixels, then 457
    // absolute.
    const double span = static_cast<double>(static_cast<int64_t>(hi) - lo);
    const double f = absolute ? static_cast<double>(static_cast<int64_t>(v) - lo) / span : v / span;
    int p = nearHalfToZero(trackRect_.width() * f);
    if (absolute) p += trackRect_.left;
    return maxValue_ == 0 ? 0 : p;
}

int MultyTrimModel::pixelToValue(int x, int y, bool absolute) const
{
    // The lower scale is the bottom half of the control, and only in zoom mode.
    const bool upper = !(showZoom_ && y >= height_ / 2);
    const auto [lo, hi] = scaleRange(upper);
    if (maxValue_ == minValue_) return 0;
    // A thumb as wide as the control leaves no track, so the answer is the middle of 0..maxValue.
    if (thumbWidth() == width_) return maxValue_ / 2;
    // A control too narrow for a track has no pixel to map from: everything is the start.
    const int w = trackRect_.width();
    if (w <= 0) return absolute ? lo : 0;
    if (absolute) x -= trackRect_.left;
    // The inverse of valueToPixel: x 457 with the track at 7, width 900 and range 0..9000 gives
    // 450 * 9000 / 900 = 4500.
    const double scaled = static_cast<double>(x) * static_cast<double>(static_cast<int64_t>(hi) - lo) / w;
    return nearHalfToZero(absolute ? scaled + lo : scaled);
}

int MultyTrimModel::thumbWidth() const
{
    if (skin_)
        return thumbType_ == TNCTMTThumbType::ttCenter ? skin_->ButtonRect.width() : skin_->SmallButtonRect.width();
    // Half the scale strip's height in both modes, since in zoom mode that strip is a third of the
    // height.
    return showZoom_ ? height_ / 6 : height_ / 2;
}

void MultyTrimModel::updateLayout()
{
    int zoomBottom = 0;
    if (!showZoom_) {
        scaleRect_ = {0, 0, width_, height_};
    } else if (skin_) {
        scaleRect_ = {0, 0, width_, skin_->TrackArea.bottom};
        zoomScaleRect_ = {0, height_ - skin_->SkinRect.height() + skin_->TrackArea.top, width_, height_};
        zoomBottom = skin_->ZoomMoveRect.height() + scaleRect_.bottom;
    } else {
        // The upper scale takes the top third and the lower scale the bottom third. At height 90
        // these are 0..30 and 60..90, and the zoom area reaches down to 40.
        scaleRect_ = {0, 0, width_, height_ / 3};
        zoomScaleRect_ = {0, (2 * height_) / 3, width_, height_};
        zoomBottom = (4 * scaleRect_.height()) / 3;
    }
    // Mapped with the track of the previous layout, before the track is placed below.
    if (showZoom_)
        zoomArea_ = {valueToPixel(startView_, true, true), scaleRect_.bottom, valueToPixel(endView_, true, true),
                     zoomBottom};

    // The unsigned bar size is capped at INT_MAX before it enters signed arithmetic.
    const int selectBar = static_cast<int>(std::min<unsigned>(sizeSelectBar_, std::numeric_limits<int>::max()));
    if (skin_) {
        const int margin = (skin_->SkinRect.width() - skin_->TrackArea.width()) / 2;
        trackRect_ = {skin_->TrackArea.left, skin_->TrackArea.top, width_ - margin, skin_->TrackArea.bottom};
    } else {
        // Inset by half a thumb plus 2 so that a thumb fits at either end. Width 400 with a thumb
        // of 15 gives 9..391, and a bar of 10 in a strip of 30 gives rows 10..20.
        const int t = thumbWidth();
        const int h = scaleRect_.height();
        // Halved signed: a bar taller than the strip reaches above and below it evenly.
        trackRect_ = {t / 2 + 2, (h - selectBar) / 2, width_ - t / 2 - 2, (h + selectBar) / 2};
    }

    const bool skinnedThumb = skinLoaded_ && !skin_->SmallButtonRect.isEmpty();
    if (thumbType_ == TNCTMTThumbType::ttCenter) {
        if (skinnedThumb) {
            const int b = skin_->ButtonRect.height();
            thumbBottom_ = trackRect_.height() / 2 + trackRect_.top + b / 2;
            thumbTop_ = thumbBottom_ - b;
        } else {
            thumbTop_ = 2;
            thumbBottom_ = scaleRect_.height() - 2;
        }
    } else if (skinnedThumb) {
        const int b = skin_->SmallButtonRect.height();
        thumbTop_ = skin_->YForThumb - b / 2;
        thumbBottom_ = thumbTop_ + b;
    } else {
        thumbTop_ = 2;
        thumbBottom_ = scaleRect_.height() / 2;
    }

    if (!skin_ || skin_->MarkerRect.isEmpty()) {
        markerTop_ = trackRect_.top;
        markerBottom_ = trackRect_.bottom;
    } else {
        const int b = skin_->MarkerRect.height();
        markerTop_ = skin_->YForMarker - b / 2;
        markerBottom_ = markerTop_ + b;
    }
    invalidate();
}

void MultyTrimModel::moveZoomArea(int left, int right)
{
    zoomArea_.left = left;
    zoomArea_.right = right;
    // The view is read straight from the pixels on the upper scale, without setViewRange's clamp
    // or swap and without a new layout, so the area stays where it was put.
    startView_ = pixelToValue(left, 0, true);
    endView_ = pixelToValue(right, 0, true);
    invalidate();
}

}  // namespace qorvel::controls
