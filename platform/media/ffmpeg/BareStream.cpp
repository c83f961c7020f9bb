#include "platform/media/ffmpeg/BareStream.h"

#include <array>
#include <string_view>

namespace qorvel::media {

bool bareVideoSource(const AVFormatContext* context)
{
    // FFmpeg's demuxers of video kept without a container, of codecs whose pictures refer to others.
    static constexpr std::array<std::string_view, 12> kBare = {
        "h261", "h263", "h264", "hevc", "m4v", "mpegvideo", "cavsvideo", "avs2", "avs3", "vc1", "dirac", "obu"};
    if (!context || !context->iformat || context->nb_streams != 1) return false;
    const std::string_view name = context->iformat->name;
    for (std::string_view bare : kBare)
        if (name == bare) return true;
    return false;
}

}  // namespace qorvel::media
