/*
 * Draws the eight 16 x 16 preview button pictures on transparent pixmaps with antialiased fills
 * and no outline. A shared triangle path and a bracket helper build the shapes, and each index
 * picks one picture's recipe: dark ink marks the action, blue marks the selection's edges.
 */
#include "wizard/preview/PlayButtonPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 16;
const QColor kInk(40, 48, 64);
const QColor kMark(30, 110, 200);

// The triangle's flat side stands at `left` when it points right and at `right` otherwise, with
// its tip at the vertical middle; the play picture's (4, 2, 13, 14) puts the tip at (13, 8).
QPainterPath Triangle(qreal left, qreal top, qreal right, qreal bottom, bool pointsRight)
{
    QPainterPath path;
    const qreal middle = (top + bottom) / 2;
    if (pointsRight) {
        path.moveTo(left, top);
        path.lineTo(right, middle);
        path.lineTo(left, bottom);
    } else {
        path.moveTo(right, top);
        path.lineTo(left, middle);
        path.lineTo(right, bottom);
    }
    path.closeSubpath();
    return path;
}

// A bracket standing for one end of the selection: its foot points into the selection.
void Bracket(QPainter& p, qreal x, bool opensRight)
{
    // A vertical bar 2 wide from y 2 to 14 at `x`, with 2-high feet 5 wide along its top and
    // bottom edges.
    const qreal foot = opensRight ? 3 : -3;
    p.fillRect(QRectF(x, 2, 2, 12), kMark);
    p.fillRect(QRectF(opensRight ? x : x + 2 + foot, 2, 2 + 3, 2), kMark);
    p.fillRect(QRectF(opensRight ? x : x + 2 + foot, 12, 2 + 3, 2), kMark);
}

QPixmap Draw(int index)
{
    // A QPixmap's initial contents are undefined, so it is cleared to transparent before anything
    // is painted.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Any index outside 0 to 7 falls to default and leaves the pixmap fully transparent.
    switch (index) {
        case 0:  // play
            p.fillPath(Triangle(4, 2, 13, 14, true), kInk);
            break;
        case 1:  // pause
            p.fillRect(QRectF(4, 3, 3, 10), kInk);
            p.fillRect(QRectF(9, 3, 3, 10), kInk);
            break;
        case 2:  // the selection begins at the cursor
            Bracket(p, 3, true);
            p.fillPath(Triangle(8, 5, 13, 11, false), kInk);
            break;
        case 3:  // the selection ends at the cursor
            Bracket(p, 11, false);
            p.fillPath(Triangle(3, 5, 8, 11, true), kInk);
            break;
        case 4:  // go to the selection's begin
            p.fillRect(QRectF(3, 3, 2, 10), kInk);
            p.fillPath(Triangle(5, 3, 13, 13, false), kInk);
            break;
        case 5:  // go to the selection's end
            p.fillRect(QRectF(11, 3, 2, 10), kInk);
            p.fillPath(Triangle(3, 3, 11, 13, true), kInk);
            break;
        case 6:  // play the selection
            Bracket(p, 1, true);
            Bracket(p, 13, false);
            p.fillPath(Triangle(5.5, 4, 11, 12, true), kInk);
            break;
        case 7:  // select all
            p.fillRect(QRectF(1, 2, 2, 12), kMark);
            p.fillRect(QRectF(13, 2, 2, 12), kMark);
            p.fillRect(QRectF(6, 7, 4, 2), kInk);
            p.fillPath(Triangle(3, 4, 7, 12, false), kInk);
            p.fillPath(Triangle(9, 4, 13, 12, true), kInk);
            break;
        default: break;
    }
    return pixmap;
}

}  // namespace

QList<QPixmap> PlayButtonPictures()
{
    QList<QPixmap> pictures;
    // Indexes 0 to 7 are exactly the cases Draw paints, so the list always has eight entries.
    for (int i = 0; i < 8; ++i) pictures.push_back(Draw(i));
    return pictures;
}
