/*
 * Builds control images from a skin picture by nine-slice stretching. stretch copies fixed-size
 * corners, stretched edges and a stretched middle into a transparent image of the target size.
 * controlImage either uses stretch or plainly scales the skin rectangle, depending on whether the
 * descriptor has a client rectangle. withTransparentColor clears pixels of a key colour. Every
 * piece of stretch goes through copyPart, which skips empty spans.
 */
#include "controls/SkinImage.h"

#include "platform/skin/TspDataSkinCustomControl.h"

#include <QPainter>

namespace qorvel::controls {

namespace {

// Source spans are relative to origin's top-left and target spans are image pixels. A piece whose
// source or target has no width or height draws nothing, such as a zero-size corner.
void copyPart(QPainter& painter, const QImage& picture, const skin::Rect& origin, int sx0, int sy0, int sx1, int sy1,
              int dx0, int dy0, int dx1, int dy1)
{
    if (sx1 <= sx0 || sy1 <= sy0 || dx1 <= dx0 || dy1 <= dy0) return;
    painter.drawImage(QRect(dx0, dy0, dx1 - dx0, dy1 - dy0), picture,
                      QRect(origin.left + sx0, origin.top + sy0, sx1 - sx0, sy1 - sy0));
}

}  // namespace

QImage SkinImage::stretch(const QImage& picture, const PictureSet& set, QSize size, bool leftCap, bool rightCap)
{
    // Any of these gives a null QImage instead of a blank one.
    if (size.isEmpty() || picture.isNull() || set.rect.isEmpty()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int w = set.rect.width();
    const int h = set.rect.height();
    const int W = size.width();
    const int H = size.height();
    // dw and dh are how far the right and bottom points move. Example: a 20-wide rect with rt.x 15
    // drawn 100 wide gives dw 80, so rt.x becomes 95. They are negative when the target is
    // smaller.
    const int dw = W - w;
    const int dh = H - h;
    // The target's points: the right and bottom ones move with the size.
    skin::Point lt = set.lt;
    skin::Point rt{set.rt.x + dw, set.rt.y};
    skin::Point lb{set.lb.x, set.lb.y + dh};
    skin::Point rb{set.rb.x + dw, set.rb.y + dh};
    skin::Rect client{set.client.left, set.client.top, set.client.right + dw, set.client.bottom + dh};
    // With no left cap the left corners and edge collapse to column 0, so the middle starts at the
    // border and the left-edge copy is skipped.
    if (!leftCap) {
        lt.x = lb.x = 0;
        client.left = 0;
    }
    if (!rightCap) {
        rt.x = rb.x = W;
        client.right = W;
    }
    // c is the client rectangle in the source; client is its moved counterpart in the target.
    const skin::Rect& c = set.client;
    QPainter painter(&image);
    // Source mode makes each piece replace pixels instead of blending with the transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The middle goes first, then the edges, then the corners. Where pieces overlap, the later one
    // replaces the earlier.
    copyPart(painter, picture, set.rect, c.left, c.top, c.right, c.bottom, client.left, client.top, client.right,
             client.bottom);
    copyPart(painter, picture, set.rect, set.lt.x, 0, set.rt.x, c.top, lt.x, 0, rt.x, client.top);
    copyPart(painter, picture, set.rect, set.lb.x, c.bottom, set.rb.x, h, lb.x, client.bottom, rb.x, H);
    if (leftCap) copyPart(painter, picture, set.rect, 0, set.lt.y, c.left, set.lb.y, 0, lt.y, client.left, lb.y);
    if (rightCap) copyPart(painter, picture, set.rect, c.right, set.rt.y, w, set.rb.y, client.right, rt.y, W, rb.y);
    // The corners copy equal source and target spans, so they keep their size.
    copyPart(painter, picture, set.rect, 0, 0, set.lt.x, set.lt.y, 0, 0, lt.x, lt.y);
    copyPart(painter, picture, set.rect, set.rt.x, 0, w, set.rt.y, rt.x, 0, W, rt.y);
    copyPart(painter, picture, set.rect, 0, set.lb.y, set.lb.x, h, 0, lb.y, lb.x, H);
    copyPart(painter, picture, set.rect, set.rb.x, set.rb.y, w, h, rb.x, rb.y, W, H);
    return image;
}

QImage SkinImage::controlImage(const QImage& picture, const skin::TspDataSkinCustomControl& descriptor, QSize size)
{
    // With no client rectangle the whole skin rectangle is scaled to size, ignoring its aspect
    // ratio.
    if (descriptor.ClRect.isEmpty()) {
        if (size.isEmpty() || picture.isNull() || descriptor.SkinRect.isEmpty()) return {};
        return picture.copy(toQRect(descriptor.SkinRect)).scaled(size);
    }
    const PictureSet set{descriptor.SkinRect, descriptor.LTPoint, descriptor.RTPoint,
                         descriptor.LBPoint,  descriptor.RBPoint, descriptor.ClRect};
    return stretch(picture, set, size);
}

QImage SkinImage::withTransparentColor(const QImage& picture, QColor key)
{
    // The non-premultiplied format makes writing 0 a fully transparent pixel. Only the RGB bits
    // are compared, so the alpha of both the pixel and the key is ignored.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = key.rgb() & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == keyRgb) line[x] = 0;
        }
    }
    return image;
}

}  // namespace qorvel::controls
