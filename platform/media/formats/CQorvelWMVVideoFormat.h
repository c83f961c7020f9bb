#pragma once

#include "platform/media/formats/VideoFormatBase.h"

namespace qorvel::media {

// The Windows Media video settings the WMV dialog stores for the encoder.
struct WMVVideoValues {
    QORVEL_WMV_INT_PROPERTIES(QORVEL_INT_FIELD)
};

class CQorvelWMVVideoFormat final : public VideoFormatBase<CQorvelWMVVideoFormat, IQorvelWMVVideoFormat> {
public:
    QORVEL_WMV_INT_PROPERTIES(QORVEL_IMPLEMENT_INT_PROPERTY)

    const WMVVideoValues& values() const { return values_; }

private:
    WMVVideoValues values_;
};

}  // namespace qorvel::media
