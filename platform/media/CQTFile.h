#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/OutputContainer.h"
#include "platform/media/VideoFileInterfaces.h"

namespace qorvel::media {

// The QuickTime side of a writer: which brand of the family the file becomes. Fixed once the
// file is created.
class CQTFile final : public com::ComObject<IQTFile> {
public:
    HRESULT get_FileType(int32_t* value) override;
    // E_INVALIDARG for a type that is not one of the family; MEDIA_E_BUSY once the file exists.
    HRESULT set_FileType(int32_t value) override;

    int32_t fileType() const { return fileType_; }
    void setLocked(bool locked) { locked_ = locked; }

private:
    int32_t fileType_ = QTFileType::Default;
    bool locked_ = false;
};

}  // namespace qorvel::media
