/*
 * Unit tests for FormShadowPicture, which combines a colour picture with a mask of the same size
 * in Prepare, then stretches the result to any size in Render while keeping the border bands set
 * by SetBorders. The mask's blue channel is the weight: it becomes the alpha and scales each
 * colour channel by the same amount. coordinateMask writes each source pixel's position into that
 * channel, so the output alpha tells which source pixel was copied.
 */
#include "app/FormShadowPicture.h"

#include <gtest/gtest.h>

namespace {

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A mask whose blue value at (x, y) is x + 10 * y: every pixel tells where it came from.
QImage coordinateMask(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(0, 0, x + 10 * y));
    return image;
}

TEST(FormShadowPicture, WeightsTheColourByTheMask)
{
    FormShadowPicture picture;
    QImage mask(3, 1, QImage::Format_RGB32);
    mask.setPixel(0, 0, qRgb(0, 0, 255));
    mask.setPixel(1, 0, qRgb(0, 0, 128));
    mask.setPixel(2, 0, qRgb(0, 0, 0));
    const QImage colour = filled(3, 1, qRgb(200, 100, 40));

    // With the covered flag set, full blue 255 marks a pixel under the form, which turns
    // transparent. Blue 128 scales each channel by 128 >> 8, so 200 gives 100, 100 gives 50 and 40
    // gives 20.
    ASSERT_TRUE(picture.Prepare(colour, mask, true, 255));
    const auto* p = reinterpret_cast<const QRgb*>(picture.Pixels().constScanLine(0));
    EXPECT_EQ(p[0], 0u) << "the part the form covers is transparent";
    EXPECT_EQ(p[1], qRgba(200 * 128 >> 8, 100 * 128 >> 8, 40 * 128 >> 8, 128));
    EXPECT_EQ(p[2], 0u);

    ASSERT_TRUE(picture.Prepare(colour, mask, false, 255));
    p = reinterpret_cast<const QRgb*>(picture.Pixels().constScanLine(0));
    // Without the flag, 255 is an ordinary weight: 200 * 255 >> 8 gives 199, so even full weight
    // loses a little.
    EXPECT_EQ(p[0], qRgba(200 * 255 >> 8, 100 * 255 >> 8, 40 * 255 >> 8, 255));

    // The last argument scales the alpha: 255 * 128 >> 8 is 127 and 128 * 128 >> 8 is 64.
    ASSERT_TRUE(picture.Prepare(colour, mask, false, 128));
    p = reinterpret_cast<const QRgb*>(picture.Pixels().constScanLine(0));
    EXPECT_EQ(qAlpha(p[0]), 127);
    EXPECT_EQ(qAlpha(p[1]), 64);

    // Pictures that do not match keep what was prepared.
    const QImage before = picture.Pixels();
    // A colour picture of another size and a null colour picture both return false and leave
    // Pixels untouched.
    EXPECT_FALSE(picture.Prepare(filled(4, 1, 0), mask, true, 255));
    EXPECT_FALSE(picture.Prepare(QImage(), mask, true, 255));
    EXPECT_EQ(picture.Pixels(), before);
}

TEST(FormShadowPicture, StretchKeepsCornersAndRepeatsTheMiddle)
{
    FormShadowPicture picture;
    ASSERT_TRUE(picture.Prepare(filled(8, 6, qRgb(255, 255, 255)), coordinateMask(8, 6), false, 255));
    // Borders run left, top, right and bottom, so 8 - 3 and 6 - 2 give the second stretch point
    // (5, 4).
    picture.SetBorders({2, 1, 3, 2});  // stretch points (2, 1) and (5, 4)

    // 20 x 10 from an 8 x 6 source: the corners are copied, and the middle bands fill the
    // remaining 20 - 2 - 3 = 15 columns and 10 - 1 - 2 = 7 rows.
    const QImage out = picture.Render({20, 10});
    ASSERT_EQ(out.size(), QSize(20, 10));
    auto from = [&](int x, int y) { return qAlpha(out.pixel(x, y)); };  // alpha = x + 10 y of the source
    EXPECT_EQ(from(0, 0), 0);
    EXPECT_EQ(from(2, 1), 2 + 10);
    EXPECT_EQ(from(3, 0), 3);            // middle column is source column 3
    EXPECT_EQ(from(10, 5), 3 + 10 * 2);  // middle row is source row 2
    EXPECT_EQ(from(19, 9), 7 + 50);      // bottom-right corner
    EXPECT_EQ(from(18, 8), 6 + 20);      // the bottom band is one row short of the border
    EXPECT_EQ(from(0, 9), 0 + 50);       // bottom-left: rows keep their distance from the bottom

    // A zero or negative dimension, or a picture never prepared, renders a null image.
    EXPECT_TRUE(picture.Render({0, 10}).isNull());
    EXPECT_TRUE(picture.Render({10, -1}).isNull());
    EXPECT_TRUE(FormShadowPicture().Render({10, 10}).isNull());
}

TEST(FormShadowPicture, BordersFromADamagedSkinNeverReadOutsideThePicture)
{
    FormShadowPicture picture;
    ASSERT_TRUE(picture.Prepare(filled(4, 4, qRgb(255, 255, 255)), coordinateMask(4, 4), false, 255));
    // Negative, oversized and overlapping borders, and extreme values whose sums would overflow an
    // int.
    const FormShadowPicture::Borders damaged[] = {
        {-50, -50, -50, -50},
        {100, 100, 100, 100},
        {3, 3, 0, 0},
        {0, 0, 9, 9},
        {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX},
    };
    for (const auto& b : damaged) {
        picture.SetBorders(b);
        // Sizes smaller than the source, close to it, and far larger.
        for (QSize size : {QSize(1, 1), QSize(3, 2), QSize(40, 30)}) {
            const QImage out = picture.Render(size);
            ASSERT_EQ(out.size(), size);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const int v = qAlpha(out.pixel(x, y));
                    // The alpha x + 10 y decodes back to the source pixel, and both digits below 4
                    // mean it came from inside the 4 x 4 picture.
                    ASSERT_TRUE(v % 10 < 4 && v / 10 < 4) << b.left << " " << x << "," << y;
                }
        }
    }
}

}  // namespace
