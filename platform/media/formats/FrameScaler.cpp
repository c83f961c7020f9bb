/*
 * Turns pictures into new limited-range I420 frame objects through swscale. describe builds a
 * PictureView either from a frame object, checking its planes against the frame's buffers and
 * flipping bottom-up pictures, or from a decoded AVFrame, deciding its range. scale allocates an
 * I420 frame and fills all of it or a letterboxed rectangle, reusing one swscale context while
 * geometry and range stay the same. toObject first converts a decoded frame at its own size,
 * wrapping it without a copy when it already fits, then applies the stored quarter turns and a
 * final resize.
 */
#include "platform/media/formats/FrameScaler.h"

#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/TransformInterfaces.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cstdlib>

namespace qorvel::media {

namespace {
constexpr int kMaxSide = 16384;

// Bytes from the first to the last pixel of a plane, for the bounds check of moved planes.
size_t planeExtent(int rows, int stride, int rowBytes)
{
    // For example, 3 rows of 100 bytes at a stride of -128 span 2*128+100 = 356 bytes; the sign of
    // the stride does not matter.
    return size_t(rows - 1) * size_t(std::abs(stride)) + size_t(rowBytes);
}

// The plain format of a JPEG one (same layout, full range implied); any other as it is.
AVPixelFormat withoutJpegRange(AVPixelFormat format)
{
    switch (format) {
        case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
        case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
        default: return format;
    }
}

// The JPEG formats always hold full-range luma; other YUV and grey pictures when the frame, or
// else its stream, says so. RGB has no such range.
bool holdsFullRange(const AVFrame* frame, AVColorRange stated)
{
    const AVPixelFormat format = AVPixelFormat(frame->format);
    // A JPEG format is one that withoutJpegRange changes.
    if (withoutJpegRange(format) != format) return true;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // Unknown, RGB and palette formats are never full range.
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL))) return false;
    // The frame's own range wins unless it is unspecified; toUpright may already have overwritten
    // it with the stated range.
    const AVColorRange range = frame->color_range != AVCOL_RANGE_UNSPECIFIED ? frame->color_range : stated;
    return range == AVCOL_RANGE_JPEG;
}

// A context that takes `in` to limited-range I420 of width x height. The ranges are part of what
// swscale chooses its conversion by, so they are set before the context is made; its own cache
// does not compare them. A JPEG format is given as its plain one with the range it implies.
SwsContext* limitedRangeContext(const PictureView& in, int width, int height)
{
    const AVPixelFormat format = withoutJpegRange(in.format);
    // For example, yuvj420p is passed as yuv420p with src_range 1, even when in.fullRange is
    // false.
    const bool fullRange = in.fullRange || format != in.format;
    SwsContext* context = sws_alloc_context();
    if (!context) return nullptr;
    av_opt_set_int(context, "srcw", in.width, 0);
    av_opt_set_int(context, "srch", in.height, 0);
    av_opt_set_int(context, "src_format", format, 0);
    av_opt_set_int(context, "src_range", fullRange ? 1 : 0, 0);
    av_opt_set_int(context, "dstw", width, 0);
    av_opt_set_int(context, "dsth", height, 0);
    av_opt_set_int(context, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(context, "dst_range", 0, 0);
    av_opt_set_int(context, "sws_flags", SWS_BICUBIC, 0);
    // On failure the half-made context is freed here, so callers see only null.
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        return nullptr;
    }
    return context;
}
}  // namespace

