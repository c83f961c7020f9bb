/*
 * Computes the boundless slider's state and drawing geometry without a widget. The setters keep
 * run and progress modes mutually exclusive and keep Min below Max. tick() advances the running
 * thumb and wraps it. builtInThumbs, captionGrey and skinPieces turn the current position into
 * what the built-in look or a bound skin draws. With a skin set, tick skips updating the built-in
 * spans, so primaryThumb and wrappedThumb stay as they were.
 */
#include "controls/BoundlessSliderModel.h"

#include "app/descriptors/TNCTBoundlessSliderSkinData.h"

#include <algorithm>
#include <cstdint>

namespace qorvel::controls {

void BoundlessSliderModel::setSize(int width, int height)
{
    width_ = width;
    height_ = height;
    // resizeThumb changes the length only for auto length in the bsThumbs style; otherwise the
    // stored length stays.
    resizeThumb();
}

void BoundlessSliderModel::setSliderStyle(TNCTBlsSliderStyle style)
{
    style_ = style;
    resizeThumb();
}

void BoundlessSliderModel::setAutoThumbLength(bool flag)
{
    autoThumbLength_ = flag;
    resizeThumb();
}

void BoundlessSliderModel::limitThumbLength() { thumbLength_ = std::max(thumbLength_, kMinThumbLength); }

void BoundlessSliderModel::setThumbLength(int v)
{
    // Example: width 20 and v 50 give 18; v 1 is then raised to kMinThumbLength 3.
    thumbLength_ = std::min(v, width_ - 2);
    limitThumbLength();
    wrapped_ = {position_ - thumbLength_, position_};
    resizeThumb();
}

void BoundlessSliderModel::setInterval(int v)
{
    // Values out of range are ignored. Example: width 40 accepts 1 to 19.
    if (v > 0 && v < width_ / 2) interval_ = v;
}

void BoundlessSliderModel::setRun(bool v)
{
    run_ = v;
    timerEnabled_ = v;
    if (v) {
        // The inner call passes false, so setRun and setProgress turn each other off without
        // recursing further.
        if (progress_) setProgress(false);
        position_ = 0;
    }
}

void BoundlessSliderModel::setProgress(bool v)
{
    progress_ = v;
    if (v) {
        if (run_) setRun(false);
        // progress_ is already true here; setPosition would ignore the value otherwise.
        setPosition(min_);
    }
}

void BoundlessSliderModel::setMin(int v)
{
    // Rejecting v >= max keeps min < max, which progressWidth relies on for a positive span.
    if (v >= max_) return;
    min_ = v;
    if (progress_ && position_ < v) position_ = v;
}

void BoundlessSliderModel::setMax(int v)
{
    if (v <= min_) return;
    max_ = v;
    if (progress_ && position_ > v) position_ = v;
}

void BoundlessSliderModel::setPosition(int v)
{
    // Outside progress mode, or outside [min, max], the value is silently dropped.
    if (progress_ && v >= min_ && v <= max_) position_ = v;
}

void BoundlessSliderModel::clear()
{
    timerEnabled_ = false;
    // Hides the gradient thumbs and caption shading until the next tick shows them again.
    thumbShown_ = false;
    position_ = 0;
}

void BoundlessSliderModel::resizeThumb()
{
    if (autoThumbLength_ && style_ == TNCTBlsSliderStyle::bsThumbs) {
        // Example: height 24 gives 10.
        thumbLength_ = (height_ - 4) / 2;
        limitThumbLength();
    }
}

// Example: height 24 gives 2; height 10 gives 0, raised to 1.
int BoundlessSliderModel::gap() const { return std::max((height_ - 4) / 10, 1); }

void BoundlessSliderModel::tick()
{
    thumbShown_ = true;
    position_ += interval_;
    if (skin_) {
        // The thumb's centre re-enters at the track's left edge keeping its overshoot.
        const int right = width_ - rightMargin();
        // Example: width 200, margins 10 and 10 give right 190; position 193 becomes 13, three
        // past the left edge.
        if (position_ > right) position_ -= right - leftMargin();
        return;
    }
    primary_ = {position_ - thumbLength_, position_};
    // Example: width 100, thumb 30, position 110 gives primary {80, 110} and wrapped {-20, 10},
    // the part already shown again at the left.
    if (position_ > width_) wrapped_ = {position_ - width_ - thumbLength_, position_ - width_};
    else wrapped_ = {-thumbLength_, 0};
    if (style_ == TNCTBlsSliderStyle::bsGradient) {
        // Only once the thumb has fully left does position restart at thumbLength, so the thumb's
        // left edge is at 0.
        if (position_ > width_ + thumbLength_) position_ = thumbLength_;
    } else if (position_ > width_) {
        // The row of thumbs starts again just left of the control.
        position_ = 2 - (thumbLength_ + gap()) * thumbCount_;
    }
}

int BoundlessSliderModel::progressWidth(int trackWidth) const
{
    // 64-bit maths keeps max - min and trackWidth * done from overflowing. Example: min 0, max
    // 200, position 50, track 100 give 25.
    const int64_t span = int64_t{max_} - min_;
    if (span <= 0 || trackWidth <= 0) return 0;
    const int64_t done = std::clamp<int64_t>(int64_t{position_} - min_, 0, span);
    return static_cast<int>(int64_t{trackWidth} * done / span);
}

std::vector<BoundlessSliderModel::GradientCall> BoundlessSliderModel::builtInThumbs() const
{
    std::vector<GradientCall> calls;
    if (style_ == TNCTBlsSliderStyle::bsGradient) {
        if (!thumbShown_) return calls;
        if (progress_) {
            calls.push_back({1, 1, progressWidth(width_), height_ - 1});
        } else {
            calls.push_back({primary_.left + 1, 1, thumbLength_ - 2, height_ - 1});
            calls.push_back({wrapped_.left + 1, 1, thumbLength_ - 2, height_ - 1});
        }
        return calls;
    }
    const int step = thumbLength_ + gap();
    if (progress_) {
        const int fill = progressWidth(width_);
        for (int x = 0; x < fill; x += step)
            calls.push_back({x, 2, x + thumbLength_ > fill ? fill - x : thumbLength_, height_ - 2});
    } else {
        for (int i = 0; i < thumbCount_; ++i) calls.push_back({step * i + position_ + 2, 2, thumbLength_, height_ - 4});
    }
    return calls;
}

std::pair<int, int> BoundlessSliderModel::gradientColumns(int x, int width)
{
    // Example: x 5, width 10 give columns 6 to 14; width 1 gives {0, -1}, first above last,
    // meaning none.
    const int n = width / 2;
    if (n <= 0) return {0, -1};
    return {x + n - (n - 1), x + n + (n - 1)};
}

int BoundlessSliderModel::captionGrey(int x0) const
{
    if (!thumbShown_) return 0;
    double k = 0;
    // The primary span is tested first; the first span holding x0 decides.
    for (const Span* thumb : {&primary_, &wrapped_}) {
        if (thumb->left < x0 && x0 < thumb->left + thumbLength_ + 1) {
            // k falls from 1 at the thumb's left edge to near 0 at its right. Example: left 0,
            // length 30, x0 16 give 0.5 and grey 255; x0 25 gives 0.2 and grey 102.
            k = static_cast<double>(thumb->left + thumbLength_ + 1 - x0) / thumbLength_;
            break;
        }
    }
    if (k == 0) return 0;
    const int grey = k < 0.5 ? static_cast<int>(k * 2 * 255) : static_cast<int>((1 - k) * 2 * 255);
    return std::clamp(grey, 0, 255);
}

int BoundlessSliderModel::leftMargin() const { return skin_ ? skin_->ProgressArea.left : 0; }

int BoundlessSliderModel::topMargin() const { return skin_ ? skin_->ProgressArea.top : 0; }

int BoundlessSliderModel::rightMargin() const
{
    // Example: SkinRect 100 wide with ProgressArea.right 90 gives 10.
    return skin_ ? skin_->SkinRect.width() - skin_->ProgressArea.right : 0;
}

int BoundlessSliderModel::bottomMargin() const
{
    return skin_ ? skin_->SkinRect.height() - skin_->ProgressArea.bottom : 0;
}

int BoundlessSliderModel::skinThumbWidth() const
{
    if (!skin_) return 0;
    // In progress mode the skinned thumb is the fill, sized over the track between the margins.
    if (progress_) return progressWidth(width_ - leftMargin() - rightMargin());
    return skin_->ThumbRect.width();
}

std::vector<BoundlessSliderModel::Piece> BoundlessSliderModel::skinPieces(int imageWidth) const
{
    if (!skin_ || imageWidth <= 0) return {};
    const int left = leftMargin();
    if (progress_) return {{0, imageWidth, left}};
    const int half = skin_->ThumbRect.width() / 2;
    const int right = width_ - rightMargin();
    if (position_ + half > right) {
        // The head re-enters at the left while the tail still runs out at the right.
        const int c = std::clamp(right - (position_ - half), 0, imageWidth);
        // Example: right 190, half 15, position 180: c is 25, so columns [0, 25) end at 190 and
        // the rest start at the left margin.
        return {{0, c, position_ - half}, {c, imageWidth, left}};
    }
    if (position_ - half < left) {
        const int o = std::clamp(left - (position_ - half), 0, imageWidth);
        // Example: left 10, half 15, position 20: o is 5, so columns [0, 5) end at the right edge
        // and the rest start at the left margin.
        return {{0, o, right - o}, {o, imageWidth, left}};
    }
    return {{0, imageWidth, position_ - half}};
}

}  // namespace qorvel::controls
