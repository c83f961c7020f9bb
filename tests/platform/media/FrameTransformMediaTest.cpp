#include "tests/platform/media/MediaTestClips.h"

#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace qorvel::media;
using namespace mediatest;
using com::ComPtr;

namespace {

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
    for (const char* name : {"clip.thm", "clip.jpg"}) {
        auto path = (dir / name).string();
        ASSERT_EQ(image->SaveImage2(small.get(), ImageFormat::Jpeg, AnsiToBstr(path)), S_OK);
        EXPECT_EQ(testsupport::probeValue(path, "v:0", "codec_name"), "mjpeg");
        EXPECT_EQ(testsupport::probeValue(path, "v:0", "width"), "160");
        EXPECT_EQ(testsupport::probeValue(path, "v:0", "height"), "120");
    }
    EXPECT_EQ(image->SaveImage2(small.get(), 1, AnsiToBstr((dir / "x.bmp").string())), E_INVALIDARG);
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
    EXPECT_EQ(pixel(boxed.get(), 0, 160, 229), 16);
    EXPECT_NE(pixel(boxed.get(), 0, 160, 120), 16);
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
    EXPECT_EQ(source->set_Plane(0, start - 100000), E_INVALIDARG);
    int32_t stride = 0;
    source->get_Stride(0, &stride);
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
