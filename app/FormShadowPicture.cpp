/*
 * Builds a shadow bitmap once and stretches it to window sizes. Prepare multiplies each colour
 * pixel by its mask weight into premultiplied ARGB. Render maps every destination column and row
 * to a source index, copying corners and edges as they are and repeating the single column and row
 * just past the left and top borders across the middle.
 */
#include "app/FormShadowPicture.h"

#include <algorithm>
#include <vector>

bool FormShadowPicture::Prepare(const QImage& colour, const QImage& mask, bool hideOpaque, int alpha)
{
    if (colour.isNull() || mask.isNull() || colour.size() != mask.size()) return false;
    const QImage c = colour.convertToFormat(QImage::Format_RGB32);
    const QImage m = mask.convertToFormat(QImage::Format_RGB32);
    QImage out(c.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        const auto* cRow = reinterpret_cast<const QRgb*>(c.constScanLine(y));
        const auto* mRow = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        auto* oRow = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            int t = qBlue(mRow[x]);
            if (hideOpaque && t == 255) {
                oRow[x] = 0;
                continue;
            }
            // With alpha 128, a mask value of 255 becomes (128*255)>>8 = 127. The colour channels
            // below are scaled by the same weight, so red 200 gives 99.
            if (alpha != 255) t = ((alpha * t) >> 8) & 0xff;
            oRow[x] = qRgba((qRed(cRow[x]) * t) >> 8, (qGreen(cRow[x]) * t) >> 8, (qBlue(cRow[x]) * t) >> 8, t);
        }
    }
    pixels_ = std::move(out);
    return true;
}

QImage FormShadowPicture::Render(QSize size) const
{
    const int w = size.width(), h = size.height();
    if (w < 1 || h < 1 || pixels_.isNull()) return {};
    const int sw = pixels_.width(), sh = pixels_.height();

    // Source index along one axis. Borders come from skin values and may be anything, so every
    // index is kept inside the picture.
    auto source = [](long long d, long long length, long long sourceLength, long long near, long long far) {
        // Example: a source 20 wide, borders 5 and 5, target 100. x 0..5 keep their index, 6..95
        // all read column 6, and 96..99 read 16..19.
        const long long s = d > length - far ? d + (sourceLength - length) : d > near ? near + 1 : d;
        return static_cast<int>(std::clamp(s, 0LL, sourceLength - 1));
    };
    std::vector<int> sx(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) sx[size_t(x)] = source(x, w, sw, borders_.left, borders_.right);

    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        const auto* src =
            reinterpret_cast<const QRgb*>(pixels_.constScanLine(source(y, h, sh, borders_.top, borders_.bottom)));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) dst[x] = src[sx[size_t(x)]];
    }
    return out;
}
