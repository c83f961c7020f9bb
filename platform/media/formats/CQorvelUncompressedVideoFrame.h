#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/interfaces/FrameInterfaces.h"

#include <array>

namespace qorvel::media {

// A raw picture over an FFmpeg frame: a decoded frame is wrapped without copying, a new one
// gets an aligned buffer of its own. The plane addresses start as the frame's and may be moved
// (crop) within the buffer.
class CQorvelUncompressedVideoFrame final : public com::ComObject<IQorvelUncompressedVideoFrame> {
public:
    // Wraps `frame` (yuv420p, yuvj420p, yuyv422, bgra, bgr24 or rgb565le), taking it over.
    // Null when the pixel format has no colour-space code.
    static com::ComPtr<CQorvelUncompressedVideoFrame> wrap(FramePtr frame, double timeStamp, double duration);
    // A new frame of the colour space and size, its pixels zeroed (black for RGB).
    static com::ComPtr<CQorvelUncompressedVideoFrame> allocate(int32_t colorSpace, int32_t width, int32_t height);

    // The colour-space code of an FFmpeg pixel format, 0 for none; and back (AV_PIX_FMT_NONE).
    static int32_t colorSpaceOf(AVPixelFormat format);
    static AVPixelFormat pixelFormatOf(int32_t colorSpace);
    static int planeCount(int32_t colorSpace);

    HRESULT get_TimeStamp(double* ms) override;
    HRESULT set_TimeStamp(double ms) override;
    HRESULT get_Duration(double* ms) override;
    HRESULT set_Duration(double ms) override;
    HRESULT get_ColorSpace(int32_t* value) override;
    HRESULT set_ColorSpace(int32_t value) override;
    HRESULT get_Width(int32_t* value) override;
    HRESULT set_Width(int32_t value) override;
    HRESULT get_Height(int32_t* value) override;
    HRESULT set_Height(int32_t value) override;
    HRESULT get_AspectRatioX(int32_t* value) override;
    HRESULT set_AspectRatioX(int32_t value) override;
    HRESULT get_AspectRatioY(int32_t* value) override;
    HRESULT set_AspectRatioY(int32_t value) override;
    HRESULT get_Plane(int32_t index, uint8_t** start) override;
    HRESULT set_Plane(int32_t index, uint8_t* start) override;
    HRESULT get_Stride(int32_t index, int32_t* bytes) override;

    // Whether `bytes` bytes from `start` lie inside the frame's buffers: consumers check the
    // planes a caller moved before they read through them.
    bool holds(const uint8_t* start, size_t bytes) const;

private:
    CQorvelUncompressedVideoFrame() = default;
    friend com::ComPtr<CQorvelUncompressedVideoFrame> makeFrameObject();

    FramePtr frame_;
    std::array<uint8_t*, 3> planes_{};
    std::array<int32_t, 3> strides_{};
    int32_t colorSpace_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t aspectX_ = 0;
    int32_t aspectY_ = 0;
    double timeStamp_ = 0.0;
    double duration_ = 0.0;
};

}  // namespace qorvel::media
