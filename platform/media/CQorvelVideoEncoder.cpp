/*
 * Every interface method returns E_NOTIMPL at once and leaves its out pointer and the object
 * untouched. The empty State is defined here, and the destructor is defined after it, so that the
 * header can hold State through unique_ptr while its type stays incomplete there.
 */
#include "platform/media/CQorvelVideoEncoder.h"

// Placeholder until the encoder is built: every member refuses.
namespace qorvel::media {

struct CQorvelVideoEncoder::State {};

CQorvelVideoEncoder::CQorvelVideoEncoder() : state_(std::make_unique<State>()) {}
CQorvelVideoEncoder::~CQorvelVideoEncoder() = default;

HRESULT CQorvelVideoEncoder::set_VideoFormat(IUnknown*) { return E_NOTIMPL; }
HRESULT CQorvelVideoEncoder::get_VideoFormat(IUnknown**) { return E_NOTIMPL; }
HRESULT CQorvelVideoEncoder::BeginEncode() { return E_NOTIMPL; }
HRESULT CQorvelVideoEncoder::get_VideoFrameTransformFilter(IUnknown**) { return E_NOTIMPL; }
HRESULT CQorvelVideoEncoder::EncodeFrame(int32_t, IUnknown*) { return E_NOTIMPL; }
HRESULT CQorvelVideoEncoder::GetEncodedFrame(IUnknown**) { return E_NOTIMPL; }
HRESULT CQorvelVideoEncoder::EndEncode() { return E_NOTIMPL; }

}  // namespace qorvel::media
