#include "platform/media/read/MatroskaSoundIndex.h"

#include "platform/media/read/EbmlElements.h"
#include "platform/media/read/FileBytes.h"
#include "platform/media/read/MatroskaCues.h"
#include "platform/media/read/MatroskaLastBlocks.h"

#include <cmath>
#include <string_view>

namespace qorvel::media {

void indexMatroskaSound(DemuxerInput& input)
{
    AVFormatContext* context = input.get();
    if (!context || input.path().empty() || std::string_view(context->iformat->name).find("matroska") != 0) return;
    FileBytes file(input.path());
    EbmlElement header, segment;
    if (!file.isOpen() || !readEbmlElement(file, 0, header) || header.id != ebml::kHeader || header.sizeUnknown ||
        !readEbmlElement(file, header.end(), segment) || segment.id != ebml::kSegment || segment.sizeUnknown)
        return;
    MatroskaLastBlocks head(file);
    MatroskaCues cues;
    if (!readMatroskaCues(
            file, segment, [&](const EbmlElement& element) { head.readHead(element); }, cues))
        return;
    // Where the index names sound, FFmpeg seeks it by the index's own entries. Its streams do not
    // tell their track numbers: a file whose index names one sound track of several is left as
    // it is.
    for (uint64_t track : cues.tracks)
        if (head.soundTrack(track)) return;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        // The demuxer moves a seek before the first entry up to it, and skips the blocks before
        // the entry it lands on: the first cluster at time 0 keeps the sound's start.
        if (cues.firstCluster > 0) av_add_index_entry(stream, int64_t(cues.firstCluster), 0, 0, 0, AVINDEX_KEYFRAME);
        // A writer interleaves the streams by time, so the sound from a key frame's time on
        // lies in the key frame's cluster and after it. Where a lax one put it earlier, the
        // reader's check of where it landed asks again from further back.
        for (const MatroskaCues::Point& point : cues.points) {
            const double ms = double(point.ticks) * head.tickMs();
            av_add_index_entry(stream, int64_t(segment.body + point.cluster),
                               std::llround(ms / 1000.0 / av_q2d(stream->time_base)), 0, 0, AVINDEX_KEYFRAME);
        }
    }
}

}  // namespace qorvel::media