HRESULT FrameScaler::describe(IQorvelUncompressedVideoFrame* frame, PictureView& view)
{
    if (!frame) return E_POINTER;
    // The view is reset first, so a failed call leaves no stale pointers in it.
    view = {};
    int32_t space = 0, width = 0, height = 0, ax = 0, ay = 0;
    // A getter that fails leaves its value at 0, which the checks below reject for the colour
    // space, width and height.
    frame->get_ColorSpace(&space);
    frame->get_Width(&width);
    frame->get_Height(&height);
    frame->get_AspectRatioX(&ax);
    frame->get_AspectRatioY(&ay);
    AVPixelFormat format = CQorvelUncompressedVideoFrame::pixelFormatOf(space);
    if (format == AV_PIX_FMT_NONE) return MEDIA_E_UNSUPPORTED;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return E_INVALIDARG;

    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    int planes = CQorvelUncompressedVideoFrame::planeCount(space);
    bool bottomUp = (space & ColorSpace::BottomUp) != 0;
    // Only frames of this class can be checked against their buffers; for other implementations
    // only the stride is checked.
    auto* ours = dynamic_cast<CQorvelUncompressedVideoFrame*>(frame);
    for (int i = 0; i < planes; ++i) {
        uint8_t* start = nullptr;
        int32_t stride = 0;
        if (FAILED(frame->get_Plane(i, &start)) || FAILED(frame->get_Stride(i, &stride)) || !start) return E_INVALIDARG;
        // Chroma rows round up: an I420 picture 5 rows high has 3 chroma rows. Packed formats have
        // only plane 0.
        int rows = i == 0 ? height : AV_CEIL_RSHIFT(height, desc->log2_chroma_h);
        int rowBytes = av_image_get_linesize(format, width, i);
        // The stride must cover one row of the plane, for example at least 4*width bytes for
        // RGB32.
        if (rowBytes <= 0 || std::abs(stride) < rowBytes) return E_INVALIDARG;
        if (ours && !ours->holds(start, planeExtent(rows, stride, rowBytes))) return E_INVALIDARG;
        // A bottom-up picture is read from its last stored row upwards.
        view.data[i] = bottomUp ? start + ptrdiff_t(rows - 1) * stride : start;
        view.linesize[i] = bottomUp ? -stride : stride;
    }
    // The swap comes after the loop, so swscale gets U before V, the yuv420p order, for a YV12
    // frame whose plane 1 holds V.
    if ((space & ~ColorSpace::BottomUp) == ColorSpace::YV12) {
        std::swap(view.data[1], view.data[2]);
        std::swap(view.linesize[1], view.linesize[2]);
    }
    view.format = format;
    view.width = width;
    view.height = height;
    view.aspectX = ax;
    view.aspectY = ay;
    return S_OK;
}

void FrameScaler::setStatedRange(AVColorRange range, AVCodecID codec)
{
    statedRange_ = range;
    // Only VP8 gets this treatment, and only when the stream actually states a range.
    statedRangeWins_ = codec == AV_CODEC_ID_VP8 && range != AVCOL_RANGE_UNSPECIFIED;
}

PictureView FrameScaler::describe(const AVFrame* frame, AVColorRange stated)
{
    PictureView view;
    view.format = AVPixelFormat(frame->format);
    view.width = frame->width;
    view.height = frame->height;
    // All four data pointers are copied, whether or not the format uses them.
    for (int i = 0; i < 4; ++i) {
        view.data[i] = frame->data[i];
        view.linesize[i] = frame->linesize[i];
    }
    AVRational sar = frame->sample_aspect_ratio;
    // Uses the same displayed-width rule as CQorvelUncompressedVideoFrame::wrap.
    view.aspectX = sar.num > 0 && sar.den > 0 ? int(av_rescale(frame->width, sar.num, sar.den)) : frame->width;
    view.aspectY = frame->height;
    view.fullRange = holdsFullRange(frame, stated);
    return view;
}

HRESULT scaleIntoRectangle(SwsContext* sws, const PictureView& in, AVPixelFormat format, int width, int height,
                           uint8_t* const dst[4], const int dstStride[4], FramePtr& scratch)
{
    if (!sws || width <= 0 || height <= 0) return E_INVALIDARG;
    // The scratch frame is kept while format and size match, so it is reallocated only when the
    // rectangle changes. A failed allocation leaves it empty, so the next call tries again.
    if (!scratch || scratch->format != format || scratch->width != width || scratch->height != height) {
        scratch = makeFrame();
        if (!scratch) return E_OUTOFMEMORY;
        scratch->format = format;
        scratch->width = width;
        scratch->height = height;
        if (av_frame_get_buffer(scratch.get(), 32) < 0) {
            scratch.reset();
            return E_OUTOFMEMORY;
        }
    }
    // All source rows, 0 to in.height, are scaled into the scratch frame; a result of 0 or less
    // counts as failure.
    if (sws_scale(sws, in.data, in.linesize, 0, in.height, scratch->data, scratch->linesize) <= 0)
        return MEDIA_E_LIBRARY;
    uint8_t* target[4] = {dst[0], dst[1], dst[2], dst[3]};
    int targetStride[4] = {dstStride[0], dstStride[1], dstStride[2], dstStride[3]};
    const uint8_t* source[4] = {scratch->data[0], scratch->data[1], scratch->data[2], scratch->data[3]};
    // Only width x height of each plane is copied, so the bytes around the rectangle stay
    // untouched.
    av_image_copy(target, targetStride, source, scratch->linesize, format, width, height);
    return S_OK;
}

