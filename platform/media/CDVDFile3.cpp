/*
 * Answers the DVD-specific properties of a DvdSource. It keeps the region mask itself and forwards
 * the subpicture and language queries to the source. Each getter checks its out pointer before the
 * source, so a null pointer gives E_POINTER even when no source is attached.
 */
#include "platform/media/CDVDFile3.h"

#include "platform/media/DvdSource.h"
#include "platform/media/MediaErrors.h"

namespace qorvel::media {

HRESULT CDVDFile3::get_DVDRegionMask(int32_t* value)
{
    // The mask is stored here, so it can be read even when no source is attached.
    if (!value) return E_POINTER;
    *value = regionMask_;
    return S_OK;
}

HRESULT CDVDFile3::get_dataTracksCount(int32_t* value)
{
    if (!value) return E_POINTER;
    if (!source_) return MEDIA_E_NOT_OPEN;
    *value = source_->subpictureCount();
    return S_OK;
}

HRESULT CDVDFile3::get_dataTrackNumber(int32_t* value)
{
    if (!value) return E_POINTER;
    if (!source_) return MEDIA_E_NOT_OPEN;
    *value = source_->subpictureTrack();
    return S_OK;
}

HRESULT CDVDFile3::set_dataTrackNumber(int32_t value)
{
    return source_ ? source_->selectSubpicture(value) : MEDIA_E_NOT_OPEN;
}

HRESULT CDVDFile3::get_audioLanguageCode(int32_t* value)
{
    if (!value) return E_POINTER;
    if (!source_) return MEDIA_E_NOT_OPEN;
    *value = source_->audioLanguage();
    return S_OK;
}

HRESULT CDVDFile3::get_subpictureLanguageCode(int32_t* value)
{
    if (!value) return E_POINTER;
    if (!source_) return MEDIA_E_NOT_OPEN;
    *value = source_->subpictureLanguage();
    return S_OK;
}

}  // namespace qorvel::media
