#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/FrameInterfaces.h"

#include <vector>

namespace qorvel::media {

// One encoded video frame as the encoder produces it and the part files and the writer carry it.
class CQorvelCompressedVideoFrame final : public com::ComObject<IQorvelCompressedVideoFrame> {
public:
    CQorvelCompressedVideoFrame() = default;

    HRESULT get_TimeStamp(double* ms) override;
    HRESULT set_TimeStamp(double ms) override;
    HRESULT get_Duration(double* ms) override;
    HRESULT set_Duration(double ms) override;
    HRESULT get_fccHandler(uint32_t* value) override;
    HRESULT set_fccHandler(uint32_t value) override;
    HRESULT get_FrameType(int32_t* value) override;
    HRESULT set_FrameType(int32_t value) override;
    HRESULT get_Buffer(uint8_t** data) override;
    HRESULT get_DataSize(uint32_t* bytes) override;
    HRESULT AllocateBuffer(uint32_t bytes) override;

    // For the library's own encoder and writer: the bytes without the interface calls.
    const std::vector<uint8_t>& bytes() const { return data_; }
    std::vector<uint8_t>& bytes() { return data_; }

private:
    std::vector<uint8_t> data_;
    double timeStamp_ = 0.0;
    double duration_ = 0.0;
    uint32_t fcc_ = 0;
    int32_t frameType_ = 0;
};

}  // namespace qorvel::media
