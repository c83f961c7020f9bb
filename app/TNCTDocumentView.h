#pragma once

#include "app/DocumentRollModel.h"
#include "app/RFTParser.h"

#include <QImage>
#include <QWidget>

#include <string>

class QTimer;

// Shows an RTF document over a backdrop picture, from its first line at the top, rolling
// slowly upward when it is longer than the control. The document is rendered once into an
// image as wide as the control; a 25 ms timer moves the roll and the control repaints only
// when the top row crosses a whole pixel. The left button drags the text, the wheel changes
// speed and direction.
class TNCTDocumentView : public QWidget {
    Q_OBJECT

public:
    explicit TNCTDocumentView(QWidget* parent = nullptr);
    ~TNCTDocumentView() override;

    // Loads the document and starts the roll, unless it is rolling already.
    void Execute();
    // Toggles the roll: a running roll stops, a stopped one runs on where it stood.
    void Pause();
    void Stop();
    // Renders FileName anew at the control's width and puts the roll at its top.
    void LoadDocument();
    // Draws the current step.
    void Show();
    void UpdateScrollSpeed(double delta);
    // For a host's wheel events: one speed step per event while rolling.
    void UpdateScrollSpeedOnMouseWheel(int wheelDelta);
    // One timer step; the timer calls it, and tests call it to step the roll themselves.
    void TimerEvent();

    const QImage& PictureBack() const { return FOwnPicture; }
    void SetPictureBack(const QImage& picture);
    const std::string& FileName() const { return FFileName; }
    // Takes effect at the next LoadDocument.
    void SetFileName(const std::string& fileName) { FFileName = fileName; }
    int MaxStep() const { return FRoll.maxStep(); }
    void SetMaxStep(int step) { FRoll.setMaxStep(step); }
    int ScrollSpeed() const { return FRoll.scrollSpeed(); }
    void SetScrollSpeed(int speed) { FRoll.setScrollSpeed(speed); }
    int HideDelay() const { return FHideDelay; }
    void SetHideDelay(int delay)
    {
        if (delay >= 0) FHideDelay = delay;
    }
    bool ControlScrollSpeedOnClick() const { return FControlScrollSpeedOnClick; }
    void SetControlScrollSpeedOnClick(bool on) { FControlScrollSpeedOnClick = on; }
    bool ControlScrollSpeedOnExecute() const { return FControlScrollSpeedOnExecute; }
    void SetControlScrollSpeedOnExecute(bool on) { FControlScrollSpeedOnExecute = on; }

    bool isRunning() const { return FRoll.isRunning(); }
    const DocumentRollModel& rollModel() const { return FRoll; }
    const QImage& documentImage() const { return FDocBitmap; }
    const RtfRenderResult& lastRenderResult() const { return FLastRender; }

    // Rendered documents are cut at this many bytes of image; the rest does not roll.
    static constexpr qsizetype kMaxDocumentBytes = 64 * 1024 * 1024;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncTimer();
    void scaleBackdrop();
    RtfRenderResult renderDocument();

    QImage FOwnPicture;
    QTimer* FRollTimer;
    QImage FDocBitmap;   // transparent but for the text
    QImage FBackBitmap;  // the backdrop at the control's size
    DocumentRollModel FRoll;
    RtfRenderResult FLastRender;
    std::string FFileName = "License Agreement.rtf";
    int FHideDelay = 0;
    bool FControlScrollSpeedOnClick = false;
    bool FControlScrollSpeedOnExecute = false;
    bool FCursorOverridden = false;
};
