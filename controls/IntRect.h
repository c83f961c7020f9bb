#pragma once

namespace qorvel::controls {

// A rectangle in control pixels with exclusive right and bottom edges, the convention the
// skin pictures use, so sizes read as right - left.
struct IntRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const IntRect&) const = default;
};

}  // namespace qorvel::controls
