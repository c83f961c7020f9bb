#pragma once

#include "platform/skin/SkinValues.h"

#include <QImage>
#include <QMargins>

class QPainter;
class QRect;
class QSize;

namespace qorvel::skin {

class TspDataSkinCustomControl;
class TspSkinData;

// A picture set: a part of a skin picture with its client rectangle and the four corner points
// between which it stretches (all relative to the part's top-left corner).
struct PictureSet {
    Rect rect;
    Rect client;
    Point lt, rt, lb, rb;
};

// The drawing routines that skinned controls share: nine-part stretching of a picture set,
// the plain look of a descriptor at a size, and transparency by colour.
class SkinPainter {
public:
    // An image of `size` from the part of `picture` the set names: the four corners are copied
    // as they are, the edges stretched along and the middle both ways. A null image when the
    // part lies outside the picture or either size is empty.
    static QImage NinePartStretch(const QImage& picture, const PictureSet& set, const QSize& size);

    // The look of a descriptor at a size: its "skinrect" stretched between its corner points.
    static QImage ControlImage(const TspSkinData& skin, const TspDataSkinCustomControl& ctrl, const QSize& size);

    // The picture with every pixel of `color` made transparent (the skin's "TransparentColor").
    static QImage WithTransparentColor(const QImage& picture, SkinColor color);

    // Draws the part `source` of `picture` into `target`, corners of the sizes in `margins` kept,
    // edges and middle stretched; parts larger than the target are scaled down whole.
    static void DrawStretched(QPainter& painter, const QRect& target, const QImage& picture, const Rect& source,
                              const QMargins& margins);
};

}  // namespace qorvel::skin
