/*
 * Stretches skin pictures in nine parts. NinePartStretch cuts a picture part at its corner points
 * into a 3×3 grid and copies each cell into the matching cell of the result. ControlImage and
 * DrawStretched only build the PictureSet it needs, from a descriptor or from margins, and
 * WithTransparentColor clears the pixels of one colour.
 */
#include "platform/skin/SkinPainter.h"

#include "platform/skin/TspDataSkinCustomControl.h"
#include "platform/skin/TspSkinData.h"

#include <QPainter>

#include <algorithm>

namespace qorvel::skin {

namespace {

// Copies one of the nine cells, skipping cells that are empty on either side.
void drawCell(QPainter& painter, const QRect& target, const QImage& picture, const QRect& source)
{
    // A cell is empty when two corner points coincide or the target is smaller than the corners.
    if (target.width() <= 0 || target.height() <= 0 || source.width() <= 0 || source.height() <= 0) return;
    painter.drawImage(target, picture, source);
}

}  // namespace

QImage SkinPainter::NinePartStretch(const QImage& picture, const PictureSet& set, const QSize& size)
{
    const QRect part = set.rect.toQRect();
    if (picture.isNull() || part.isEmpty() || size.isEmpty() || !picture.rect().contains(part)) return {};

    // Column and row boundaries of the source part and of the result. The left cells end at
    // the left points, the right cells start at the right points; points outside the part are
    // clamped so a damaged skin draws something rather than nothing.
    const int w = part.width(), h = part.height();
    const auto clampX = [w](int x) { return std::clamp(x, 0, w); };
    const auto clampY = [h](int y) { return std::clamp(y, 0, h); };
    // Left and top take the larger of their two points, right and bottom the smaller, so no corner
    // cell reaches into the middle.
    const int left = clampX(std::max(set.lt.x, set.lb.x));
    const int right = std::max(left, clampX(std::min(set.rt.x, set.rb.x)));
    const int top = clampY(std::max(set.lt.y, set.rt.y));
    const int bottom = std::max(top, clampY(std::min(set.lb.y, set.rb.y)));
    const int rightWidth = w - right, bottomHeight = h - bottom;

    const int tw = size.width(), th = size.height();
    // The left column keeps its width while the target allows and the right column gets what is
    // left. Example: a part 30 wide with left 10 and right 20, drawn 25 wide, gives tl 10 and tr
    // 15, so the middle shrinks from 10 to 5. Drawn 12 wide, it gives tl 10 and tr 10, so the
    // 10-pixel right cell goes into 2.
    const int tl = std::min(left, tw), tr = std::max(tl, tw - std::min(rightWidth, tw - tl));
    const int tt = std::min(top, th), tb = std::max(tt, th - std::min(bottomHeight, th - tt));

    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // Skipped cells stay transparent.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // Without smoothing, stretched cells repeat source pixels instead of blending them.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int sx[] = {0, left, right, w}, dx[] = {0, tl, tr, tw};
    const int sy[] = {0, top, bottom, h}, dy[] = {0, tt, tb, th};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            drawCell(painter, QRect(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]), picture,
                     QRect(part.left() + sx[col], part.top() + sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]));
    return result;
}

QImage SkinPainter::ControlImage(const TspSkinData& skin, const TspDataSkinCustomControl& ctrl, const QSize& size)
{
    return NinePartStretch(
        skin.Picture(ctrl.PictureIndex),
        PictureSet{ctrl.SkinRect, ctrl.ClRect, ctrl.LTPoint, ctrl.RTPoint, ctrl.LBPoint, ctrl.RBPoint}, size);
}

QImage SkinPainter::WithTransparentColor(const QImage& picture, SkinColor color)
{
    if (picture.isNull()) return picture;
    // ARGB32 gives plain, non-premultiplied pixels to compare. Alpha is masked off so only RGB
    // must match, and a match becomes 0, fully transparent.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = toQColor(color).rgb() & 0xFFFFFFu;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == key) line[x] = 0;
    }
    return result;
}

void SkinPainter::DrawStretched(QPainter& painter, const QRect& target, const QImage& picture, const Rect& source,
                                const QMargins& margins)
{
    // For a 40×20 source with margins of 5, the corner points are (5,5), (35,5), (5,15) and
    // (35,15).
    const PictureSet set{source,
                         {},
                         {margins.left(), margins.top()},
                         {source.width() - margins.right(), margins.top()},
                         {margins.left(), source.height() - margins.bottom()},
                         {source.width() - margins.right(), source.height() - margins.bottom()}};
    const QImage image = NinePartStretch(picture, set, target.size());
    // A null image, from an empty target or a source outside the picture, draws nothing.
    if (!image.isNull()) painter.drawImage(target.topLeft(), image);
}

}  // namespace qorvel::skin
