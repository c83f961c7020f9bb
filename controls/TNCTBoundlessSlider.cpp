/*
 * The activity-bar widget forwards each setter to a BoundlessSliderModel and repaints at once when
 * visible. A 30 ms QTimer ticks the model, and syncTimer starts or stops it from the model after
 * Run, Progress or clear change. With a descriptor bound in changeSkinData it draws the stretched
 * control picture, then pieces of a stretched thumb and the caption. Otherwise it draws gradient
 * thumbs from the model, a caption and a border. resizeEvent passes the size to the model and
 * rebuilds the rounded mask.
 */
#include "controls/TNCTBoundlessSlider.h"

#include "controls/SkinImage.h"

#include "app/descriptors/TNCTBoundlessSliderSkinData.h"
#include "platform/skin/TspSkinData.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace qorvel::controls {

namespace {

// Returns colour i of n from a toward b, truncating each channel. Example: red 0 to 255 with n 4
// and i 1 gives 63.75, which becomes 63. Callers loop i below n, so b itself is never reached.
QColor step(const QColor& a, const QColor& b, int i, int n)
{
    // Each channel steps in floating point and is cut per strip.
    auto channel = [&](int ca, int cb) { return static_cast<int>(ca + i * static_cast<double>(cb - ca) / n); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

}  // namespace

TNCTBoundlessSlider::TNCTBoundlessSlider(QWidget* parent) : SkinnedControl(parent)
{
    // Tells Qt that the paint covers the whole widget, so Qt skips erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The colours are taken from the palette once here; later palette changes do not reach them.
    colorBorder_ = palette().color(QPalette::Dark);
    colorBack_ = palette().color(QPalette::Base);
    colorThumb_ = palette().color(QPalette::Dark);
    colorThumbEnd_ = palette().color(QPalette::Base);
    timer_.setInterval(30);
    // Each timeout advances the model and repaints synchronously.
    connect(&timer_, &QTimer::timeout, this, [this] {
        model_.tick();
        repaintNow();
    });
    // Skin data is usually absent this early, so the model gets no skin until setSkinData binds
    // one.
    setSkinDataName("ZEZBoundlessSlider");
}

TNCTBoundlessSlider::~TNCTBoundlessSlider() { timer_.stop(); }

void TNCTBoundlessSlider::repaintNow()
{
    // repaint draws immediately instead of queuing; a hidden control skips it.
    if (isVisible()) repaint();
}

void TNCTBoundlessSlider::syncTimer()
{
    // Keeps the timer matching the model after any change that can start or stop the animation.
    if (model_.timerEnabled()) timer_.start();
    else timer_.stop();
}

void TNCTBoundlessSlider::setCaption(const QString& caption)
{
    caption_ = caption;
    repaintNow();
}

void TNCTBoundlessSlider::setBorderStyle(TNCTBorderStyle style)
{
    borderStyle_ = style;
    applyRegion();
    repaintNow();
}

void TNCTBoundlessSlider::setSliderStyle(TNCTBlsSliderStyle style)
{
    model_.setSliderStyle(style);
    repaintNow();
}

void TNCTBoundlessSlider::setAutoThumbLength(bool flag)
{
    model_.setAutoThumbLength(flag);
    repaintNow();
}

void TNCTBoundlessSlider::setThumbLength(int v)
{
    model_.setThumbLength(v);
    repaintNow();
}

void TNCTBoundlessSlider::setThumbCount(int v)
{
    model_.setThumbCount(v);
    repaintNow();
}

void TNCTBoundlessSlider::setRun(bool v)
{
    model_.setRun(v);
    syncTimer();
    repaintNow();
}

void TNCTBoundlessSlider::setProgress(bool v)
{
    model_.setProgress(v);
    syncTimer();
    repaintNow();
}

void TNCTBoundlessSlider::setMin(int v)
{
    model_.setMin(v);
    repaintNow();
}

void TNCTBoundlessSlider::setMax(int v)
{
    model_.setMax(v);
    repaintNow();
}

void TNCTBoundlessSlider::setPosition(int v)
{
    const int before = model_.getPosition();
    model_.setPosition(v);
    // Repaints only when the model's position actually changed, so a value it leaves as it was
    // costs nothing.
    if (model_.getPosition() != before) repaintNow();
}

void TNCTBoundlessSlider::clear()
{
    model_.clear();
    syncTimer();
    repaintNow();
}

void TNCTBoundlessSlider::setColorBorder(const QColor& c)
{
    colorBorder_ = c;
    repaintNow();
}

void TNCTBoundlessSlider::setColorBack(const QColor& c)
{
    colorBack_ = c;
    repaintNow();
}

void TNCTBoundlessSlider::setColorThumb(const QColor& c)
{
    colorThumb_ = c;
    repaintNow();
}

void TNCTBoundlessSlider::setColorThumbEnd(const QColor& c)
{
    colorThumbEnd_ = c;
    repaintNow();
}

void TNCTBoundlessSlider::changeSkinData()
{
    // Null skin data gives the model no skin, which makes hasSkinImage false and selects the
    // built-in look.
    model_.setSkin(skinData() ? skinData()->FindCtrl<TNCTBoundlessSliderSkinData>(skinDataName()) : nullptr);
}

void TNCTBoundlessSlider::resizeEvent(QResizeEvent* event)
{
    SkinnedControl::resizeEvent(event);
    // The model lays out its thumbs from the widget size, and the mask depends on the size too.
    model_.setSize(width(), height());
    applyRegion();
}

void TNCTBoundlessSlider::applyRegion()
{
    // Only the rounded border uses a mask; the other styles clear any mask left from an earlier
    // style.
    if (borderStyle_ != TNCTBorderStyle::sFlatRoundRect) {
        clearMask();
        return;
    }
    QPainterPath path;
    // The path is one pixel larger than the widget, so the mask keeps the right and bottom pixels
    // where drawBorder strokes. It uses the same 2.5 radius as drawBorder.
    path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 2.5, 2.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void TNCTBoundlessSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // The callback runs before the base class handles the release.
    if (onMouseUp) {
        const QPoint at = event->position().toPoint();
        onMouseUp(at.x(), at.y());
    }
    SkinnedControl::mouseReleaseEvent(event);
}

void TNCTBoundlessSlider::drawGradient(QImage& image, QColor a, QColor b, int x, int y, int width, int last) const
{
    if (width <= 0 || last <= 0) return;
    QPainter p(&image);
    // In the mirrored branch the strips run from row y down to row last. In the other branch last
    // rows are drawn from y.
    if (model_.sliderStyle() == TNCTBlsSliderStyle::bsGradient) {
        // Mirrored: colour A at the centre fading to B at both ends.
        const int n = width / 2;
        // Example: width 10 gives n 5 and centre x+5. i 0 is the centre in colour a, and i 4
        // paints x+1 and x+9.
        const int centre = x + n;
        for (int i = 0; i < n; ++i) {
            const QColor c = step(a, b, i, n);
            p.fillRect(QRect(centre - i, y, 1, last - y), c);
            p.fillRect(QRect(centre + i, y, 1, last - y), c);
        }
        return;
    }
    // Row r gets step r of last, so the top row is colour a.
    for (int r = 0; r < last; ++r) p.fillRect(QRect(x, y + r, width, 1), step(a, b, r, last));
}

void TNCTBoundlessSlider::drawBorder(QImage& image) const
{
    QPainter p(&image);
    const int right = width();
    const int bottom = height();
    switch (borderStyle_) {
        case TNCTBorderStyle::sRect3D:
            // Light on the bottom and right with dark on the top and left gives a sunken edge.
            p.setPen(palette().color(QPalette::Light));
            p.drawLine(0, bottom - 1, right - 2, bottom - 1);
            p.drawLine(right - 1, 0, right - 1, bottom - 1);
            p.setPen(palette().color(QPalette::Dark));
            p.drawLine(0, 0, right - 2, 0);
            p.drawLine(0, 0, 0, bottom - 2);
            break;
        case TNCTBorderStyle::sFlatRect:
            p.setPen(colorBorder_);
            p.drawRect(0, 0, right - 1, bottom - 1);
            break;
        case TNCTBorderStyle::sFlatRoundRect:
            p.setPen(colorBorder_);
            p.drawRoundedRect(QRectF(0, 0, right - 1, bottom - 1), 2.5, 2.5);
            break;
    }
}

void TNCTBoundlessSlider::createControlDefaultImage(QImage& image)
{
    QColor back = colorBack_;
    QColor thumb = colorThumb_;
    QColor thumbEnd = colorThumbEnd_;
    // Any skin data, even one without a matching descriptor, overrides the colour properties with
    // the palette.
    if (skinData()) {
        // With a skin the colours follow the skinned palette.
        back = palette().color(QPalette::Base);
        thumb = palette().color(QPalette::Dark);
        thumbEnd = palette().color(QPalette::Base);
    }
    image.fill(back);
    for (const auto& call : model_.builtInThumbs())
        drawGradient(image, thumb, thumbEnd, call.x, call.y, call.width, call.last);

    // The caption is drawn only in the gradient style and is centred using font metrics. x0 goes
    // negative when the text is wider than the widget.
    if (model_.sliderStyle() == TNCTBlsSliderStyle::bsGradient && !caption_.isEmpty()) {
        QPainter p(&image);
        p.setFont(font());
        const QFontMetrics metrics(font());
        const int x0 = (width() - metrics.horizontalAdvance(caption_)) / 2;
        const int y0 = (height() - metrics.height()) / 2;
        // The text's grey level comes from the model for the text's left edge.
        const int grey = model_.captionGrey(x0);
        p.setPen(QColor(grey, grey, grey));
        p.drawText(QRect(x0, y0, width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop, caption_);
    }
    // The border is drawn last so it stays above the thumbs.
    drawBorder(image);
}

void TNCTBoundlessSlider::createControlSkinImage(QImage& image)
{
    // This runs only when hasSkinImage is true, so the model's skin is non-null here.
    const auto& skin = *model_.skin();
    const QImage* skinPicture = picture(skin);
    // Without a picture the image stays transparent from paintEvent.
    if (!skinPicture) return;
    {
        QPainter p(&image);
        // The painter is scoped so it ends before the second painter opens on the same image.
        p.drawImage(0, 0, SkinImage::controlImage(*skinPicture, skin, size()));
    }
    const int l = model_.leftMargin();
    const int t = model_.topMargin();
    const int rm = model_.rightMargin();
    const int bm = model_.bottomMargin();
    const int thumbWidth = model_.skinThumbWidth();
    // The thumb fills the height between the top and bottom margins.
    const int thumbHeight = height() - t - bm;
    const skin::Rect inner{skin.ThumbLT.x, skin.ThumbLT.y, skin.ThumbRB.x, skin.ThumbRB.y};
    if (thumbWidth < 1 || thumbHeight < 1 || skin.ThumbRect.isEmpty() || inner.isEmpty()) return;
    // ThumbLT and ThumbRB give all four corners. Example: LT (3,2) and RB (17,8) give rt (17,2)
    // and lb (3,8).
    const SkinImage::PictureSet set{
        skin.ThumbRect, skin.ThumbLT, {skin.ThumbRB.x, skin.ThumbLT.y}, {skin.ThumbLT.x, skin.ThumbRB.y},
        skin.ThumbRB,   inner};
    const QImage thumb = SkinImage::stretch(*skinPicture, set, QSize(thumbWidth, thumbHeight));
    QPainter p(&image);
    // Each piece copies thumb columns from up to, but not including, to, placing them at dstX on
    // the top margin.
    for (const auto& piece : model_.skinPieces(thumb.width()))
        p.drawImage(QPoint(piece.dstX, t), thumb, QRect(piece.from, 0, piece.to - piece.from, thumb.height()));
    if (!caption_.isEmpty()) {
        const QFontMetrics metrics(font());
        // The caption is centred within the margins. Example: width 200, l and rm 5 and text 50
        // give (190-50)/2+5 = 75.
        const int x = (width() - l - rm - metrics.horizontalAdvance(caption_)) / 2 + l;
        const int y = (height() - t - bm - metrics.height()) / 2 + t;
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(x, y, width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop, caption_);
    }
}

}  // namespace qorvel::controls
