/*
 * Holds one encoded frame's bytes with its time, duration, handler code and frame type. Setters
 * store values unchecked. AllocateBuffer is the interface's only way to size the byte buffer,
 * which then starts zero-filled.
 */
#include "platform/media/formats/CQorvelCompressedVideoFrame.h"

#include "platform/media/formats/FormatObjectBase.h"

namespace qorvel::media {

namespace {
// A part file's record carries its size in 32 bits; anything near that is a damaged header.
constexpr uint32_t kMaxFrameBytes = 256u * 1024u * 1024u;
}  // namespace

HRESULT CQorvelCompressedVideoFrame::get_TimeStamp(double* ms) { return detail::readProperty(ms, timeStamp_); }
HRESULT CQorvelCompressedVideoFrame::set_TimeStamp(double ms)
{
    timeStamp_ = ms;
    return S_OK;
}
HRESULT CQorvelCompressedVideoFrame::get_Duration(double* ms) { return detail::readProperty(ms, duration_); }
HRESULT CQorvelCompressedVideoFrame::set_Duration(double ms)
{
    duration_ = ms;
    return S_OK;
}
HRESULT CQorvelCompressedVideoFrame::get_fccHandler(uint32_t* value) { return detail::readProperty(value, fcc_); }
HRESULT CQorvelCompressedVideoFrame::set_fccHandler(uint32_t value)
{
    fcc_ = value;
    return S_OK;
}
HRESULT CQorvelCompressedVideoFrame::get_FrameType(int32_t* value) { return detail::readProperty(value, frameType_); }
HRESULT CQorvelCompressedVideoFrame::set_FrameType(int32_t value)
{
    frameType_ = value;
    return S_OK;
}

HRESULT CQorvelCompressedVideoFrame::get_Buffer(uint8_t** data)
{
    if (!data) return E_POINTER;
    *data = data_.empty() ? nullptr : data_.data();
    return S_OK;
}

HRESULT CQorvelCompressedVideoFrame::get_DataSize(uint32_t* bytes)
{
    if (!bytes) return E_POINTER;
    *bytes = uint32_t(data_.size());
    return S_OK;
}

HRESULT CQorvelCompressedVideoFrame::AllocateBuffer(uint32_t bytes)
{
    // Requests above 256 MiB fail at once and leave the current bytes as they were.
    if (bytes > kMaxFrameBytes) return E_OUTOFMEMORY;
    try {
        // Replaces the previous contents entirely. The new bytes are zeros until the caller writes
        // through get_Buffer.
        data_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        // After a failed allocation the buffer is left empty rather than in an unknown state.
        data_.clear();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace qorvel::media
