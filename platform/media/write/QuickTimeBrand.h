#pragma once

#include "platform/com/HResult.h"
#include "platform/media/write/OutputContainer.h"

namespace qorvel::media {

// Which brand of the QuickTime family a writer makes. The writer and the IQTFile object a
// caller chooses it through share one; fixed while the file exists.
class QuickTimeBrand {
public:
    int32_t fileType() const { return fileType_; }
    // E_INVALIDARG for a type that is not one of the family; MEDIA_E_BUSY once the file exists.
    HRESULT setFileType(int32_t value);
    void setLocked(bool locked) { locked_ = locked; }

private:
    int32_t fileType_ = QTFileType::Default;
    bool locked_ = false;
};

}  // namespace qorvel::media
