/*
 * Connects the trim bar's model and mouse handler to a skinned Qt widget. Mouse and wheel events
 * go as coordinates to mouse_, which answers with cursor shapes and focus requests. model_ asks
 * for repaints and new heights through callbacks. Painting builds a Look from the skin and palette
 * and hands it, with model_, to MultyTrimPainter. Skin changes and resizes reset the cached
 * background_ and rerun model_'s layout.
 */
#include "controls/TNCTMultyTrim.h"

#include "controls/SkinImage.h"

#include "app/descriptors/TNCTMultyTrimSkinData.h"
#include "platform/skin/TspSkinData.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace qorvel::controls {

TNCTMultyTrim::TNCTMultyTrim(QWidget* parent) : SkinnedControl(parent)
{
    // Tracking delivers moves without a button held, so mouse_ can set the cursor while the
    // pointer merely hovers.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    model_.onInvalidate = [this] { update(); };
    model_.onHeightRequest = [this](int h) {
        resize(width(), h);
        // updateGeometry makes enclosing layouts read sizeHint again, which takes its height from
        // the model.
        updateGeometry();
    };
    mouse_.onCursor = [this](TrimCursor cursor) { applyCursor(cursor); };
    mouse_.onFocusRequest = [this] { setFocus(Qt::MouseFocusReason); };
    setSkinDataName("ZEZMultyTrim");
}

TNCTMultyTrim::~TNCTMultyTrim()
{
    // Cleared first, so no invalidation raised while the lists are emptied reaches update() on a
    // widget being torn down.
    model_.onInvalidate = nullptr;
    model_.selections().Clear();
    model_.markers().Clear();
}

QSize TNCTMultyTrim::sizeHint() const { return {261, model_.calcHeight(12)}; }

void TNCTMultyTrim::setCanFocused(bool flag)
{
    model_.canFocused = flag;
    // The wheel acts only with focus, so the focus policy follows the flag.
    setFocusPolicy(flag ? Qt::StrongFocus : Qt::NoFocus);
}

void TNCTMultyTrim::changeSkinData()
{
    const TNCTMultyTrimSkinData* descriptor =
        skinData() ? skinData()->FindCtrl<TNCTMultyTrimSkinData>(skinDataName()) : nullptr;
    model_.setSkin(descriptor, skinLoaded());
    // The keyed copy is rebuilt only from a present picture; otherwise it stays null and the
    // painter gets no keyed image.
    keyedPicture_ = QImage();
    if (descriptor) {
        if (const QImage* image = picture(*descriptor))
            keyedPicture_ = SkinImage::withTransparentColor(*image, skin::toQColor(descriptor->TransparentColor));
    }
    // Dropped so that the painter starts from a fresh background for the new skin.
    background_ = QImage();
    // The size is set before fitting and layout so that both use the current size.
    model_.setSize(width(), height());
    model_.fitHeight();
    model_.updateLayout();
}

void TNCTMultyTrim::drawControl(QImage& image)
{
    MultyTrimPainter::Look look;
    if (const auto* descriptor = model_.skin()) {
        look.picture = picture(*descriptor);
        // A null keyed image is passed as null rather than as an empty image.
        look.keyed = keyedPicture_.isNull() ? nullptr : &keyedPicture_;
    }
    // The palette colours are the look used when no skin picture exists.
    look.face = palette().color(QPalette::Button);
    look.shadow = palette().color(QPalette::Dark);
    look.highlight = palette().color(QPalette::Light);
    // Focus is read on each paint, which is why the focus events only repaint.
    look.focused = hasFocus();
    look.alphaBlend = alphaBlend;
    look.alphaBlendValue = alphaBlendValue;
    MultyTrimPainter(model_, look, background_, onCustomDraw).drawControl(image);
}

void TNCTMultyTrim::createControlDefaultImage(QImage& image) { drawControl(image); }

void TNCTMultyTrim::createControlSkinImage(QImage& image) { drawControl(image); }

void TNCTMultyTrim::applyCursor(TrimCursor cursor)
{
    switch (cursor) {
        case TrimCursor::HandPoint: setCursor(Qt::PointingHandCursor); break;
        case TrimCursor::Hand: setCursor(Qt::OpenHandCursor); break;
        case TrimCursor::ClosedHand: setCursor(Qt::ClosedHandCursor); break;
        case TrimCursor::FadeIn:
        case TrimCursor::FadeOut: setCursor(Qt::SizeHorCursor); break;
        case TrimCursor::BeginEdge:
        case TrimCursor::EndEdge: setCursor(Qt::SplitHCursor); break;
        case TrimCursor::Default: setCursor(Qt::ArrowCursor); break;
    }
}

void TNCTMultyTrim::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    mouse_.mouseDown(at.x(), at.y());
}

// Handled as another press so that the second click of a double click is not lost.
void TNCTMultyTrim::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TNCTMultyTrim::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    mouse_.mouseMove(at.x(), at.y());
}

void TNCTMultyTrim::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    mouse_.mouseUp(at.x(), at.y());
}

void TNCTMultyTrim::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int step = delta.y() != 0 ? delta.y() : delta.x();
    // A zero step, a bar that cannot take focus or one without focus ignores the wheel, which then
    // goes to the parent widget.
    if (step == 0 || !model_.canFocused || !hasFocus()) {
        event->ignore();
        return;
    }
    mouse_.wheel(step, true);
    event->accept();
}

void TNCTMultyTrim::leaveEvent(QEvent* event)
{
    // mouse_ learns that the pointer left, since no further moves arrive.
    mouse_.mouseLeave();
    SkinnedControl::leaveEvent(event);
}

void TNCTMultyTrim::focusInEvent(QFocusEvent* event)
{
    update();
    SkinnedControl::focusInEvent(event);
}

void TNCTMultyTrim::focusOutEvent(QFocusEvent* event)
{
    update();
    SkinnedControl::focusOutEvent(event);
}

void TNCTMultyTrim::resizeEvent(QResizeEvent* event)
{
    SkinnedControl::resizeEvent(event);
    // A new size invalidates the cached background; unlike a skin change, the height is not
    // refitted here.
    background_ = QImage();
    model_.setSize(width(), height());
    model_.updateLayout();
}

}  // namespace qorvel::controls
