#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/TransformInterfaces.h"

namespace qorvel::media {

// Saves raw frames as picture files (JPEG through FFmpeg's mjpeg encoder).
class CImageFile3 final : public com::ComObject<IImageFile3> {
public:
    CImageFile3() = default;

    HRESULT SaveImage2(IUnknown* frame, int32_t format, const com::Bstr& path) override;
};

}  // namespace qorvel::media
