#pragma once

#include "platform/skin/SkinValues.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <map>
#include <string>

// One skin picture being drawn: parts are placed left to right in rows of a fixed width and
// remembered by name, so the descriptors can point at them.
class SkinAtlas {
public:
    SkinAtlas(int width, QColor background);

    // Places a part of `size`, lets `draw` paint it (the painter's origin is the part's corner)
    // and returns its rectangle in the picture.
    qorvel::skin::Rect place(const std::string& name, QSize size, const std::function<void(QPainter&, QRect)>& draw);
    // Paints a part at a fixed place (for pictures laid out by hand; do not mix with place()).
    qorvel::skin::Rect placeAt(const std::string& name, QRect where, const std::function<void(QPainter&, QRect)>& draw);
    const qorvel::skin::Rect& operator[](const std::string& name) const;

    // The picture, cut to the rows in use.
    QImage image() const;

private:
    QImage canvas_;
    QColor background_;
    int x_ = 0, y_ = 0, rowHeight_ = 0, used_ = 0;
    std::map<std::string, qorvel::skin::Rect> parts_;
};
