/*
 * Tests the frame objects the media classes hand around. A compressed frame is checked for its
 * buffer, size and the times and codes set on it. Uncompressed frames in several colour spaces are
 * checked for how many planes they have, their minimum strides, and which plane moves they allow.
 * An audio block is checked for a duration and byte size derived from its samples. Each test also
 * feeds sizes or formats that must be refused.
 */
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/formats/CQorvelAudioData.h"
#include "platform/media/formats/CQorvelUncompressedVideoFrame.h"

#include <gtest/gtest.h>

using namespace qorvel::media;
using com::ComPtr;

namespace {

TEST(MediaFrames, CompressedFrameKeepsItsBytesAndTimes)
{
    registerMediaClasses();
    auto frame = com::createInstance<IQorvelCompressedVideoFrame>(CLSID_CQorvelCompressedVideoFrame);
    ASSERT_TRUE(frame);
    // Presetting a non-null value shows that get_Buffer really writes null before any allocation,
    // rather than leaving the variable alone.
    uint8_t* data = reinterpret_cast<uint8_t*>(1);
    uint32_t size = 99;
    EXPECT_EQ(frame->get_Buffer(&data), S_OK);
    EXPECT_EQ(data, nullptr);
    ASSERT_EQ(frame->AllocateBuffer(1000), S_OK);
    frame->get_Buffer(&data);
    frame->get_DataSize(&size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 1000u);
    // Writing the last of the 1000 bytes checks that the whole reported size is usable.
    data[999] = 7;
    frame->set_TimeStamp(1234.5);
    frame->set_Duration(40.0);
    frame->set_fccHandler(0x34363248);
    frame->set_FrameType(FrameType::Key);
    double ts = 0, duration = 0;
    uint32_t fcc = 0;
    int32_t type = 0;
    frame->get_TimeStamp(&ts);
    frame->get_Duration(&duration);
    frame->get_fccHandler(&fcc);
    frame->get_FrameType(&type);
    EXPECT_EQ(ts, 1234.5);
    EXPECT_EQ(duration, 40.0);
    EXPECT_EQ(fcc, 0x34363248u);
    EXPECT_EQ(type, FrameType::Key);
    // A size of 0xFFFFFFFF fails with E_OUTOFMEMORY rather than succeeding.
    EXPECT_EQ(frame->AllocateBuffer(0xFFFFFFFFu), E_OUTOFMEMORY) << "a damaged part header's size";
}

TEST(MediaFrames, AllocatedFramesDescribeTheirPlanes)
{
    struct Case {
        int32_t space;
        int planes;
        int bytesPerPixel;
    };
    const Case cases[] = {{ColorSpace::I420, 3, 1},  {ColorSpace::YV12, 3, 1},
                          {ColorSpace::YUY2, 1, 2},  {ColorSpace::RGB32, 1, 4},
                          {ColorSpace::RGB24, 1, 3}, {ColorSpace::RGB32 | ColorSpace::BottomUp, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        auto frame = CQorvelUncompressedVideoFrame::allocate(c.space, 720, 576);
        ASSERT_TRUE(frame);
        int32_t space = 0;
        frame->get_ColorSpace(&space);
        EXPECT_EQ(space, c.space);
        for (int i = 0; i < 3; ++i) {
            uint8_t* start = nullptr;
            int32_t stride = 0;
            EXPECT_EQ(SUCCEEDED(frame->get_Plane(i, &start)), i < c.planes);
            if (i >= c.planes) continue;
            frame->get_Stride(i, &stride);
            // Each row holds at least the width times the bytes per pixel. The chroma planes of
            // I420 and YV12 are half width, so 360 for a 720-wide frame.
            EXPECT_GE(stride, (i == 0 ? 720 : 360) * c.bytesPerPixel);
            // The crop moves plane starts inside the buffer: allowed; outside: refused.
            EXPECT_EQ(frame->set_Plane(i, start + stride * 4 + 8), S_OK);
            uint8_t elsewhere[16] = {};
            EXPECT_EQ(frame->set_Plane(i, elsewhere), E_INVALIDARG);
            EXPECT_EQ(frame->set_Plane(i, nullptr), E_INVALIDARG);
        }
    }
    // An unknown colour-space value and a zero width are both refused with no frame.
    EXPECT_FALSE(CQorvelUncompressedVideoFrame::allocate(12345, 16, 16));
    EXPECT_FALSE(CQorvelUncompressedVideoFrame::allocate(ColorSpace::I420, 0, 16));
}

TEST(MediaFrames, AudioBlockLengthFollowsItsSamples)
{
    auto block = CQorvelAudioData::create(48000, 2, 4800, 500.0);
    ASSERT_TRUE(block);
    double duration = 0, ts = 0;
    uint32_t bytes = 0;
    block->get_Duration(&duration);
    block->get_TimeStamp(&ts);
    block->get_DataSize(&bytes);
    EXPECT_DOUBLE_EQ(duration, 100.0);
    EXPECT_DOUBLE_EQ(ts, 500.0);
    // 4800 samples at 48000 per second is 100 ms. 4800 samples times 2 channels times 2 bytes is
    // 19200 bytes, so each value takes 16 bits.
    EXPECT_EQ(bytes, 4800u * 2 * 2);
    EXPECT_FALSE(CQorvelAudioData::create(0, 2, 10, 0));
    EXPECT_FALSE(CQorvelAudioData::create(44100, 0, 10, 0));
}

}  // namespace
