/*
 * A WMA audio format object with one extra read-only value: the profile count, computed from its
 * stored tag, bitrate, sample rate and channels.
 */
#pragma once

#include "platform/media/formats/AudioFormatBase.h"
#include "platform/media/formats/AudioFormatTags.h"

namespace qorvel::media {

class CQorvelWMAAudioFormat final : public AudioFormatBase<CQorvelWMAAudioFormat, IQorvelWMAAudioFormat> {
public:
    HRESULT get_ProfileCount(int32_t* count) override
    {
        const AudioFormatValues& v = audioValues();
        return detail::readProperty(count, wmaProfileCount(v.formatTag, v.bitrate, v.sampleRate, v.channels));
    }
};

}  // namespace qorvel::media
