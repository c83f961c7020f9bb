/*
 * Checks SkinPainter's two image helpers on small pictures built in code. NinePartStretch scales a
 * part of a picture to a target size while keeping its corners, and WithTransparentColor clears
 * the pixels of one colour. The stretch tests read single pixels, so each expectation names the
 * source cell that must land there.
 */
#include "platform/skin/SkinPainter.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

using namespace qorvel::skin;

namespace {

// A 9x9 part at (1,1) of a larger picture: 3x3 cells of distinct colours.
QImage cells()
{
    // The black one-pixel border lies outside the part {1, 1, 10, 10}, so a black pixel in any
    // result would show a read beyond the part.
    QImage picture(11, 11, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    const QColor colours[3][3] = {
        {Qt::red, Qt::green, Qt::blue}, {Qt::cyan, Qt::magenta, Qt::yellow}, {Qt::white, Qt::gray, Qt::darkRed}};
    QPainter painter(&picture);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) painter.fillRect(1 + col * 3, 1 + row * 3, 3, 3, colours[row][col]);
    return picture;
}

TEST(SkinPainter, NinePartStretchKeepsCornersAndStretchesTheRest)
{
    // Corner points at 3 and 6 cut the nine-pixel part into thirds, so each corner is one 3-pixel
    // cell. On a 30 by 20 target the corners stay 3 pixels wide, which leaves 24 by 14 for the
    // middle.
    const PictureSet set{{1, 1, 10, 10}, {3, 3, 6, 6}, {3, 3}, {6, 3}, {3, 6}, {6, 6}};
    const QImage image = SkinPainter::NinePartStretch(cells(), set, QSize(30, 20));
    ASSERT_EQ(image.size(), QSize(30, 20));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(29, 0), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(27, 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(0, 19), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(29, 19), QColor(Qt::darkRed));
    EXPECT_EQ(image.pixelColor(15, 1), QColor(Qt::green)) << "top edge stretched along";
    EXPECT_EQ(image.pixelColor(1, 10), QColor(Qt::cyan)) << "left edge stretched down";
    EXPECT_EQ(image.pixelColor(15, 10), QColor(Qt::magenta)) << "middle stretched both ways";

    // Four pixels are less than two 3-pixel corners together, so this checks that the overlap
    // still yields an image of the asked size.
    const QImage small = SkinPainter::NinePartStretch(cells(), set, QSize(4, 4));
    ASSERT_EQ(small.size(), QSize(4, 4)) << "a target smaller than the corners still gets an image";
    EXPECT_EQ(small.pixelColor(0, 0), QColor(Qt::red));
}

TEST(SkinPainter, PartsOutsideThePictureOrEmptyGiveNothing)
{
    const QImage picture = cells();
    // The part reaches 20 in a picture 11 pixels wide, so it lies partly outside and nothing is
    // drawn.
    EXPECT_TRUE(SkinPainter::NinePartStretch(picture, {{5, 5, 20, 20}}, QSize(10, 10)).isNull());
    EXPECT_TRUE(SkinPainter::NinePartStretch(picture, {{0, 0, 0, 0}}, QSize(10, 10)).isNull());
    EXPECT_TRUE(SkinPainter::NinePartStretch(picture, {{1, 1, 10, 10}}, QSize(0, 10)).isNull());
    EXPECT_TRUE(SkinPainter::NinePartStretch(QImage(), {{1, 1, 10, 10}}, QSize(10, 10)).isNull());
    // Corner points beyond the part are clamped, never read outside it.
    const QImage wild = SkinPainter::NinePartStretch(
        picture, {{1, 1, 10, 10}, {}, {50, 50}, {-3, 0}, {0, 99}, {99, 99}}, QSize(12, 12));
    EXPECT_EQ(wild.size(), QSize(12, 12));
}

TEST(SkinPainter, TransparentColourBecomesClear)
{
    // The source has no alpha channel, so the result must gain one for the cleared pixel to read
    // alpha 0.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, QColor(255, 0, 255));
    picture.setPixelColor(1, 0, QColor(10, 20, 30));
    const QImage clear = SkinPainter::WithTransparentColor(picture, 0xFF00FF);
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
    EXPECT_EQ(clear.pixelColor(1, 0), QColor(10, 20, 30));
}

}  // namespace
