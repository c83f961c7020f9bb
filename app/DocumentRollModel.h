#pragma once

// The arithmetic of a document rolling slowly upward through a view: a fractional roll position
// that a timer advances at a speed in rows per second, with the wheel's speed steps and the drag
// of the text. The row shown at the top stays between the document's first row and the one that
// puts its last line at the view's bottom, so the view never shows blank space above or below a
// document longer than itself, and one that fits stands still at its top. The roll rests at
// either end for kRestRows of travel, then wraps to the other. No widgets, so it is tested
// without a display.
class DocumentRollModel {
public:
    static constexpr int kTimerIntervalMs = 25;
    // Long enough to read the first lines before they move and the last ones before the roll
    // starts over: two seconds at the about box's 16 rows a second.
    static constexpr int kRestRows = 32;

    // Layout. The roll stops at its first tick when no document has been set.
    void setViewHeight(int height) { viewHeight_ = height > 0 ? height : 0; }
    int viewHeight() const { return viewHeight_; }
    // A freshly rendered document; the roll goes back to its top, resting there first.
    void setDocument(int height);
    void clearDocument()
    {
        hasDocument_ = false;
        documentHeight_ = 0;
    }
    bool hasDocument() const { return hasDocument_; }
    int documentHeight() const { return documentHeight_; }

    bool isRunning() const { return running_; }
    void start() { running_ = true; }
    void pause() { running_ = !running_; }
    void stop() { running_ = false; }

    // Where the roll stands: the document row at the view's top, or beyond the first or the
    // last top row while the roll rests there.
    double rollPosition() const { return rollPosition_; }
    void setRollPosition(double position) { rollPosition_ = position; }
    // The document row shown at the view's top.
    int topRow() const;
    // The top row that shows the document's last line at the view's bottom: the end of the roll.
    int lastTopRow() const { return documentHeight_ > viewHeight_ ? documentHeight_ - viewHeight_ : 0; }

    int scrollSpeed() const { return scrollSpeed_; }
    void setScrollSpeed(int speed) { scrollSpeed_ = speed; }
    int maxStep() const { return maxStep_; }
    void setMaxStep(int step)
    {
        if (step > 0) maxStep_ = step;
    }
    bool speedLatched() const { return speedLatch_; }

    // One timer interval; true when the top row changed and the view must be drawn again.
    bool tick(int intervalMs = kTimerIntervalMs);
    void updateScrollSpeed(double delta);
    // One wheel event: a notch of speed per event while rolling, whatever its size.
    void wheel(int wheelDelta);

    // Dragging with the left button: the press stops a running roll and the release toggles
    // it again, so the roll goes on in the direction the text was last dragged.
    void beginDrag(int mouseY);
    bool dragTo(int mouseY);  // true when the view must be drawn again
    void endDrag();
    bool isDragging() const { return dragActive_; }

    // Where the roll stands as a fraction of the document (0 without a document of height),
    // and the way back to it after the document was rendered anew at another width.
    double relativePosition() const;
    void restoreRelativePosition(double ratio);

private:
    // The roll's ends with their rests; both 0 for a document that fits in the view.
    double firstPosition() const { return lastTopRow() > 0 ? -kRestRows : 0.0; }
    double lastPosition() const { return lastTopRow() > 0 ? lastTopRow() + kRestRows : 0.0; }

    int viewHeight_ = 0;
    int documentHeight_ = 0;
    bool hasDocument_ = false;
    bool running_ = false;
    double rollPosition_ = 0.0;
    int scrollSpeed_ = 5;
    int maxStep_ = 30;
    bool speedLatch_ = false;
    bool dragActive_ = false;
    int dragAnchor_ = 0;
};
