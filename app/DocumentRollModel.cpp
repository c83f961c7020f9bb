/*
 * rollPosition_ runs from firstPosition() to lastPosition(), which reach kRestRows beyond the real
 * top rows, so the clamped topRow() stands still at each end for that much travel. tick advances
 * the position by speed times time. The wheel and drags change the speed and its sign, and the
 * relative position carries the roll across a re-render.
 */
#include "app/DocumentRollModel.h"

#include <algorithm>
#include <cstdlib>

void DocumentRollModel::setDocument(int height)
{
    hasDocument_ = true;
    documentHeight_ = std::max(height, 0);
    rollPosition_ = firstPosition();
}

int DocumentRollModel::topRow() const { return std::clamp(static_cast<int>(rollPosition_), 0, lastTopRow()); }

bool DocumentRollModel::tick(int intervalMs)
{
    if (!hasDocument_) {
        running_ = false;
        return false;
    }
    const int old = topRow();
    // Speed is in rows per second: 5 rows/s over 25 ms adds 0.125, so the top row changes about
    // every eighth tick.
    rollPosition_ += scrollSpeed_ * intervalMs * 0.001;
    if (rollPosition_ > lastPosition()) rollPosition_ = firstPosition();
    else if (rollPosition_ < firstPosition()) rollPosition_ = lastPosition();
    return topRow() != old;
}

void DocumentRollModel::updateScrollSpeed(double delta)
{
    const int s = scrollSpeed_;
    const double a = s + delta;
    // Example: speed 1 and delta -1 give 0 and set the latch; the next -1 only clears the latch;
    // the one after sets the speed to -1.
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
    dragAnchor_ = mouseY + topRow();
    pause();
}

bool DocumentRollModel::dragTo(int mouseY)
{
    if (!dragActive_ || running_) return false;
    const int old = topRow();
    rollPosition_ = std::clamp(dragAnchor_ - mouseY, 0, lastTopRow());
    // Dragging the text upward raises the top row and makes the speed positive, so the roll
    // resumes in that direction.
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
    // In a document that became shorter the same fraction may lie past the end of the roll:
    // there it shows the end and rests anew.
    rollPosition_ = std::clamp(ratio * documentHeight_, firstPosition(), static_cast<double>(lastTopRow()));
}
