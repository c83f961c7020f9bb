/*
 * Resizes raw frames to the size of a chosen video format. SetVideoFormat stores a target width
 * and height. TransformFrame describes the input picture, scales it through scaler_ in the current
 * crop-scale mode, and gives the new frame the input's time stamp and duration. A target dimension
 * left at 0 follows the input, so frames keep their own size until a format is set.
 */
#include "platform/media/components/CQorvelVideoFrameTransform.h"

#include "platform/media/interfaces/FormatInterfaces.h"

namespace qorvel::media {

HRESULT CQorvelVideoFrameTransform::SetVideoFormat(IUnknown* format)
{
    if (!format) return E_POINTER;
    auto video = com::ComPtr<IUnknown>(format).as<IQorvelVideoFormat>();
    if (!video) return E_NOINTERFACE;
    int32_t width = 0, height = 0;
    video->get_Width(&width);
    video->get_Height(&height);
    // An out-of-range size returns E_INVALIDARG and leaves the previous target in place.
    if (width < 0 || height < 0 || width > 16384 || height > 16384) return E_INVALIDARG;
    width_ = width;
    height_ = height;
    return S_OK;
}

HRESULT CQorvelVideoFrameTransform::TransformFrame(IUnknown* input, IUnknown** output)
{
    if (!input || !output) return E_POINTER;
    *output = nullptr;
    auto frame = com::ComPtr<IUnknown>(input).as<IQorvelUncompressedVideoFrame>();
    if (!frame) return E_NOINTERFACE;
    PictureView view;
    HRESULT hr = FrameScaler::describe(frame.get(), view);
    if (FAILED(hr)) return hr;
    com::ComPtr<CQorvelUncompressedVideoFrame> result;
    // With width_ 0 and height_ 480, a 720x576 input becomes 720x480, because each axis falls back
    // to the input on its own.
    hr = scaler_.scale(view, width_ > 0 ? width_ : view.width, height_ > 0 ? height_ : view.height, cropScale_, result);
    if (FAILED(hr)) return hr;
    double ts = 0.0, duration = 0.0;
    frame->get_TimeStamp(&ts);
    frame->get_Duration(&duration);
    result->set_TimeStamp(ts);
    result->set_Duration(duration);
    *output = com::ComPtr<IUnknown>(result->unknown()).detach();
    return S_OK;
}

HRESULT CQorvelVideoFrameTransform::get_CropScale(int32_t* mode)
{
    if (!mode) return E_POINTER;
    *mode = cropScale_;
    return S_OK;
}

HRESULT CQorvelVideoFrameTransform::set_CropScale(int32_t mode)
{
    if (mode != CropScale::Stretch && mode != CropScale::Letterbox) return E_INVALIDARG;
    cropScale_ = mode;
    return S_OK;
}

}  // namespace qorvel::media
