#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/TransformInterfaces.h"

#include <memory>

namespace qorvel::media {

// The video encoder of the parallel pipeline: raw frames in, compressed frames of the video
// format out. Every EncodeFrame is one output frame of 1000 / FrameRate ms, its time stamp
// counted from BeginEncode; frames come out in decode order, possibly some frames later (the
// encoder looks ahead), and EndEncode makes every frame still inside available to
// GetEncodedFrame. Each BeginEncode starts an independent stream that opens with a keyframe.
class CQorvelVideoEncoder final : public com::ComObject<IQorvelVideoEncoder> {
public:
    CQorvelVideoEncoder();
    ~CQorvelVideoEncoder() override;

    HRESULT set_VideoFormat(IUnknown* format) override;
    HRESULT get_VideoFormat(IUnknown** out) override;
    HRESULT BeginEncode() override;
    HRESULT get_VideoFrameTransformFilter(IUnknown** out) override;
    // MEDIA_E_BUSY while too many encoded frames wait to be taken with GetEncodedFrame.
    HRESULT EncodeFrame(int32_t flags, IUnknown* rawFrame) override;
    HRESULT GetEncodedFrame(IUnknown** out) override;
    HRESULT EndEncode() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qorvel::media
