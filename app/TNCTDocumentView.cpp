/*
 * Shows a rolling RTF document over a backdrop picture. A `DocumentRollModel` holds the roll's
 * state (running, dragging, top row, speed). The timer, the mouse and the wheel feed that model,
 * and `syncTimer` keeps the timer active exactly while the model runs. `LoadDocument` renders the
 * file into `FDocBitmap` at the control's width and tells the model the document and view heights.
 * `paintEvent` draws the scaled backdrop, then the document rows from the model's top row down.
 */
#include "app/TNCTDocumentView.h"

#include "app/PainterDrawingSurface.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <exception>
#include <filesystem>

namespace {

Q_LOGGING_CATEGORY(lcDocumentView, "cliprunner.documentview")

}  // namespace

// The timer has this widget as its parent, so it is deleted with the widget.
TNCTDocumentView::TNCTDocumentView(QWidget* parent) : QWidget(parent), FRollTimer(new QTimer(this))
{
    // Every paint covers the whole control, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(QStringLiteral("Arial"), 7));
    setCursor(Qt::OpenHandCursor);
    FRollTimer->setInterval(DocumentRollModel::kTimerIntervalMs);
    connect(FRollTimer, &QTimer::timeout, this, &TNCTDocumentView::TimerEvent);
}

TNCTDocumentView::~TNCTDocumentView()
{
    // If the widget is destroyed mid-drag, the closed-hand override cursor would otherwise stay on
    // the whole application.
    if (FCursorOverridden) QApplication::restoreOverrideCursor();
}

void TNCTDocumentView::Execute()
{
    // Focus is needed for the wheel to work, because `wheelEvent` ignores events while the control
    // lacks focus.
    if (isVisible() && FControlScrollSpeedOnExecute) setFocus();
    if (FRoll.isRunning()) return;
    LoadDocument();
    FRoll.start();
    syncTimer();
    setCursor(Qt::OpenHandCursor);
}

void TNCTDocumentView::Pause()
{
    FRoll.pause();
    syncTimer();
}

void TNCTDocumentView::Stop()
{
    FRoll.stop();
    syncTimer();
}

void TNCTDocumentView::syncTimer()
{
    if (FRoll.isRunning() && !FRollTimer->isActive()) FRollTimer->start();
    else if (!FRoll.isRunning() && FRollTimer->isActive()) FRollTimer->stop();
}

void TNCTDocumentView::LoadDocument()
{
    std::error_code ec;
    // A missing file leaves the previous image and roll untouched.
    if (!std::filesystem::is_regular_file(FFileName, ec)) return;

    FLastRender = renderDocument();
    // A failed render is still shown; the image holds whatever text was read before the failure.
    if (!FLastRender.ok())
        qCWarning(lcDocumentView, "%s: %s; showing the text read before it", FFileName.c_str(),
                  rtfStatusText(FLastRender.status));
    scaleBackdrop();
    FRoll.setViewHeight(height());
    // The view height is set first, so the model knows both heights when the document arrives.
    FRoll.setDocument(FDocBitmap.isNull() ? 0 : FDocBitmap.height());
    update();
}

RtfRenderResult TNCTDocumentView::renderDocument()
{
    // The image is cleared first, so a zero width or a failed allocation leaves no image at all.
    FDocBitmap = QImage();
    const int w = width();
    if (w <= 0) return {};

    RFTParser reader;
    RtfRenderResult result;
    try {
        // First pass measures only; the metrics come from an image like the final one.
        const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        PainterDrawingSurface measure(font(), &probe, w);
        result = reader.Render(FFileName, measure);

        // The limit is computed in qsizetype so that the product cannot overflow. At width 400, 64
        // MiB / 1600 bytes gives 41943 rows; the result is never below 1.
        const int maxRows = static_cast<int>(std::max<qsizetype>(1, kMaxDocumentBytes / (qsizetype{w} * 4)));
        if (result.height > maxRows)
            qCWarning(lcDocumentView, "%s: %d rows of text, showing the first %d", FFileName.c_str(), result.height,
                      maxRows);
        const int rows = std::min(result.height, maxRows);
        if (rows <= 0) return result;

        FDocBitmap = QImage(w, rows, QImage::Format_ARGB32_Premultiplied);
        if (FDocBitmap.isNull()) return result;
        // The transparent fill lets the backdrop show around the text.
        FDocBitmap.fill(Qt::transparent);
        QPainter painter(&FDocBitmap);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        PainterDrawingSurface draw(font(), &FDocBitmap, w, &painter);
        result = reader.Render(FFileName, draw);
    } catch (const std::exception& e) {
        // On an exception, `result` keeps what the last completed pass returned.
        qCWarning(lcDocumentView, "%s: rendering stopped: %s", FFileName.c_str(), e.what());
    }
    return result;
}

