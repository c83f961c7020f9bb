/*
 * Stores the H.264 encoder settings in H264VideoValues. The video format fields come from
 * VideoFormatBase, and only const access to the settings is given apart from the setters.
 */
#pragma once

#include "platform/media/formats/VideoFormatBase.h"

namespace qorvel::media {

// The H.264 settings the H.264 dialog and the job set-up store for the encoder.
struct H264VideoValues {
    // The same property list macro is expanded here and in the class below, so a property added to
    // the list changes both together.
    QORVEL_H264_INT_PROPERTIES(QORVEL_INT_FIELD)
    VARIANT_BOOL AppleCompatible = VARIANT_FALSE;
    com::Bstr StatFileName;
};

class CQorvelH264VideoFormat final : public VideoFormatBase<CQorvelH264VideoFormat, IQorvelH264VideoFormat> {
public:
    QORVEL_H264_INT_PROPERTIES(QORVEL_IMPLEMENT_INT_PROPERTY)
    HRESULT get_AppleCompatible(VARIANT_BOOL* value) override
    {
        return detail::readProperty(value, values_.AppleCompatible);
    }
    // Any VARIANT_BOOL is stored as given, not only VARIANT_TRUE or VARIANT_FALSE.
    HRESULT set_AppleCompatible(VARIANT_BOOL value) override
    {
        values_.AppleCompatible = value;
        return S_OK;
    }
    HRESULT get_StatFileName(com::Bstr* value) override { return detail::readProperty(value, values_.StatFileName); }
    // The name is stored as given: no file is opened or checked.
    HRESULT set_StatFileName(const com::Bstr& value) override
    {
        values_.StatFileName = value;
        return S_OK;
    }

    const H264VideoValues& values() const { return values_; }

private:
    H264VideoValues values_;
};

}  // namespace qorvel::media
