/*
 * Builds zeroed blocks of interleaved 16-bit audio and serves their fields through the interface.
 * create reports bad input or a failed allocation as null, never by throwing.
 */
#include "platform/media/formats/CQorvelAudioData.h"

#include "platform/media/formats/FormatObjectBase.h"

namespace qorvel::media {

com::ComPtr<CQorvelAudioData> CQorvelAudioData::create(int32_t sampleRate, int32_t channels, int32_t sampleCount,
                                                       double timeStamp)
{
    // More than 64 channels is also refused. A sample count of 0 is allowed and gives an empty
    // buffer with duration 0.
    if (sampleRate <= 0 || channels <= 0 || channels > 64 || sampleCount < 0) return {};
    com::ComPtr<CQorvelAudioData> block(new (std::nothrow) CQorvelAudioData());
    if (!block) return {};
    try {
        // The size is samples per channel times channels, counted in size_t so the product cannot
        // overflow int32.
        block->samples_.assign(size_t(sampleCount) * size_t(channels), 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    block->sampleRate_ = sampleRate;
    block->channels_ = channels;
    block->sampleCount_ = sampleCount;
    block->timeStamp_ = timeStamp;
    // For example, 22050 samples at 44100 Hz give 22050·1000/44100 = 500 ms.
    block->duration_ = double(sampleCount) * 1000.0 / double(sampleRate);
    return block;
}

HRESULT CQorvelAudioData::get_TimeStamp(double* ms) { return detail::readProperty(ms, timeStamp_); }
HRESULT CQorvelAudioData::set_TimeStamp(double ms)
{
    timeStamp_ = ms;
    return S_OK;
}
HRESULT CQorvelAudioData::get_Duration(double* ms) { return detail::readProperty(ms, duration_); }
// The duration is stored as given and is not checked against the sample count or rate.
HRESULT CQorvelAudioData::set_Duration(double ms)
{
    duration_ = ms;
    return S_OK;
}
HRESULT CQorvelAudioData::get_SampleRate(int32_t* value) { return detail::readProperty(value, sampleRate_); }
HRESULT CQorvelAudioData::get_Channels(int32_t* value) { return detail::readProperty(value, channels_); }
HRESULT CQorvelAudioData::get_SampleCount(int32_t* value) { return detail::readProperty(value, sampleCount_); }

HRESULT CQorvelAudioData::get_Buffer(uint8_t** data)
{
    if (!data) return E_POINTER;
    *data = samples_.empty() ? nullptr : reinterpret_cast<uint8_t*>(samples_.data());
    return S_OK;
}

HRESULT CQorvelAudioData::get_DataSize(uint32_t* bytes)
{
    if (!bytes) return E_POINTER;
    *bytes = uint32_t(samples_.size() * sizeof(int16_t));
    return S_OK;
}

}  // namespace qorvel::media