SwsContext* FrameScaler::contextFor(const PictureView& in, int width, int height)
{
    const Geometry wanted{in.width, in.height, in.format, in.fullRange, width, height};
    // The context is reused only when the input size, format, range and output size all match what
    // sws_ was made for.
    if (sws_ && geometry_ == wanted) return sws_.get();
    sws_.reset(limitedRangeContext(in, width, height));
    // A failed context clears the geometry, so a later call tries again instead of matching a null
    // context.
    geometry_ = sws_ ? wanted : Geometry{};
    return sws_.get();
}

HRESULT FrameScaler::scale(const PictureView& in, int width, int height, int32_t mode,
                           com::ComPtr<CQorvelUncompressedVideoFrame>& out)
{
    // out is cleared before any check, so every failure returns it empty.
    out.reset();
    if (in.format == AV_PIX_FMT_NONE || in.width <= 0 || in.height <= 0) return E_INVALIDARG;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return E_INVALIDARG;
    // allocate returns a frame that is already black, which gives the letterbox bars their colour.
    auto frame = CQorvelUncompressedVideoFrame::allocate(ColorSpace::I420, width, height);
    if (!frame) return E_OUTOFMEMORY;

    // The rectangle of the target the picture fills: all of it, or the largest one of the
    // picture's displayed proportions (even-aligned, so chroma lines up).
    int x = 0, y = 0, w = width, h = height;
    if (mode == CropScale::Letterbox) {
        double aspect =
            in.aspectX > 0 && in.aspectY > 0 ? double(in.aspectX) / in.aspectY : double(in.width) / in.height;
        // For a 640x480 target and a 16:9 picture, 1.33 < 1.78, so h = 360, w stays 640 and y
        // becomes 60. For a 640x360 target and a 4:3 picture, w = 480 and x = 80.
        if (double(width) / height > aspect) w = std::max(2, int(height * aspect) & ~1);
        else h = std::max(2, int(width / aspect) & ~1);
        w = std::min(w, width);
        h = std::min(h, height);
        // Even offsets keep the chroma offsets, x/2 and y/2, aligned with the luma ones.
        x = ((width - w) / 2) & ~1;
        y = ((height - h) / 2) & ~1;
    }
    SwsContext* sws = contextFor(in, w, h);
    if (!sws) return MEDIA_E_UNSUPPORTED;

    uint8_t* dst[4] = {};
    int dstStride[4] = {};
    for (int i = 0; i < 3; ++i) {
        uint8_t* plane = nullptr;
        int32_t stride = 0;
        frame->get_Plane(i, &plane);
        frame->get_Stride(i, &stride);
        // Chroma planes are half size, so the offset into them halves too.
        int shift = i == 0 ? 0 : 1;
        dst[i] = plane + ptrdiff_t(y >> shift) * stride + (x >> shift);
        dstStride[i] = stride;
    }
    // A picture that fills whole rows is scaled in place: what swscale stores past their width
    // lands in the rows' padding, which our frames have.
    if (x == 0 && w == width) {
        // Bars only above and below also take this path, since x is 0 and w is the full width.
        if (sws_scale(sws, in.data, in.linesize, 0, in.height, dst, dstStride) <= 0) return MEDIA_E_LIBRARY;
    } else if (HRESULT hr = scaleIntoRectangle(sws, in, AV_PIX_FMT_YUV420P, w, h, dst, dstStride, scratch_);
               FAILED(hr)) {
        return hr;
    }
    // The output's proportions are its own size: a stretched picture is shown as stored, and a
    // letterboxed one already contains its bars.
    frame->set_AspectRatioX(width);
    frame->set_AspectRatioY(height);
    out = std::move(frame);
    return S_OK;
}

HRESULT FrameScaler::toObject(FramePtr frame, double ms, double duration, int width, int height,
                              com::ComPtr<CQorvelUncompressedVideoFrame>& out)
{
    // Without turns, the frame is converted straight to the requested size.
    if (quarterTurns_ == 0) return toUpright(std::move(frame), ms, duration, width, height, out);
    com::ComPtr<CQorvelUncompressedVideoFrame> stored, turned;
    // The frame is first brought to its own size, and sizing happens after the turn, so width and
    // height apply to the turned picture.
    if (HRESULT hr = toUpright(std::move(frame), ms, duration, 0, 0, stored); FAILED(hr)) return hr;
    if (HRESULT hr = turn(stored.get(), quarterTurns_, turned); FAILED(hr)) return hr;
    int32_t w = 0, h = 0;
    turned->get_Width(&w);
    turned->get_Height(&h);
    // A requested size of 0, or one equal to the turned size, keeps the turned frame without
    // scaling it again.
    if ((width == 0 || width == w) && (height == 0 || height == h)) {
        out = std::move(turned);
    } else {
        PictureView view;
        if (HRESULT hr = describe(turned.get(), view); FAILED(hr)) return hr;
        if (HRESULT hr = scale(view, width, height, 0, out); FAILED(hr)) return hr;
    }
    // turn and scale create frames without timing, so the timing is set here.
    out->set_TimeStamp(ms);
    out->set_Duration(duration);
    return S_OK;
}

