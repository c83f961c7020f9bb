#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/formats/CQorvelUncompressedVideoFrame.h"

namespace qorvel::media {

// The pixels of a raw frame as swscale takes them.
struct PictureView {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int width = 0;
    int height = 0;
    const uint8_t* data[4] = {};
    int linesize[4] = {};
    int aspectX = 0;  // displayed proportions; 0 when unknown
    int aspectY = 0;
    // Luma from 0 to 255 (what JPEG and many phones store) rather than from 16 to 235. Our own
    // frame objects always hold the narrower range, which is what every player expects.
    bool fullRange = false;
};

// Scales `in` through `sws` into the width x height rectangle whose top-left pixel each plane of
// `dst` points at, and writes nothing outside it. swscale's vector code stores whole blocks of
// pixels: past the width it is given it leaves a column of stray pixels, and where a row's stride
// has no room for a last block it leaves that row's last pixels out. So the picture is scaled
// into `scratch`, a picture of its own kept between calls, and copied into the rectangle.
HRESULT scaleIntoRectangle(SwsContext* sws, const PictureView& in, AVPixelFormat format, int width, int height,
                           uint8_t* const dst[4], const int dstStride[4], FramePtr& scratch);

// Converts and scales pictures into new limited-range I420 frames, keeping its swscale context
// between calls of the same geometry and range.
class FrameScaler {
public:
    // The view of a frame object's planes. Fails for a colour space we cannot read, and for
    // planes of one of our frames that a caller moved or sized beyond the frame's buffer.
    static HRESULT describe(IQorvelUncompressedVideoFrame* frame, PictureView& view);
    // `stated` is the range the stream's parameters give, for a frame that states none.
    static PictureView describe(const AVFrame* frame, AVColorRange stated = AVCOL_RANGE_UNSPECIFIED);

    // A new I420 frame of width x height (even sizes are not required) holding `in`, stretched
    // or letterboxed (CropScale).
    HRESULT scale(const PictureView& in, int width, int height, int32_t mode,
                  com::ComPtr<CQorvelUncompressedVideoFrame>& out);

    // A decoded frame as a frame object of width x height (0: the frame's own size): the frame
    // itself when it is already limited-range I420 of that size, else a converted copy; a copy
    // of the same size keeps the picture's proportions.
    HRESULT toObject(FramePtr frame, double ms, double duration, int width, int height,
                     com::ComPtr<CQorvelUncompressedVideoFrame>& out);
    // Clockwise quarter turns toObject gives every picture before it is sized (the display
    // matrix of the stream), so frames come out as players show them.
    void setQuarterTurns(int turns) { quarterTurns_ = ((turns % 4) + 4) % 4; }
    // The range the stream's parameters give, which toObject takes for frames that state none.
    // Some decoders report a range their codec cannot state (VP8's is a clamping flag): for a
    // stream of such a `codec`, the stated range wins over what its frames say.
    void setStatedRange(AVColorRange range, AVCodecID codec = AV_CODEC_ID_NONE);

    // A new I420 frame holding the I420 `in` turned clockwise by `turns` quarters.
    static HRESULT turn(IQorvelUncompressedVideoFrame* in, int turns, com::ComPtr<CQorvelUncompressedVideoFrame>& out);

private:
    HRESULT toUpright(FramePtr frame, double ms, double duration, int width, int height,
                      com::ComPtr<CQorvelUncompressedVideoFrame>& out);
    SwsContext* contextFor(const PictureView& in, int width, int height);

    // What sws_ was made for.
    struct Geometry {
        int width = 0, height = 0;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        bool fullRange = false;
        int outWidth = 0, outHeight = 0;
        bool operator==(const Geometry&) const = default;
    };

    SwsContextPtr sws_;
    Geometry geometry_;
    FramePtr scratch_;
    int quarterTurns_ = 0;
    AVColorRange statedRange_ = AVCOL_RANGE_UNSPECIFIED;
    bool statedRangeWins_ = false;
};

}  // namespace qorvel::media
