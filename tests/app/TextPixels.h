#pragma once

#include <QImage>
#include <QRect>

namespace apptest {

// The dark pixels of `area`: text drawn in black over a light backdrop.
inline int darkPixels(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++count;
    return count;
}

}  // namespace apptest
