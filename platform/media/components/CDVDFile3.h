#pragma once

#include "platform/com/Unknown.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <memory>

namespace qorvel::media {

class DvdSource;

// The DVD side of an opened DVD, handed out by GetInternalInterface. It outlives its source
// when a caller keeps it: once the source is gone only the region mask is still answered,
// which is how a disc that would not open tells its region.
class CDVDFile3 final : public com::ComObject<IDVDFile3> {
public:
    CDVDFile3(std::weak_ptr<DvdSource> source, uint8_t regionMask) : source_(std::move(source)), regionMask_(regionMask)
    {
    }

    HRESULT get_DVDRegionMask(int32_t* value) override;
    HRESULT get_dataTracksCount(int32_t* value) override;
    HRESULT get_dataTrackNumber(int32_t* value) override;
    HRESULT set_dataTrackNumber(int32_t value) override;
    HRESULT get_audioLanguageCode(int32_t* value) override;
    HRESULT get_subpictureLanguageCode(int32_t* value) override;

private:
    std::weak_ptr<DvdSource> source_;
    uint8_t regionMask_;
};

}  // namespace qorvel::media
