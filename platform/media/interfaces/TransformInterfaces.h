#pragma once

// Components that change pictures: the frame transform (scaling and pixel layout), the video
// encoder of the parallel pipeline and the image file that saves thumbnails.

#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

namespace qorvel::media {

// IQorvelVideoFrameTransform::CropScale.
namespace CropScale {
constexpr int32_t Stretch = 0;    // the whole picture fills the target size (the default)
constexpr int32_t Letterbox = 1;  // keeps the displayed proportions, black bars fill the rest
}  // namespace CropScale

// IImageFile3::SaveImage2 formats.
namespace ImageFormat {
constexpr int32_t Jpeg = 3;
}  // namespace ImageFormat

}  // namespace qorvel::media

struct IQorvelVideoFrameTransform : IUnknown {
    static constexpr IID iid = "{DEA8B89A-6350-49E0-890A-84377006633C}"_guid;
    using Base = IUnknown;

    // The target: Width and Height of an IQorvelVideoFormat (0 keeps the input's size).
    virtual HRESULT SetVideoFormat(IUnknown* format) = 0;
    // A new I420 frame of the target size with the input's time stamp and duration.
    virtual HRESULT TransformFrame(IUnknown* input, IUnknown** output) = 0;
    virtual HRESULT get_CropScale(int32_t* mode) = 0;
    virtual HRESULT set_CropScale(int32_t mode) = 0;

protected:
    ~IQorvelVideoFrameTransform() = default;
};

struct IQorvelVideoEncoder : IUnknown {
    static constexpr IID iid = "{AA9091C0-CA86-428B-933B-5D28758AF853}"_guid;
    using Base = IUnknown;

    virtual HRESULT set_VideoFormat(IUnknown* format) = 0;
    // The format completed for the container (codec private data and the like), after
    // BeginEncode.
    virtual HRESULT get_VideoFormat(IUnknown** out) = 0;
    // S_OK when the encoder is ready; time stamps of encoded frames count from here.
    virtual HRESULT BeginEncode() = 0;
    virtual HRESULT get_VideoFrameTransformFilter(IUnknown** out) = 0;
    virtual HRESULT EncodeFrame(int32_t flags, IUnknown* rawFrame) = 0;
    // The next IQorvelCompressedVideoFrame, or S_FALSE and null when none is pending.
    virtual HRESULT GetEncodedFrame(IUnknown** out) = 0;
    virtual HRESULT EndEncode() = 0;

protected:
    ~IQorvelVideoEncoder() = default;
};

struct IImageFile3 : IUnknown {
    static constexpr IID iid = "{C5B8F24B-B620-4260-B271-567F54E80520}"_guid;
    using Base = IUnknown;

    // Writes a raw frame (IQorvelUncompressedVideoFrame) as a picture file; format 3 is JPEG.
    virtual HRESULT SaveImage2(IUnknown* frame, int32_t format, const com::Bstr& path) = 0;

protected:
    ~IImageFile3() = default;
};
