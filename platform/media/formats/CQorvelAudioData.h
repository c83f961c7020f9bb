#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/FrameInterfaces.h"

#include <vector>

namespace qorvel::media {

// A block of interleaved signed 16-bit audio as the reader delivers it.
class CQorvelAudioData final : public com::ComObject<IQorvelAudioData> {
public:
    // A block of `sampleCount` samples per channel, zeroed; its duration follows from the rate.
    // Null for a rate or channel count of 0 or less.
    static com::ComPtr<CQorvelAudioData> create(int32_t sampleRate, int32_t channels, int32_t sampleCount,
                                                double timeStamp);

    HRESULT get_TimeStamp(double* ms) override;
    HRESULT set_TimeStamp(double ms) override;
    HRESULT get_Duration(double* ms) override;
    HRESULT set_Duration(double ms) override;
    HRESULT get_SampleRate(int32_t* value) override;
    HRESULT get_Channels(int32_t* value) override;
    HRESULT get_SampleCount(int32_t* value) override;
    HRESULT get_Buffer(uint8_t** data) override;
    HRESULT get_DataSize(uint32_t* bytes) override;

    int16_t* samples() { return samples_.data(); }
    const int16_t* samples() const { return samples_.data(); }
    int32_t sampleRate() const { return sampleRate_; }
    int32_t channels() const { return channels_; }
    int32_t sampleCount() const { return sampleCount_; }

private:
    CQorvelAudioData() = default;

    std::vector<int16_t> samples_;
    int32_t sampleRate_ = 0;
    int32_t channels_ = 0;
    int32_t sampleCount_ = 0;
    double timeStamp_ = 0.0;
    double duration_ = 0.0;
};

}  // namespace qorvel::media
