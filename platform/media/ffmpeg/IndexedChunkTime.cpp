#include "platform/media/ffmpeg/IndexedChunkTime.h"

namespace qorvel::media {

namespace {

// The index names a chunk by its header, a four-character code and a size before its data.
constexpr int64_t kChunkHeader = 8;

// The index entry of the chunk at `pos`, or null. One stream's chunks lie in the file in the
// order of their times.
const AVIndexEntry* entryAt(AVStream* stream, int64_t pos)
{
    int low = 0, high = avformat_index_get_entries_count(stream) - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const AVIndexEntry* entry = avformat_index_get_entry(stream, middle);
        if (!entry) return nullptr;
        if (entry->pos < pos) low = middle + 1;
        else if (entry->pos > pos) high = middle - 1;
        else return entry;
    }
    return nullptr;
}

}  // namespace

void IndexedChunkTime::take(AVStream* stream, AVPacket* packet)
{
    if (units_ == Units::Different || packet->pos < kChunkHeader || packet->dts == AV_NOPTS_VALUE) return;
    const AVIndexEntry* entry = entryAt(stream, packet->pos - kChunkHeader);
    if (!entry) return;
    const int64_t shift = entry->timestamp - packet->dts;
    if (units_ == Units::Unknown) {
        if (entry->timestamp == 0 && packet->dts == 0) return;
        units_ = shift == 0 ? Units::Alike : Units::Different;
        return;
    }
    packet->dts += shift;
    if (packet->pts != AV_NOPTS_VALUE) packet->pts += shift;
}

}  // namespace qorvel::media
