#pragma once

#include <QColor>
#include <QImage>

// Pixel probes compare 8-bit RGB: palette colours carry more precision than an image keeps.
inline QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

inline QRgb rgb(const QColor& color) { return color.rgb() & 0xFFFFFFu; }