HRESULT FrameScaler::turn(IQorvelUncompressedVideoFrame* in, int turns, com::ComPtr<CQorvelUncompressedVideoFrame>& out)
{
    out.reset();
    PictureView view;
    if (HRESULT hr = describe(in, view); FAILED(hr)) return hr;
    if (view.format != AV_PIX_FMT_YUV420P && view.format != AV_PIX_FMT_YUVJ420P) return MEDIA_E_UNSUPPORTED;
    // Brings any count into 0 to 3; for example, -1 becomes 3.
    turns = ((turns % 4) + 4) % 4;
    const bool across = turns % 2 == 1;
    // Odd turns swap width and height.
    auto frame = CQorvelUncompressedVideoFrame::allocate(ColorSpace::I420, across ? view.height : view.width,
                                                         across ? view.width : view.height);
    if (!frame) return E_OUTOFMEMORY;
    for (int i = 0; i < 3; ++i) {
        const int shift = i == 0 ? 0 : 1;
        const int w = AV_CEIL_RSHIFT(view.width, shift), h = AV_CEIL_RSHIFT(view.height, shift);
        uint8_t* plane = nullptr;
        int32_t stride = 0;
        frame->get_Plane(i, &plane);
        frame->get_Stride(i, &stride);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = view.data[i] + ptrdiff_t(y) * view.linesize[i];
            for (int x = 0; x < w; ++x) {
                // Where source pixel (x, y) lands once the picture is turned clockwise.
                int tx = x, ty = y;
                // For one turn of a 4x2 plane, source (0,0) lands at (1,0), the top-right of the
                // 2x4 result.
                if (turns == 1) tx = h - 1 - y, ty = x;
                if (turns == 2) tx = w - 1 - x, ty = h - 1 - y;
                if (turns == 3) tx = y, ty = w - 1 - x;
                plane[ptrdiff_t(ty) * stride + tx] = row[x];
            }
        }
    }
    // On odd turns the proportions swap along with the sides.
    frame->set_AspectRatioX(across ? view.aspectY : view.aspectX);
    frame->set_AspectRatioY(across ? view.aspectX : view.aspectY);
    out = std::move(frame);
    return S_OK;
}

HRESULT FrameScaler::toUpright(FramePtr frame, double ms, double duration, int width, int height,
                               com::ComPtr<CQorvelUncompressedVideoFrame>& out)
{
    // Overwriting the frame's own range makes describe and the wrap path below both see the stated
    // range.
    if (statedRangeWins_) frame->color_range = statedRange_;
    const PictureView view = describe(frame.get(), statedRange_);
    bool sameSize = (width == 0 || width == frame->width) && (height == 0 || height == frame->height);
    // Only limited-range yuv420p at the target size is wrapped without a copy; yuvj420p counts as
    // full range and is converted.
    if (sameSize && view.format == AV_PIX_FMT_YUV420P && !view.fullRange) {
        out = CQorvelUncompressedVideoFrame::wrap(std::move(frame), ms, duration);
        return out ? S_OK : E_OUTOFMEMORY;
    }
    // A size of 0 means the frame's own size.
    width = width > 0 ? width : frame->width;
    height = height > 0 ? height : frame->height;
    if (HRESULT hr = scale(view, width, height, 0, out); FAILED(hr)) return hr;
    out->set_TimeStamp(ms);
    out->set_Duration(duration);
    if (sameSize) {
        // Same size, only another pixel layout or range: the picture keeps its proportions.
        AVRational sar = frame->sample_aspect_ratio;
        // For example, 720x480 at a sample ratio of 8:9 gives 640, against the height of 480 that
        // scale set.
        if (sar.num > 0 && sar.den > 0) out->set_AspectRatioX(int32_t(av_rescale(width, sar.num, sar.den)));
    }
    return S_OK;
}

}  // namespace qorvel::media
