#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/formats/FrameScaler.h"
#include "platform/media/interfaces/TransformInterfaces.h"

namespace qorvel::media {

// Fits raw frames to a video format's size (swscale): a new I420 frame per call.
class CQorvelVideoFrameTransform final : public com::ComObject<IQorvelVideoFrameTransform> {
public:
    CQorvelVideoFrameTransform() = default;

    HRESULT SetVideoFormat(IUnknown* format) override;
    HRESULT TransformFrame(IUnknown* input, IUnknown** output) override;
    HRESULT get_CropScale(int32_t* mode) override;
    HRESULT set_CropScale(int32_t mode) override;

private:
    FrameScaler scaler_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t cropScale_ = CropScale::Stretch;
};

}  // namespace qorvel::media
