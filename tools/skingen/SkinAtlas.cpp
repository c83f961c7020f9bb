/*
 * Packs named parts into one picture. place() moves a cursor left to right, starts a new row when
 * a part would pass the right edge, then hands the rectangle to placeAt(). placeAt() paints the
 * part through a clipped, shifted painter and stores its rectangle under its name. used_ records
 * the lowest painted row so image() can crop the 1024-pixel-tall canvas. operator[] returns the
 * stored rectangles once drawing is done.
 */
#include "tools/skingen/SkinAtlas.h"

#include <stdexcept>

SkinAtlas::SkinAtlas(int width, QColor background)
    : canvas_(width, 1024, QImage::Format_ARGB32), background_(background)
{
    canvas_.fill(background);
}

qorvel::skin::Rect SkinAtlas::place(const std::string& name, QSize size,
                                    const std::function<void(QPainter&, QRect)>& draw)
{
    // The wrap test uses the part's full width. On a 256-wide canvas with 24-wide parts and a
    // one-pixel gap, the tenth part starts at x 225 and ends at 249; the eleventh would start at
    // 250 and end at 274, so it goes to the next row.
    if (x_ + size.width() > canvas_.width()) {
        x_ = 0;
        // Rows are one pixel apart. After a row whose tallest part is 24, the next row starts at y
        // 25.
        y_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    const QRect where(QPoint(x_, y_), size);
    x_ += size.width() + 1;
    rowHeight_ = std::max(rowHeight_, size.height());
    return placeAt(name, where, draw);
}

qorvel::skin::Rect SkinAtlas::placeAt(const std::string& name, QRect where,
                                      const std::function<void(QPainter&, QRect)>& draw)
{
    // Each name may be placed once, because the descriptors later look parts up by name.
    if (parts_.count(name)) throw std::logic_error("skin part placed twice: " + name);
    {
        // The painter is scoped so it ends before the next part is drawn or the canvas is copied.
        QPainter painter(&canvas_);
        // Smoothed edges over a key colour would blend into it and leave a coloured fringe
        // once the key is made transparent, so pictures on an opaque key are drawn hard-edged.
        painter.setRenderHint(QPainter::Antialiasing, background_.alpha() < 255);
        // The clip keeps a draw function from painting into neighbouring parts. The translate
        // makes (0,0) the part's own corner, which is the rectangle passed to draw.
        painter.setClipRect(where);
        painter.translate(where.topLeft());
        draw(painter, QRect(QPoint(0, 0), where.size()));
    }
    used_ = std::max(used_, where.bottom() + 1);
    // QRect's right() and bottom() are inclusive, but this Rect stores the edge past the part. For
    // a 24×24 part at (0,0), right() is 23 and the stored right is 24.
    const qorvel::skin::Rect rect{where.left(), where.top(), where.right() + 1, where.bottom() + 1};
    parts_[name] = rect;
    return rect;
}

const qorvel::skin::Rect& SkinAtlas::operator[](const std::string& name) const
{
    auto it = parts_.find(name);
    if (it == parts_.end()) throw std::logic_error("no skin part named " + name);
    return it->second;
}

// At least one row is kept, so an atlas with no parts still gives a 1-pixel-tall image.
QImage SkinAtlas::image() const { return canvas_.copy(0, 0, canvas_.width(), std::max(used_, 1)); }
