#include "platform/media/read/KnownContainer.h"

#include "platform/media/ffmpeg/MediaHandles.h"

#include <fstream>
#include <vector>

namespace qorvel::media {

bool holdsKnownContainer(const std::string& path)
{
    // As much as FFmpeg itself looks at before giving up on a format.
    constexpr size_t kProbeBytes = 1 << 20;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> head(kProbeBytes + AVPROBE_PADDING_SIZE, 0);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(kProbeBytes));
    const auto read = in.gcount();
    if (read <= 0) return false;
    AVProbeData probe{};
    probe.filename = "";  // no name: an extension must not vouch for the bytes
    probe.buf = head.data();
    probe.buf_size = int(read);
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    // Below the retry score a demuxer only guesses; FFmpeg would read on before trusting it.
    return format && score >= AVPROBE_SCORE_RETRY;
}

}  // namespace qorvel::media
