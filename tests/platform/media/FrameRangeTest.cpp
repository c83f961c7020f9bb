/*
 * Builds small YUV pictures whose luma is black on the left half and white on the right, and
 * passes them through a single FrameScaler into I420 frame objects. Full range can be stated by a
 * yuvj pixel format, by the frame's own range, or by the stream range given through
 * setStatedRange. Those pictures must come out with luma squeezed to 16 and 235. The others keep 0
 * and 255.
 */
#include "platform/media/formats/FrameScaler.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cstring>

using namespace qorvel::media;

namespace frame_range_test {

// Both sizes are even, so the chroma planes and the scaled 32x24 cases divide exactly.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The darkest luma on the left half, the brightest on the right, grey chroma.
FramePtr picture(AVPixelFormat format, AVColorRange range)
{
    // Returns nullptr if the buffer cannot be allocated. Each luma row is zeroed over its whole
    // stride, padding included, before its right half is set to 255.
    FramePtr frame = makeFrame();
    frame->format = format;
    frame->width = kWidth;
    frame->height = kHeight;
    frame->color_range = range;
    if (av_frame_get_buffer(frame.get(), 32) < 0) return nullptr;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = frame->data[0] + ptrdiff_t(y) * frame->linesize[0];
        std::memset(row, 0, size_t(frame->linesize[0]));
        std::memset(row + kWidth / 2, 255, kWidth / 2);
    }
    // Fills chroma for as many rows as the format's vertical subsampling leaves: for 4:2:0 that is
    // AV_CEIL_RSHIFT(48, 1) = 24 rows, and for 4:2:2 and 4:4:4 it is all 48.
    for (int plane = 1; plane < 3; ++plane)
        std::memset(frame->data[plane], 128,
                    size_t(frame->linesize[plane]) * size_t(AV_CEIL_RSHIFT(kHeight, desc->log2_chroma_h)));
    return frame;
}

// Indexes plane 0 by its stride rather than by the width, because rows may be padded.
int lumaAt(CQorvelUncompressedVideoFrame* frame, int x, int y)
{
    uint8_t* plane = nullptr;
    int32_t stride = 0;
    frame->get_Plane(0, &plane);
    frame->get_Stride(0, &stride);
    return plane[ptrdiff_t(y) * stride + x];
}

TEST(FrameRange, FullRangePicturesComeOutInLimitedRange)
{
    struct Case {
        const char* name;
        AVPixelFormat format;
        AVColorRange frameRange;
        AVColorRange streamRange;
        int width, height;  // 0: the picture's own size
        bool full;
    };
    const AVColorRange none = AVCOL_RANGE_UNSPECIFIED, full = AVCOL_RANGE_JPEG, limited = AVCOL_RANGE_MPEG;
    const Case cases[] = {
        {"yuvj420p", AV_PIX_FMT_YUVJ420P, none, none, 0, 0, true},
        {"yuv420p saying full range", AV_PIX_FMT_YUV420P, full, none, 0, 0, true},
        {"yuv420p of a stream saying full range", AV_PIX_FMT_YUV420P, none, full, 0, 0, true},
        {"yuv420p saying limited range in a stream saying full", AV_PIX_FMT_YUV420P, limited, full, 0, 0, false},
        {"yuv420p saying nothing", AV_PIX_FMT_YUV420P, none, none, 0, 0, false},
        {"yuv420p saying full range, scaled", AV_PIX_FMT_YUV420P, full, none, 32, 24, true},
        {"yuv420p saying nothing, scaled as the one before", AV_PIX_FMT_YUV420P, none, none, 32, 24, false},
        {"yuvj422p, scaled", AV_PIX_FMT_YUVJ422P, none, none, 32, 24, true},
        {"yuv444p saying full range", AV_PIX_FMT_YUV444P, full, none, 0, 0, true},
    };
    // One scaler for all: what it keeps for one range must not serve the other.
    FrameScaler scaler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before every case, so a full range stated for one case goes back to unspecified for
        // the next one.
        scaler.setStatedRange(c.streamRange);
        com::ComPtr<CQorvelUncompressedVideoFrame> out;
        ASSERT_EQ(scaler.toObject(picture(c.format, c.frameRange), 0.0, 40.0, c.width, c.height, out), S_OK);
        int32_t space = 0;
        out->get_ColorSpace(&space);
        EXPECT_EQ(space, ColorSpace::I420);
        const int width = c.width > 0 ? c.width : kWidth, height = c.height > 0 ? c.height : kHeight;
        // Samples at a quarter and at three quarters of the width, away from the middle, where
        // scaling blends the two halves. Full-range input maps 0 to 16 and 255 to 235, and input
        // that is not full range keeps its values, within 1 either way.
        EXPECT_NEAR(lumaAt(out.get(), width / 4, height / 2), c.full ? 16 : 0, 1);
        EXPECT_NEAR(lumaAt(out.get(), width * 3 / 4, height / 2), c.full ? 235 : 255, 1);
    }
}

}  // namespace frame_range_test
