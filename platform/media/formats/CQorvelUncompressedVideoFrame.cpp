/*
 * Presents an FFmpeg frame as a raw video frame object and maps between the project's colour-space
 * codes and FFmpeg pixel formats. wrap takes over a decoded frame and copies its plane addresses,
 * strides, size and displayed proportions into fields. allocate builds a new frame, fills it with
 * black and passes it through wrap, then restores the requested code. Callers may move the plane
 * pointers, and holds lets readers check a region against the buffers the owned frame keeps alive.
 */
#include "platform/media/formats/CQorvelUncompressedVideoFrame.h"

#include "platform/media/formats/FormatObjectBase.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cstring>

namespace qorvel::media {

// The constructor is private, so this friend is the only way to create an object here; it returns
// null when allocation fails instead of throwing.
com::ComPtr<CQorvelUncompressedVideoFrame> makeFrameObject()
{
    return com::ComPtr<CQorvelUncompressedVideoFrame>(new (std::nothrow) CQorvelUncompressedVideoFrame());
}

// Gives 0 for any format not listed, and the JPEG-range 4:2:0 format maps to I420 too. No format
// maps to YV12 or carries the BottomUp mark.
int32_t CQorvelUncompressedVideoFrame::colorSpaceOf(AVPixelFormat format)
{
    switch (format) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P: return ColorSpace::I420;
        case AV_PIX_FMT_YUYV422: return ColorSpace::YUY2;
        case AV_PIX_FMT_BGRA:
        case AV_PIX_FMT_BGR0: return ColorSpace::RGB32;
        case AV_PIX_FMT_BGR24: return ColorSpace::RGB24;
        case AV_PIX_FMT_RGB565LE: return ColorSpace::RGB565;
        default: return 0;
    }
}

AVPixelFormat CQorvelUncompressedVideoFrame::pixelFormatOf(int32_t colorSpace)
{
    // The BottomUp mark is stripped first, so a bottom-up code maps to the same format as its
    // plain one. I420 and YV12 share a format because they differ only in the order of the chroma
    // planes.
    switch (colorSpace & ~ColorSpace::BottomUp) {
        case ColorSpace::I420:
        case ColorSpace::YV12: return AV_PIX_FMT_YUV420P;
        case ColorSpace::YUY2: return AV_PIX_FMT_YUYV422;
        case ColorSpace::RGB32: return AV_PIX_FMT_BGRA;
        case ColorSpace::RGB24: return AV_PIX_FMT_BGR24;
        case ColorSpace::RGB565: return AV_PIX_FMT_RGB565LE;
        default: return AV_PIX_FMT_NONE;
    }
}

int CQorvelUncompressedVideoFrame::planeCount(int32_t colorSpace)
{
    // planes_ and strides_ hold three entries, so this never exceeds three. For an unknown code it
    // gives 0, which makes every plane index invalid.
    switch (colorSpace & ~ColorSpace::BottomUp) {
        case ColorSpace::I420:
        case ColorSpace::YV12: return 3;
        case ColorSpace::YUY2:
        case ColorSpace::RGB32:
        case ColorSpace::RGB24:
        case ColorSpace::RGB565: return 1;
        default: return 0;
    }
}

com::ComPtr<CQorvelUncompressedVideoFrame> CQorvelUncompressedVideoFrame::wrap(FramePtr frame, double timeStamp,
                                                                               double duration)
{
    if (!frame) return {};
    int32_t space = colorSpaceOf(AVPixelFormat(frame->format));
    // A frame whose format has no code, or whose size is not positive, is refused.
    if (space == 0 || frame->width <= 0 || frame->height <= 0) return {};
    auto object = makeFrameObject();
    if (!object) return {};
    // Only the planes the colour space uses are filled; the other entries of planes_ and strides_
    // stay null and zero.
    for (int i = 0; i < planeCount(space); ++i) {
        object->planes_[size_t(i)] = frame->data[i];
        object->strides_[size_t(i)] = frame->linesize[i];
    }
    object->colorSpace_ = space;
    object->width_ = frame->width;
    object->height_ = frame->height;
    AVRational sar = frame->sample_aspect_ratio;
    // The displayed width is the stored width scaled by the sample aspect ratio. For example, 720
    // wide at 16:15 gives 768 against a height of 576; without a valid ratio the pixels are taken
    // as square.
    object->aspectX_ = sar.num > 0 && sar.den > 0 ? int32_t(av_rescale(frame->width, sar.num, sar.den)) : frame->width;
    object->aspectY_ = frame->height;
    object->timeStamp_ = timeStamp;
    object->duration_ = duration;
    // The frame is moved in last, after its fields have been read, and its buffers, which planes_
    // point into, stay with the object.
    object->frame_ = std::move(frame);
    return object;
}

