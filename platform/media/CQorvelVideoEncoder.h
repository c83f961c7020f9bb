#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/TransformInterfaces.h"

#include <memory>

namespace qorvel::media {

// The video encoder of the parallel pipeline: raw frames in, compressed frames of the video
// format out.
class CQorvelVideoEncoder final : public com::ComObject<IQorvelVideoEncoder> {
public:
    CQorvelVideoEncoder();
    ~CQorvelVideoEncoder() override;

    HRESULT set_VideoFormat(IUnknown* format) override;
    HRESULT get_VideoFormat(IUnknown** out) override;
    HRESULT BeginEncode() override;
    HRESULT get_VideoFrameTransformFilter(IUnknown** out) override;
    HRESULT EncodeFrame(int32_t flags, IUnknown* rawFrame) override;
    HRESULT GetEncodedFrame(IUnknown** out) override;
    HRESULT EndEncode() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qorvel::media
