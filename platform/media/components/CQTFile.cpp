/*
 * Forwards the IQTFile file type to the shared QuickTimeBrand, which holds the value and decides
 * whether a change is allowed.
 */
#include "platform/media/components/CQTFile.h"

namespace qorvel::media {

HRESULT CQTFile::get_FileType(int32_t* value)
{
    if (!value) return E_POINTER;
    *value = brand_->fileType();
    return S_OK;
}

HRESULT CQTFile::set_FileType(int32_t value) { return brand_->setFileType(value); }

}  // namespace qorvel::media