com::ComPtr<CQorvelUncompressedVideoFrame> CQorvelUncompressedVideoFrame::allocate(int32_t colorSpace, int32_t width,
                                                                                   int32_t height)
{
    AVPixelFormat format = pixelFormatOf(colorSpace);
    if (format == AV_PIX_FMT_NONE || width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
    FramePtr frame = makeFrame();
    if (!frame) return {};
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // The buffers are zeroed over their full size, padding included, so every format starts as
    // all-zero bytes before 4:2:0 YUV is set to black below.
    if (av_frame_get_buffer(frame.get(), 32) < 0) return {};
    for (int i = 0; i < AV_NUM_DATA_POINTERS && frame->buf[i]; ++i)
        std::memset(frame->buf[i]->data, 0, frame->buf[i]->size);
    if (format == AV_PIX_FMT_YUV420P) {
        // Black in YUV is 16 / 128 / 128, not zero.
        for (int y = 0; y < height; ++y)
            std::memset(frame->data[0] + ptrdiff_t(y) * frame->linesize[0], 16, size_t(width));
        // Chroma planes are half size, rounded up: a 5x3 picture has 3x2 chroma samples.
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < (height + 1) / 2; ++y)
                std::memset(frame->data[p] + ptrdiff_t(y) * frame->linesize[p], 128, size_t((width + 1) / 2));
    }
    // wrap derives the code from the format, which drops the BottomUp mark and the YV12 order, so
    // the requested code is written back afterwards.
    auto object = wrap(std::move(frame), 0.0, 0.0);
    if (object) object->colorSpace_ = colorSpace;
    // For YV12, plane 1 is made to point at the V samples; FrameScaler::describe swaps them back
    // when it reads the frame. Both chroma strides are equal, so the strides need no swap.
    if (object && (colorSpace & ~ColorSpace::BottomUp) == ColorSpace::YV12)
        std::swap(object->planes_[1], object->planes_[2]);
    return object;
}

bool CQorvelUncompressedVideoFrame::holds(const uint8_t* start, size_t bytes) const
{
    if (!frame_ || !start) return false;
    for (int i = 0; i < AV_NUM_DATA_POINTERS && frame_->buf[i]; ++i) {
        const uint8_t* begin = frame_->buf[i]->data;
        const uint8_t* end = begin + frame_->buf[i]->size;
        // A start equal to end passes only for a zero-byte range. Comparing bytes with the room
        // left after start, instead of computing start + bytes, avoids overflowing the pointer.
        if (start >= begin && start <= end && bytes <= size_t(end - start)) return true;
    }
    return false;
}

HRESULT CQorvelUncompressedVideoFrame::get_TimeStamp(double* ms) { return detail::readProperty(ms, timeStamp_); }
HRESULT CQorvelUncompressedVideoFrame::set_TimeStamp(double ms)
{
    timeStamp_ = ms;
    return S_OK;
}
HRESULT CQorvelUncompressedVideoFrame::get_Duration(double* ms) { return detail::readProperty(ms, duration_); }
HRESULT CQorvelUncompressedVideoFrame::set_Duration(double ms)
{
    duration_ = ms;
    return S_OK;
}
HRESULT CQorvelUncompressedVideoFrame::get_ColorSpace(int32_t* value)
{
    return detail::readProperty(value, colorSpace_);
}
HRESULT CQorvelUncompressedVideoFrame::set_ColorSpace(int32_t value)
{
    // The buffer's layout cannot change; only the bottom-up mark and the U/V order may.
    if (pixelFormatOf(value) != pixelFormatOf(colorSpace_)) return E_INVALIDARG;
    // For example, I420 may become YV12 or gain BottomUp, since all of these map to yuv420p, but
    // RGB32 cannot become RGB24.
    colorSpace_ = value;
    return S_OK;
}
HRESULT CQorvelUncompressedVideoFrame::get_Width(int32_t* value) { return detail::readProperty(value, width_); }
HRESULT CQorvelUncompressedVideoFrame::set_Width(int32_t value)
{
    // The buffer is not resized here; FrameScaler::describe later checks width and height against
    // the plane buffers.
    if (value <= 0) return E_INVALIDARG;
    width_ = value;
    return S_OK;
}
HRESULT CQorvelUncompressedVideoFrame::get_Height(int32_t* value) { return detail::readProperty(value, height_); }
HRESULT CQorvelUncompressedVideoFrame::set_Height(int32_t value)
{
    if (value <= 0) return E_INVALIDARG;
    height_ = value;
    return S_OK;
}
HRESULT CQorvelUncompressedVideoFrame::get_AspectRatioX(int32_t* value)
{
    return detail::readProperty(value, aspectX_);
}
HRESULT CQorvelUncompressedVideoFrame::set_AspectRatioX(int32_t value)
{
    aspectX_ = value;
    return S_OK;
}
HRESULT CQorvelUncompressedVideoFrame::get_AspectRatioY(int32_t* value)
{
    return detail::readProperty(value, aspectY_);
}
HRESULT CQorvelUncompressedVideoFrame::set_AspectRatioY(int32_t value)
{
    aspectY_ = value;
    return S_OK;
}

HRESULT CQorvelUncompressedVideoFrame::get_Plane(int32_t index, uint8_t** start)
{
    if (!start) return E_POINTER;
    // The valid indices follow the current colour space: 0 to 2 for I420 and YV12, and only 0 for
    // the packed formats.
    if (index < 0 || index >= planeCount(colorSpace_)) return E_INVALIDARG;
    *start = planes_[size_t(index)];
    return S_OK;
}

HRESULT CQorvelUncompressedVideoFrame::set_Plane(int32_t index, uint8_t* start)
{
    if (index < 0 || index >= planeCount(colorSpace_)) return E_INVALIDARG;
    // The new start must lie in one of the owned buffers; whether the whole plane fits is checked
    // only when FrameScaler::describe reads the frame.
    if (!holds(start, 1)) return E_INVALIDARG;
    planes_[size_t(index)] = start;
    return S_OK;
}

HRESULT CQorvelUncompressedVideoFrame::get_Stride(int32_t index, int32_t* bytes)
{
    if (!bytes) return E_POINTER;
    if (index < 0 || index >= planeCount(colorSpace_)) return E_INVALIDARG;
    *bytes = strides_[size_t(index)];
    return S_OK;
}

}  // namespace qorvel::media
