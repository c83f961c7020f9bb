#pragma once

#include <QImage>
#include <QSize>

// The pixels of a form's drop shadow: a colour picture weighted by an alpha mask, prepared once
// and then stretched to any window size. The corners and edges keep their pixels; the middle
// repeats one column and one row next to the stretch points.
class FormShadowPicture {
public:
    // How far the picture's corners reach: the left-top stretch point, and the distances of the
    // right-bottom stretch point from the right and bottom edges.
    struct Borders {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Borders&) const = default;
    };

    // Weights `colour` by `mask` (its blue channel) into premultiplied pixels. Keeps the pixels
    // it has, and answers false, unless both pictures exist and have the same size. Mask values
    // of 255 become transparent with `hideOpaque` (the part the form covers); `alpha` below 255
    // scales every mask value.
    bool Prepare(const QImage& colour, const QImage& mask, bool hideOpaque, int alpha);

    // The shadow stretched to `size`; a null image when it is empty or nothing is prepared.
    QImage Render(QSize size) const;

    void SetBorders(Borders borders) { borders_ = borders; }
    const Borders& borders() const { return borders_; }
    bool HasPixels() const { return !pixels_.isNull(); }
    const QImage& Pixels() const { return pixels_; }

private:
    QImage pixels_;  // ARGB32 premultiplied
    Borders borders_;
};
