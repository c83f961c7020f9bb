#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/write/QuickTimeBrand.h"

#include <memory>

namespace qorvel::media {

// The QuickTime side of a writer: which brand of the family the file becomes. Fixed once the
// file is created.
class CQTFile final : public com::ComObject<IQTFile> {
public:
    explicit CQTFile(std::shared_ptr<QuickTimeBrand> brand) : brand_(std::move(brand)) {}

    HRESULT get_FileType(int32_t* value) override;
    // E_INVALIDARG for a type that is not one of the family; MEDIA_E_BUSY once the file exists.
    HRESULT set_FileType(int32_t value) override;

private:
    std::shared_ptr<QuickTimeBrand> brand_;
};

}  // namespace qorvel::media
