/*
 * Answers the DVD properties by locking the weak source pointer on each call. The region mask is
 * held in the object itself, so it is still answered after the source is gone.
 */
#include "platform/media/components/CDVDFile3.h"

#include "platform/media/dvd/DvdSource.h"
#include "platform/media/interfaces/MediaErrors.h"

namespace qorvel::media {

HRESULT CDVDFile3::get_DVDRegionMask(int32_t* value)
{
    // The region mask needs no source, which is why this getter never returns MEDIA_E_NOT_OPEN.
    if (!value) return E_POINTER;
    *value = regionMask_;
    return S_OK;
}

HRESULT CDVDFile3::get_dataTracksCount(int32_t* value)
{
    if (!value) return E_POINTER;
    // The lock keeps the source alive for the rest of the call; an expired source gives
    // MEDIA_E_NOT_OPEN.
    auto source = source_.lock();
    if (!source) return MEDIA_E_NOT_OPEN;
    *value = source->subpictureCount();
    return S_OK;
}

HRESULT CDVDFile3::get_dataTrackNumber(int32_t* value)
{
    if (!value) return E_POINTER;
    auto source = source_.lock();
    if (!source) return MEDIA_E_NOT_OPEN;
    *value = source->subpictureTrack();
    return S_OK;
}

HRESULT CDVDFile3::set_dataTrackNumber(int32_t value)
{
    // The value is not checked here: selectSubpicture's result is passed back unchanged.
    auto source = source_.lock();
    return source ? source->selectSubpicture(value) : MEDIA_E_NOT_OPEN;
}

HRESULT CDVDFile3::get_audioLanguageCode(int32_t* value)
{
    if (!value) return E_POINTER;
    auto source = source_.lock();
    if (!source) return MEDIA_E_NOT_OPEN;
    *value = source->audioLanguage();
    return S_OK;
}

HRESULT CDVDFile3::get_subpictureLanguageCode(int32_t* value)
{
    if (!value) return E_POINTER;
    auto source = source_.lock();
    if (!source) return MEDIA_E_NOT_OPEN;
    *value = source->subpictureLanguage();
    return S_OK;
}

}  // namespace qorvel::media
