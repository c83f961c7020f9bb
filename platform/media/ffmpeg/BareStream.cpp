#include "platform/media/ffmpeg/BareStream.h"

#include <array>
#include <string_view>

namespace qorvel::media {

bool bareVideoSource(const AVFormatContext* context)
{
    // Of FFmpeg's demuxers of video kept without a container, those whose decoders give nothing
    // before the stream's first key frame and whose parsers flag that key frame.
    static constexpr std::array<std::string_view, 3> kBare = {"h264", "hevc", "mpegvideo"};
    if (!context || !context->iformat || context->nb_streams != 1) return false;
    const std::string_view name = context->iformat->name;
    for (std::string_view bare : kBare)
        if (name == bare) return true;
    return false;
}

}  // namespace qorvel::media