void TNCTDocumentView::scaleBackdrop()
{
    if (FOwnPicture.isNull() || width() <= 0 || height() <= 0) FBackBitmap = QImage();
    else FBackBitmap = FOwnPicture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TNCTDocumentView::TimerEvent()
{
    if (FRoll.tick()) Show();
    // `tick` may end the roll, so the timer is synced after every step.
    syncTimer();
}

void TNCTDocumentView::Show()
{
    if (FDocBitmap.isNull()) return;
    update();
}

void TNCTDocumentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (FBackBitmap.isNull()) painter.fillRect(rect(), palette().color(QPalette::Base));
    else painter.drawImage(0, 0, FBackBitmap);
    if (FDocBitmap.isNull()) return;

    const int top = FRoll.topRow();
    const QRect slice = QRect(0, top, width(), height()).intersected(FDocBitmap.rect());
    // With top 100, a view 300 high and a 350-row document, rows 100 to 349 are drawn at y 0. A
    // negative top would place the document lower.
    if (!slice.isEmpty()) painter.drawImage(QPoint(0, slice.top() - top), FDocBitmap, slice);
}

void TNCTDocumentView::SetPictureBack(const QImage& picture)
{
    FOwnPicture = picture;
    scaleBackdrop();
    update();
}

void TNCTDocumentView::UpdateScrollSpeed(double delta) { FRoll.updateScrollSpeed(delta); }

void TNCTDocumentView::UpdateScrollSpeedOnMouseWheel(int wheelDelta) { FRoll.wheel(wheelDelta); }

void TNCTDocumentView::mousePressEvent(QMouseEvent* event)
{
    if (isVisible() && FControlScrollSpeedOnClick) setFocus();
    if (event->button() != Qt::LeftButton) return;
    // Override cursors stack in Qt, so the flag lets only one be pushed.
    if (!FCursorOverridden) QApplication::setOverrideCursor(Qt::ClosedHandCursor);
    FCursorOverridden = true;
    FRoll.beginDrag(static_cast<int>(event->position().y()));
    syncTimer();
}

void TNCTDocumentView::mouseMoveEvent(QMouseEvent* event)
{
    if (FRoll.dragTo(static_cast<int>(event->position().y()))) Show();
}

void TNCTDocumentView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release ends only a drag that this control began.
    if (event->button() != Qt::LeftButton || !FRoll.isDragging()) return;
    if (FCursorOverridden) QApplication::restoreOverrideCursor();
    FCursorOverridden = false;
    FRoll.endDrag();
    syncTimer();
}

// Qt hands an unaccepted wheel event on to the parent, and the about box forwards its own
// wheel events here: accepting the one we use keeps a notch from counting twice.
void TNCTDocumentView::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    FRoll.wheel(event->angleDelta().y());
    event->accept();
}

void TNCTDocumentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scaleBackdrop();
    FRoll.setViewHeight(height());
    // A stopped roll keeps its image at the old width until the next `LoadDocument`.
    if (!FRoll.isRunning()) return;
    const double ratio = FRoll.relativePosition();
    // A new width changes the line wrapping, so the document is rendered anew. The relative
    // position keeps the same part of the text in view.
    LoadDocument();
    FRoll.restoreRelativePosition(ratio);
}
