#include "app/DocumentRollModel.h"

#include <algorithm>
#include <cstdlib>

void DocumentRollModel::setDocument(int height)
{
    hasDocument_ = true;
    documentHeight_ = std::max(height, 0);
    rollPosition_ = -viewHeight_;
}

bool DocumentRollModel::tick(int intervalMs)
{
    if (!hasDocument_) {
        running_ = false;
        return false;
    }
    const int old = topRow();
    rollPosition_ += scrollSpeed_ * intervalMs * 0.001;
    if (rollPosition_ > documentHeight_) rollPosition_ = -viewHeight_;
    else if (rollPosition_ <= -viewHeight_) rollPosition_ = documentHeight_;
    return topRow() != old;
}

void DocumentRollModel::updateScrollSpeed(double delta)
{
    const int s = scrollSpeed_;
    const double a = s + delta;
    if ((s < 0 && a >= 0) || (s > 0 && a <= 0)) {
        // A step that reaches or crosses zero stops the roll; the next step only unlatches.
        scrollSpeed_ = 0;
        speedLatch_ = true;
    } else if (a >= maxStep_ || a <= -maxStep_) {
        scrollSpeed_ = s > 0 ? maxStep_ : -maxStep_;
    } else if (speedLatch_) {
        speedLatch_ = false;
    } else {
        scrollSpeed_ = static_cast<int>(a);
        speedLatch_ = false;
    }
}

void DocumentRollModel::wheel(int wheelDelta)
{
    if (!running_ || wheelDelta == 0) return;
    updateScrollSpeed(wheelDelta > 0 ? 1 : -1);
}

void DocumentRollModel::beginDrag(int mouseY)
{
    dragActive_ = true;
    dragAnchor_ = static_cast<int>(mouseY + rollPosition_);
    pause();
}

bool DocumentRollModel::dragTo(int mouseY)
{
    if (!dragActive_ || running_) return false;
    const int old = topRow();
    rollPosition_ = dragAnchor_ - mouseY;
    scrollSpeed_ = old > topRow() ? -std::abs(scrollSpeed_) : std::abs(scrollSpeed_);
    return true;
}

void DocumentRollModel::endDrag()
{
    if (!dragActive_) return;
    dragActive_ = false;
    pause();
}

double DocumentRollModel::relativePosition() const
{
    if (!hasDocument_ || documentHeight_ <= 0) return 0.0;
    return rollPosition_ / documentHeight_;
}

void DocumentRollModel::restoreRelativePosition(double ratio)
{
    if (ratio == 0.0) return;
    // In a document that grew taller the same fraction may lie further below the view than
    // the roll ever goes, and the next tick would take it for a roll that has run out.
    rollPosition_ =
        std::clamp(ratio * documentHeight_, static_cast<double>(-viewHeight_), static_cast<double>(documentHeight_));
}
