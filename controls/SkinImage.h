#pragma once

#include "platform/skin/SkinValues.h"

#include <QColor>
#include <QImage>
#include <QSize>

namespace qorvel::skin {
class TspDataSkinCustomControl;
}

namespace qorvel::controls {

// Building control pictures from a skin picture.
class SkinImage {
public:
    // A part of a skin picture that stretches: its rectangle (picture coordinates), its four
    // corner points and its client rectangle (both relative to the rectangle).
    struct PictureSet {
        skin::Rect rect;
        skin::Point lt, rt, lb, rb;
        skin::Rect client;
    };

    // An image of `size` from `set`: the corners keep their size, the edges and the middle
    // stretch. Without a cap the corners and edge of that end are left out and the middle runs
    // to the border, for a part that continues beyond what is shown.
    static QImage stretch(const QImage& picture, const PictureSet& set, QSize size, bool leftCap = true,
                          bool rightCap = true);
    // The control's own picture ("skinrect" with the descriptor's corner points) at `size`; a
    // descriptor without a client rectangle stretches the whole picture.
    static QImage controlImage(const QImage& picture, const skin::TspDataSkinCustomControl& descriptor, QSize size);
    // A copy in which every pixel of `key` is transparent.
    static QImage withTransparentColor(const QImage& picture, QColor key);
    static QRect toQRect(const skin::Rect& rect) { return QRect(rect.left, rect.top, rect.width(), rect.height()); }
};

}  // namespace qorvel::controls
