/*
 * Checks CropRectangle on real frames of each colour space. Each case allocates a frame, applies a
 * crop and compares the new size and aspect ratio. It also compares how far each plane's start
 * pointer moved, measured as rows times the stride read before the crop, plus bytes. Separate
 * tests cover how Normalize orders and clamps edges and that a null frame is refused.
 */
#include "converter/CropRectangle.h"
#include "platform/media/formats/CQorvelUncompressedVideoFrame.h"

#include <gtest/gtest.h>

namespace {

using qorvel::converter::CropRectangle;
namespace ColorSpace = qorvel::media::ColorSpace;

// Up to three plane starts and strides; entries past the frame's plane count stay zero.
struct Planes {
    uint8_t* start[3] = {};
    int32_t stride[3] = {};
};

Planes planesOf(IQorvelUncompressedVideoFrame* frame, int count)
{
    Planes p;
    for (int i = 0; i < count; ++i) {
        frame->get_Plane(i, &p.start[i]);
        frame->get_Stride(i, &p.stride[i]);
    }
    return p;
}

// Edges are inclusive: in the Planar case, {8, 4, 711, 571} gives 711 - 8 + 1 = 704 by 571 - 4 + 1
// = 568; plane 0 moves 4 rows and 8 bytes, and the halved chroma planes move 2 rows and 4 bytes.
struct CropCase {
    const char* name;
    int32_t colorSpace;
    int32_t width, height, aspectX, aspectY;
    CropRectangle rect;
    bool cropped;
    int32_t newWidth, newHeight;
    // Expected moves of plane 0 and (planar layouts) planes 1 and 2: rows and bytes.
    int rows0, bytes0, rows12, bytes12;
};

// Makes gtest print the case's name instead of its bytes.
void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }

class CropCases : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropCases, MovesPlanesAndShrinksTheFrame)
{
    const CropCase& c = GetParam();
    auto frame = qorvel::media::CQorvelUncompressedVideoFrame::allocate(c.colorSpace, c.width, c.height);
    ASSERT_TRUE(frame);
    frame->set_AspectRatioX(c.aspectX);
    frame->set_AspectRatioY(c.aspectY);
    const int planes = qorvel::media::CQorvelUncompressedVideoFrame::planeCount(c.colorSpace);
    const Planes before = planesOf(frame.get(), planes);

    // Returns whether a crop happened; on false the frame must be left as it was.
    EXPECT_EQ(c.rect.ApplyToFrame(frame->unknown()), c.cropped);

    int32_t w = 0, h = 0, ax = 0, ay = 0;
    frame->get_Width(&w);
    frame->get_Height(&h);
    frame->get_AspectRatioX(&ax);
    frame->get_AspectRatioY(&ay);
    const Planes after = planesOf(frame.get(), planes);
    // On a refused crop only the size and plane starts are compared; the aspect ratio is not
    // checked.
    if (!c.cropped) {
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        for (int i = 0; i < planes; ++i) EXPECT_EQ(after.start[i], before.start[i]);
        return;
    }
    EXPECT_EQ(w, c.newWidth);
    EXPECT_EQ(h, c.newHeight);
    EXPECT_EQ(ax, c.newWidth) << "a cropped frame declares square pixels";
    EXPECT_EQ(ay, c.newHeight);
    // Uses the stride from before the crop, so the pointer offset counts whole rows of the
    // original frame.
    EXPECT_EQ(after.start[0] - before.start[0], ptrdiff_t(c.rows0) * before.stride[0] + c.bytes0);
    for (int i = 1; i < planes; ++i)
        EXPECT_EQ(after.start[i] - before.start[i], ptrdiff_t(c.rows12) * before.stride[i] + c.bytes12)
            << "plane " << i;
}

constexpr int32_t kBottomUpRgb32 = ColorSpace::RGB32 | ColorSpace::BottomUp;

