/*
 * Stores the MPEG-4 Part 2 encoder settings, zone settings included, in MPEG4VideoValues. The
 * video format fields come from VideoFormatBase.
 */
#pragma once

#include "platform/media/formats/VideoFormatBase.h"

namespace qorvel::media {

// The MPEG-4 Part 2 settings the XviD dialog and the job set-up store for the encoder.
struct MPEG4VideoValues {
    // Takes the zone count from the interface, so the zone fields and the interface's zone
    // accessors agree in size.
    static constexpr int32_t kZones = IQorvelMPEG4VideoFormat::kZoneCount;
    // Each list macro is expanded both here and in the class, so a property added to a list
    // changes both together.
    QORVEL_MPEG4_INT_PROPERTIES(QORVEL_INT_FIELD)
    QORVEL_MPEG4_ZONE_PROPERTIES(QORVEL_ZONE_FIELD)
    com::Bstr Pass1FileName;
};

class CQorvelMPEG4VideoFormat final : public VideoFormatBase<CQorvelMPEG4VideoFormat, IQorvelMPEG4VideoFormat> {
public:
    QORVEL_MPEG4_INT_PROPERTIES(QORVEL_IMPLEMENT_INT_PROPERTY)
    QORVEL_MPEG4_ZONE_PROPERTIES(QORVEL_IMPLEMENT_ZONE_PROPERTY)
    HRESULT get_Pass1FileName(com::Bstr* value) override { return detail::readProperty(value, values_.Pass1FileName); }
    // The name is stored as given: no file is opened or checked.
    HRESULT set_Pass1FileName(const com::Bstr& value) override
    {
        values_.Pass1FileName = value;
        return S_OK;
    }

    const MPEG4VideoValues& values() const { return values_; }

private:
    MPEG4VideoValues values_;
};

}  // namespace qorvel::media
