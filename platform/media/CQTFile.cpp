/*
 * Stores the QuickTime brand of a writer and checks each new value against the container family
 * until the writer locks it.
 */
#include "platform/media/CQTFile.h"

#include "platform/media/MediaErrors.h"

namespace qorvel::media {

HRESULT CQTFile::get_FileType(int32_t* value)
{
    if (!value) return E_POINTER;
    *value = fileType_;
    return S_OK;
}

HRESULT CQTFile::set_FileType(int32_t value)
{
    if (locked_) return MEDIA_E_BUSY;
    // 0 is refused even where the container would accept it.
    if (value == 0 || !OutputContainer::from(VideoFileType::QuickTime, value)) return E_INVALIDARG;
    fileType_ = value;
    return S_OK;
}

}  // namespace qorvel::media
