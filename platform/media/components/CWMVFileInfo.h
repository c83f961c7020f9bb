#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

namespace qorvel::media {

// What an opened Windows Media file tells beyond IVideoFile3 (GetInternalInterface).
class CWMVFileInfo final : public com::ComObject<IWMVFile3> {
public:
    explicit CWMVFileInfo(bool indexed) : indexed_(indexed) {}

    HRESULT get_IndexingEnabled(VARIANT_BOOL* value) override
    {
        if (!value) return E_POINTER;
        *value = indexed_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

private:
    bool indexed_;
};

}  // namespace qorvel::media
