#include "wizard/EditionIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace {

struct IconLook {
    int deviceMode;
    const char* mark;
    QRgb colour;
};

// One colour and a short mark per edition, on the same rounded tile, so that the editions
// tell apart in a task bar while looking like one family.
constexpr IconLook kLooks[] = {
    {-1, "C", 0xff2e6fb7}, {1, "iP", 0xff7a7f87}, {2, "PSP", 0xff1d2a6b}, {5, "Z", 0xff2f8f4e},
    {6, "A", 0xffc25b12},  {7, "BB", 0xff222222}, {8, "PS3", 0xff3b3b9c}, {9, "X", 0xff3a9a2a},
};

QPixmap draw(const IconLook& look, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    const qreal margin = size / 16.0;
    tile.addRoundedRect(QRectF(margin, margin, size - 2 * margin, size - 2 * margin), size / 5.0, size / 5.0);
    QLinearGradient shade(0, 0, 0, size);
    shade.setColorAt(0, QColor(look.colour).lighter(140));
    shade.setColorAt(1, QColor(look.colour));
    p.fillPath(tile, shade);
    // A play triangle: the program turns films into something to play.
    QPainterPath triangle;
    triangle.moveTo(size * 0.30, size * 0.18);
    triangle.lineTo(size * 0.30, size * 0.52);
    triangle.lineTo(size * 0.58, size * 0.35);
    triangle.closeSubpath();
    p.fillPath(triangle, QColor(255, 255, 255, 200));
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(6, static_cast<int>(size * (std::strlen(look.mark) > 2 ? 0.28 : 0.36))));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, size * 0.50, size, size * 0.44), Qt::AlignCenter, QString::fromLatin1(look.mark));
    return pixmap;
}

}  // namespace

QIcon EditionIcon(int deviceMode)
{
    const IconLook* look = &kLooks[0];
    for (const IconLook& l : kLooks)
        if (l.deviceMode == deviceMode) look = &l;
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(draw(*look, size));
    return icon;
}
