/*
 * Changes a QuickTime brand. Once it is locked the change is refused with MEDIA_E_BUSY before the
 * value is checked, and zero or a value OutputContainer rejects gives E_INVALIDARG.
 */
#include "platform/media/QuickTimeBrand.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/VideoFileInterfaces.h"

namespace qorvel::media {

HRESULT QuickTimeBrand::setFileType(int32_t value)
{
    if (locked_) return MEDIA_E_BUSY;
    if (value == 0 || !OutputContainer::from(VideoFileType::QuickTime, value)) return E_INVALIDARG;
    fileType_ = value;
    return S_OK;
}

}  // namespace qorvel::media
