/*
 * Tests the video frame transform on decoded and synthetic frames. `firstFrame` opens a generated
 * clip, seeks and reads one uncompressed frame. `transform` builds a transform with a target
 * width, height and crop-scale mode, then runs one frame through it. `pixel` reads single bytes of
 * a plane for the checks. The tests cover the stretched size and kept time stamp, JPEG saving
 * through the image component, letterbox bars and centring, and frames whose width or plane start
 * was changed before transforming.
 */
#include "tests/platform/media/MediaTestClips.h"

#include "platform/media/formats/CQorvelUncompressedVideoFrame.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace qorvel::media;
using namespace mediatest;
using com::ComPtr;

namespace {

// Returns null only when the file will not open; the seek and read results are not checked, so
// callers test the frame with ASSERT_TRUE. The default of 1000 ms is the time stamp the thumbnail
// test expects back.
ComPtr<IQorvelUncompressedVideoFrame> firstFrame(const testsupport::ClipSpec& spec, double at = 1000.0)
{
    auto file = openFile(testsupport::makeClip(spec).string());
    if (!file) return {};
    file->Seek(at);
    ComPtr<IUnknown> unknown;
    file->ReadVideo(unknown.put());
    return unknown.as<IQorvelUncompressedVideoFrame>();
}

ComPtr<IQorvelUncompressedVideoFrame> transform(IUnknown* frame, int32_t width, int32_t height, int32_t mode)
{
    // Registration comes first so createInstance can find both class ids. EXPECT is used rather
    // than ASSERT because gtest's fatal assertions only work in functions returning void.
    registerMediaClasses();
    auto transform = com::createInstance<IQorvelVideoFrameTransform>(CLSID_CQorvelVideoFrameTransform);
    auto format = com::createInstance<IQorvelVideoFormat>(CLSID_CQorvelVideoFormat);
    format->set_Width(width);
    format->set_Height(height);
    EXPECT_EQ(transform->SetVideoFormat(format.get()), S_OK);
    EXPECT_EQ(transform->set_CropScale(mode), S_OK);
    ComPtr<IUnknown> out;
    EXPECT_EQ(transform->TransformFrame(frame, out.put()), S_OK);
    return out.as<IQorvelUncompressedVideoFrame>();
}

// The byte sits y rows of `stride` bytes plus x into the plane, one byte per sample; ptrdiff_t
// keeps y times stride from overflowing int. There is no bounds check, so x and y must lie inside
// the plane.
uint8_t pixel(IQorvelUncompressedVideoFrame* frame, int plane, int x, int y)
{
    uint8_t* start = nullptr;
    int32_t stride = 0;
    frame->get_Plane(plane, &start);
    frame->get_Stride(plane, &stride);
    return start[ptrdiff_t(y) * stride + x];
}

TEST(FrameTransform, ThumbnailIsScaledAndSavedAsJpeg)
{
    auto source = firstFrame(clip("mp4", "mpeg4", "aac"));
    ASSERT_TRUE(source);
    auto small = transform(source.get(), 160, 120, CropScale::Stretch);
    ASSERT_TRUE(small);
    int32_t w = 0, h = 0;
    double ts = 0;
    small->get_Width(&w);
    small->get_Height(&h);
    small->get_TimeStamp(&ts);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    EXPECT_DOUBLE_EQ(ts, 1000.0);

    testsupport::TempDir dir;
    auto image = com::createInstance<IImageFile3>(CLSID_CImageFile3);
    ASSERT_TRUE(image);
    // Both the .thm and the .jpg name come out as JPEG, so the format argument, not the file's
    // extension, chooses the encoding.
    for (const char* name : {"clip.thm", "clip.jpg"}) {
        auto path = (dir / name).string();
        ASSERT_EQ(image->SaveImage2(small.get(), ImageFormat::Jpeg, AnsiToBstr(path)), S_OK);
        EXPECT_EQ(testsupport::probeValue(path, "v:0", "codec_name"), "mjpeg");
        EXPECT_EQ(testsupport::probeValue(path, "v:0", "width"), "160");
        EXPECT_EQ(testsupport::probeValue(path, "v:0", "height"), "120");
    }
    // The numeric format 1 is refused with E_INVALIDARG.
    EXPECT_EQ(image->SaveImage2(small.get(), 1, AnsiToBstr((dir / "x.bmp").string())), E_INVALIDARG);
    // Saving into a directory that does not exist fails, and the check after it shows no directory
    // is created on the way.
    EXPECT_TRUE(
        FAILED(image->SaveImage2(small.get(), ImageFormat::Jpeg, AnsiToBstr((dir / "no/such/x.jpg").string()))));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(FrameTransform, LetterboxKeepsTheDisplayedProportions)
{
    auto spec = clip("mkv", "libx264", "aac");
    spec.width = 640;
    spec.height = 360;
    auto source = firstFrame(spec);
    ASSERT_TRUE(source);
    auto boxed = transform(source.get(), 320, 240, CropScale::Letterbox);
    ASSERT_TRUE(boxed);
    // 16:9 in 4:3: 320 x 180 of picture, 30 black rows above and below.
    EXPECT_EQ(pixel(boxed.get(), 0, 160, 10), 16);
    // The bars fill rows 0 to 29 and 210 to 239, so row 229 is bar and row 120 is picture; 16 is
    // the luma of black in limited-range video.
    EXPECT_EQ(pixel(boxed.get(), 0, 160, 229), 16);
    EXPECT_NE(pixel(boxed.get(), 0, 160, 120), 16);
}

// A frame of one light grey all over, its pixels square.
ComPtr<IQorvelUncompressedVideoFrame> plainFrame(int width, int height, uint8_t luma)
{
    // Only plane 0 (luma) is filled; the checks below read nothing else.
    auto frame = CQorvelUncompressedVideoFrame::allocate(ColorSpace::I420, width, height);
    if (!frame) return {};
    uint8_t* plane = nullptr;
    int32_t stride = 0;
    frame->get_Plane(0, &plane);
    frame->get_Stride(0, &stride);
    for (int y = 0; y < height; ++y) std::memset(plane + ptrdiff_t(y) * stride, luma, size_t(width));
    return ComPtr<IUnknown>(frame->unknown()).as<IQorvelUncompressedVideoFrame>();
}

TEST(FrameTransform, LetterboxBarsAreBlackToThePicturesEdge)
{
    struct Case {
        int sourceWidth, sourceHeight, width, height;
    };
    // Pictures of widths that are not multiples of 8, 16 or 32, odd frames and odd sources.
    const Case cases[] = {
        {720, 528, 480, 272},   // 1.36:1 in the PSP's frame: 370 wide
        {480, 640, 480, 272},   // a portrait clip: 204 wide
        {720, 576, 640, 360},   // 450 wide
        {640, 480, 854, 480},   // 640 wide
        {333, 247, 481, 271},   // 364 wide in an odd frame
        {99, 101, 321, 179},    // 174 wide
        {1920, 800, 480, 272},  // bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " in " << c.width << "x"
                                        << c.height);
        auto source = plainFrame(c.sourceWidth, c.sourceHeight, 235);
        ASSERT_TRUE(source);
        auto boxed = transform(source.get(), c.width, c.height, CropScale::Letterbox);
        ASSERT_TRUE(boxed);
        // The frame's luma is read through `pixel`. 16 and 233 are given as the levels for bars
        // and picture, against the source's 235.
        const auto box = testsupport::findBoxedPicture(
            c.width, c.height, [&](int x, int y) { return pixel(boxed.get(), 0, x, y); }, 16, 233);
        EXPECT_EQ(box.strayOutside, 0) << "first at " << box.firstFault;
        EXPECT_EQ(box.dimInside, 0) << "first at " << box.firstFault;
        // The picture keeps its proportions and sits in the middle.
        const double aspect = double(c.sourceWidth) / c.sourceHeight;
        const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
        // For example, 720x528 in 480x272 has aspect 1.364, so height 272 gives 272 * 1.364 =
        // 370.9 wide, under 480. The expected box is about 370 by 272, within 2 pixels.
        EXPECT_NEAR(w, std::min(double(c.width), c.height * aspect), 2.0);
        EXPECT_NEAR(h, std::min(double(c.height), c.width / aspect), 2.0);
        // Centring: the left margin matches the right within 3 pixels. In the 720x528 case that is
        // (480 - 370) / 2 = 55 on each side.
        EXPECT_NEAR(box.left, c.width - 1 - box.right, 3);
        EXPECT_NEAR(box.top, c.height - 1 - box.bottom, 3);
    }
}

TEST(FrameTransform, CroppedFrameIsScaledFromItsMovedPlanes)
{
    auto source = firstFrame(clip("mp4", "mpeg4", "aac"));
    ASSERT_TRUE(source);
    // Cut the right half: plane starts stay, the width halves.
    source->set_Width(160);
    source->set_AspectRatioX(160);
    auto half = transform(source.get(), 160, 240, CropScale::Stretch);
    ASSERT_TRUE(half);
    EXPECT_EQ(pixel(half.get(), 0, 80, 120), pixel(source.get(), 0, 80, 120));

    // A plane moved outside the frame's buffer is refused, and so is a size that runs past it.
    uint8_t* start = nullptr;
    source->get_Plane(0, &start);
    // 100000 bytes before plane 0 lies outside the frame's buffer, so set_Plane refuses it.
    EXPECT_EQ(source->set_Plane(0, start - 100000), E_INVALIDARG);
    int32_t stride = 0;
    source->get_Stride(0, &stride);
    // Plane 0 moved down 200 rows is still inside the buffer, so set_Plane accepts it. The frame's
    // full height from there runs past the end, so TransformFrame refuses the frame and leaves
    // `out` empty.
    ASSERT_EQ(source->set_Plane(0, start + ptrdiff_t(200) * stride), S_OK);
    auto transformer = com::createInstance<IQorvelVideoFrameTransform>(CLSID_CQorvelVideoFrameTransform);
    auto format = com::createInstance<IQorvelVideoFormat>(CLSID_CQorvelVideoFormat);
    format->set_Width(80);
    format->set_Height(60);
    transformer->SetVideoFormat(format.get());
    ComPtr<IUnknown> out;
    EXPECT_EQ(transformer->TransformFrame(source.get(), out.put()), E_INVALIDARG);
    EXPECT_FALSE(out);
}

}  // namespace
