/*
 * Validates and stores the chosen QuickTime brand, refusing changes once locked and any zero or
 * non-QuickTime value.
 */
#include "platform/media/write/QuickTimeBrand.h"

#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

namespace qorvel::media {

HRESULT QuickTimeBrand::setFileType(int32_t value)
{
    if (locked_) return MEDIA_E_BUSY;
    if (value == 0 || !OutputContainer::from(VideoFileType::QuickTime, value)) return E_INVALIDARG;
    fileType_ = value;
    return S_OK;
}

}  // namespace qorvel::media
