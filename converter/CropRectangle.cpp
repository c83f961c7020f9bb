/*
 * Crops a frame in place without copying pixels. ApplyToFrame turns the inclusive edges into an
 * origin and size, rescales horizontal values for non-square pixels and clamps the cut to the
 * frame. It then has movePlane shift each plane's start pointer and writes the smaller size back.
 */
#include "converter/CropRectangle.h"

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/FrameInterfaces.h"

#include <algorithm>

namespace qorvel::converter {

namespace {

constexpr int32_t kMinimumEdge = 4;

// Clears the lowest bit, rounding a non-negative value down to even: 7 gives 6.
int32_t evenDown(int32_t v) { return v & ~1; }

// Moves plane `index` down `rows` rows and right `columnBytes` bytes inside the frame's buffer.
void movePlane(IQorvelUncompressedVideoFrame* frame, int32_t index, int64_t rows, int64_t columnBytes)
{
    uint8_t* start = nullptr;
    int32_t stride = 0;
    if (FAILED(frame->get_Plane(index, &start)) || !start || FAILED(frame->get_Stride(index, &stride))) return;
    frame->set_Plane(index, start + rows * stride + columnBytes);
}

}  // namespace

CropRectangle CropRectangle::Normalize(const CropRectangle& from)
{
    CropRectangle r;
    // Orders each pair and moves a negative low edge to 0: Left 50, Right 10 gives Left 10, Right
    // 50.
    r.Left = std::max(std::min(from.Left, from.Right), 0);
    r.Right = std::max(from.Left, from.Right);
    r.Top = std::max(std::min(from.Top, from.Bottom), 0);
    r.Bottom = std::max(from.Top, from.Bottom);
    return r;
}

bool CropRectangle::ApplyToFrame(IUnknown* unknown) const
{
    if (!unknown || !IsSet()) return false;
    com::ComPtr<IQorvelUncompressedVideoFrame> frame;
    if (FAILED(unknown->QueryInterface(IQorvelUncompressedVideoFrame::iid, frame.putVoid())) || !frame) return false;
    int32_t c = 0, W = 0, H = 0, ax = 0, ay = 0;
    frame->get_ColorSpace(&c);
    frame->get_Width(&W);
    frame->get_Height(&H);
    frame->get_AspectRatioX(&ax);
    frame->get_AspectRatioY(&ay);

    int32_t x = Left, y = Top;
    int32_t w = Right - Left + 1, h = Bottom - Top + 1;
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
    // The horizontal edges are given in displayed proportions on a frame of non-square pixels.
    if (ax != 0 && ay != 0 && (ax != W || ay != H)) {
        // Example: 720x576 stored at 4:3 gives k = 576/720 * 4/3 ≈ 1.067, so a width of 100
        // becomes 106.
        double k = double(H) / double(W) * ax / ay;
        w = int32_t(w * k);
        x = int32_t(k * x);
    }
    if (Left + w > W) w = W - Left;
    // The scaled left edge may lie right of the given one; the cut must still end inside the row.
    if (x + w > W) w = W - x;
    if (w < kMinimumEdge) return false;
    if (y + h > H) h = H - y;
    if (h < kMinimumEdge) return false;

    const bool bottomUp = (c & media::ColorSpace::BottomUp) != 0;
    const int32_t layout = c & ~media::ColorSpace::BottomUp;
    // A bottom-up buffer stores the picture's last row first, so the cut starts H - h - y rows in:
    // H 480, h 100, y 20 gives 360.
    auto rowOffset = [&] { return bottomUp ? H - h - y : y; };
    switch (layout) {
        case media::ColorSpace::I420:
        case media::ColorSpace::YV12: {
            // The two chroma planes are half size both ways; even values keep their offsets whole,
            // so x 7 becomes 6, or 3 chroma bytes.
            w = evenDown(w), x = evenDown(x), y = evenDown(y), h = evenDown(h);
            int32_t r = rowOffset();
            movePlane(frame.get(), 0, r, x);
            movePlane(frame.get(), 1, r / 2, x / 2);
            movePlane(frame.get(), 2, r / 2, x / 2);
            break;
        }
        case media::ColorSpace::YUY2:
            w = evenDown(w), x = evenDown(x), y = evenDown(y), h = evenDown(h);
            movePlane(frame.get(), 0, rowOffset(), 2 * int64_t(x));
            break;
        case media::ColorSpace::RGB32: movePlane(frame.get(), 0, rowOffset(), 4 * int64_t(x)); break;
        case media::ColorSpace::RGB24: movePlane(frame.get(), 0, rowOffset(), 3 * int64_t(x)); break;
        default: break;
    }
    frame->set_Width(w);
    frame->set_Height(h);
    // Setting the ratio to the size itself marks the pixels square, which the check before the
    // scaling reads as nothing to rescale.
    frame->set_AspectRatioX(w);
    frame->set_AspectRatioY(h);
    return true;
}

}  // namespace qorvel::converter