// Worked values: the odd left and top of 9 and 5 on YV12 round down to 8 and 4. On YUY2, a left of
// 3 rounds to 2 pixels, or 4 bytes. Clipping {16, 8, 200, 200} to 64x48 gives 48x40. In the 4:3
// cases the horizontal edges are scaled by 4/3: left 6 becomes 8 pixels (32 bytes), and left 24
// becomes 32 pixels (128 bytes) with the width clipped to 16.
INSTANTIATE_TEST_SUITE_P(
    Crop, CropCases,
    ::testing::Values(
        CropCase{"Planar", ColorSpace::I420, 720, 576, 720, 576, {8, 4, 711, 571}, true, 704, 568, 4, 8, 2, 4},
        CropCase{"PlanarOddEdgesRoundDown",
                 ColorSpace::YV12,
                 720,
                 576,
                 720,
                 576,
                 {9, 5, 710, 570},
                 true,
                 702,
                 566,
                 4,
                 8,
                 2,
                 4},
        CropCase{"BottomUp", kBottomUpRgb32, 720, 576, 720, 576, {8, 4, 711, 571}, true, 704, 568, 4, 32, 0, 0},
        CropCase{
            "Rgb32OddLeftNotRounded", ColorSpace::RGB32, 64, 48, 64, 48, {3, 0, 40, 47}, true, 38, 48, 0, 12, 0, 0},
        CropCase{"Rgb24", ColorSpace::RGB24, 64, 48, 64, 48, {2, 1, 33, 40}, true, 32, 40, 1, 6, 0, 0},
        CropCase{"PackedYuvRoundsToEven", ColorSpace::YUY2, 64, 48, 64, 48, {3, 3, 36, 36}, true, 34, 34, 2, 4, 0, 0},
        CropCase{
            "OtherLayoutOnlyChangesSize", ColorSpace::RGB565, 64, 48, 64, 48, {4, 4, 35, 35}, true, 32, 32, 0, 0, 0, 0},
        CropCase{"ClippedToTheFrame", ColorSpace::I420, 64, 48, 64, 48, {16, 8, 200, 200}, true, 48, 40, 8, 16, 4, 8},
        CropCase{"TooNarrowAfterClipping", ColorSpace::I420, 64, 48, 64, 48, {62, 0, 200, 40}, false, 0, 0, 0, 0, 0, 0},
        CropCase{"TooShortAfterClipping", ColorSpace::I420, 64, 48, 64, 48, {0, 46, 40, 100}, false, 0, 0, 0, 0, 0, 0},
        CropCase{"RightUnset", ColorSpace::I420, 64, 48, 64, 48, {0, 0, -1, 40}, false, 0, 0, 0, 0, 0, 0},
        // Horizontal edges in displayed proportions: 4:3 shown from 48x48 pixels, k = 4/3.
        CropCase{"NonSquarePixelsScaleHorizontally",
                 ColorSpace::RGB32,
                 48,
                 48,
                 4,
                 3,
                 {6, 0, 29, 47},
                 true,
                 32,
                 48,
                 0,
                 32,
                 0,
                 0},
        // The scaled left edge lies further right than the given one: the cut still ends in the row.
        CropCase{"ScaledCutStaysInsideTheRow",
                 ColorSpace::RGB32,
                 48,
                 48,
                 4,
                 3,
                 {24, 0, 47, 47},
                 true,
                 16,
                 48,
                 0,
                 128,
                 0,
                 0}),
    [](const auto& param) { return std::string(param.param.name); });

// Normalize swaps reversed edges and raises negative left and top to 0, but keeps right and bottom
// as given, so -1 still means unset.
TEST(CropRectangle, NormalizeOrdersEdgesAndClampsOnlyLeftAndTop)
{
    struct Case {
        CropRectangle in, out;
    } cases[] = {
        {{10, 20, 2, 4}, {2, 4, 10, 20}},
        {{-5, -3, 10, 10}, {0, 0, 10, 10}},
        {{-1, -1, -1, -1}, {0, 0, -1, -1}},  // still unset: crops nothing
        {{5, -1, 9, 30}, {5, 0, 9, 30}},
    };
    for (const auto& c : cases) {
        CropRectangle r = CropRectangle::Normalize(c.in);
        EXPECT_EQ(r.Left, c.out.Left);
        EXPECT_EQ(r.Top, c.out.Top);
        EXPECT_EQ(r.Right, c.out.Right);
        EXPECT_EQ(r.Bottom, c.out.Bottom);
    }
    EXPECT_FALSE(CropRectangle::Normalize({-1, -1, -1, -1}).IsSet());
}

TEST(CropRectangle, NothingToCropInWhatIsNotAFrame)
{
    CropRectangle rect{0, 0, 10, 10};
    // A null frame pointer crops nothing and returns false.
    EXPECT_FALSE(rect.ApplyToFrame(nullptr));
}

}  // namespace
