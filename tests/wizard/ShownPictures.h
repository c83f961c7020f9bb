#pragma once

// Which of a source's pictures the preview shows: the panel's picture cut from the bars beside
// it and compared with the source's pictures decoded from its start.
#include "tests/support/PictureCompare.h"
#include "tests/support/WaitFor.h"
#include "wizard/TfrmMain.h"
#include "wizard/preview/CVFPlayerWP.h"
#include "wizard/preview/VideoPlayerWidget.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace wizardtest {

// The picture the preview shows, cut from the bars beside it as the player centres it, in grey
// at the size of `source`'s pictures, so the two compare.
inline std::vector<uint8_t> shownGrey(const QImage& shown, double aspect, const testsupport::DecodedPictures& source)
{
    int w = shown.width();
    int h = int(std::lround(w / aspect));
    if (h > shown.height()) {
        h = shown.height();
        w = int(std::lround(h * aspect));
    }
    const QImage picture = shown.copy((shown.width() - w) / 2, (shown.height() - h) / 2, w, h)
                               .scaled(source.width, source.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::vector<uint8_t> grey;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const QRgb rgb = picture.pixel(x, y);
            // Back in the video range of the source's luma, as ffmpeg's grey keeps it.
            const double full = 0.299 * qRed(rgb) + 0.587 * qGreen(rgb) + 0.114 * qBlue(rgb);
            grey.push_back(uint8_t(std::lround(16.0 + full * 219.0 / 255.0)));
        }
    return grey;
}

// The source's picture that `grey` is most like.
inline size_t likestPicture(const testsupport::DecodedPictures& source, const std::vector<uint8_t>& grey)
{
    size_t best = 0;
    for (size_t i = 1; i < source.pictures.size(); ++i)
        if (testsupport::psnr(source.pictures[i], grey) > testsupport::psnr(source.pictures[best], grey)) best = i;
    return best;
}

// The source's picture on screen at `ms`: the last to start by then.
inline size_t pictureOnScreenAt(const testsupport::DecodedPictures& source, double ms)
{
    size_t shown = 0;
    while (shown + 1 < source.times.size() && source.times[shown + 1] * 1000.0 <= ms) ++shown;
    return shown;
}

// The source's picture on show in the preview now, once the player has done what it was asked.
inline size_t pictureShown(TfrmMain& w, const testsupport::DecodedPictures& pictures, double aspect)
{
    EXPECT_TRUE(w.State().Preview.FPlayer->Player()->WaitIdleQueue(testsupport::kHangLimit));
    const QImage shown = w.State().Preview.FPlayer->Player()->CurrentPicture();
    EXPECT_FALSE(shown.isNull());
    return shown.isNull() ? size_t(-1) : likestPicture(pictures, shownGrey(shown, aspect, pictures));
}

}  // namespace wizardtest
