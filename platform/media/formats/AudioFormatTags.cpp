/*
 * Counts the Windows Media audio profiles that match a tag, rate, channel count and bitrate, where
 * 0 matches any.
 */
#include "platform/media/formats/AudioFormatTags.h"

namespace qorvel::media {

int32_t wmaProfileCount(int32_t formatTag, int32_t bitrate, int32_t sampleRate, int32_t channels)
{
    if (formatTag != 0 && formatTag != AudioFormatTag::Wma) return 0;
    int32_t count = 0;
    // The profiles are every pairing of the 7 rates, mono or stereo, and the 14 bitrates: all
    // zeros count 7·2·14 = 196.
    for (int rate : kWmaRates)
        for (int ch = 1; ch <= 2; ++ch)
            for (int bits : kWmaBitrates)
                if ((sampleRate == 0 || sampleRate == rate) && (channels == 0 || channels == ch) &&
                    (bitrate == 0 || bitrate == bits))
                    ++count;
    return count;
}

}  // namespace qorvel::media
