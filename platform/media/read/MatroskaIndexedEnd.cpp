#include "platform/media/read/MatroskaIndexedEnd.h"

#include "platform/media/read/MatroskaCues.h"
#include "platform/media/read/MatroskaLastBlocks.h"

#include <algorithm>
#include <cstdint>

namespace qorvel::media {

namespace {

// The walk starts from the latest cue point this long before the last one, so that the key
// frames found reach further back than a reader starts to find a stream's end.
constexpr double kBeforeLastCueMs = 5000.0;

}  // namespace

void readIndexedLastBlocks(FileBytes& file, const EbmlElement& segment, FileEnd& end)
{
    MatroskaLastBlocks lastBlocks(file);
    MatroskaCues cues;
    if (!readMatroskaCues(
            file, segment, [&](const EbmlElement& element) { lastBlocks.readHead(element); }, cues))
        return;
    uint64_t latest = 0;
    for (const MatroskaCues::Point& point : cues.points) latest = std::max(latest, point.ticks);
    const double wanted = double(latest) * lastBlocks.tickMs() - kBeforeLastCueMs;
    const MatroskaCues::Point* from = nullptr;
    for (const MatroskaCues::Point& point : cues.points)
        if (double(point.ticks) * lastBlocks.tickMs() <= wanted && (!from || point.ticks >= from->ticks)) from = &point;
    if (!from) from = &cues.points.front();
    const FileEnd found = lastBlocks.fromIndexedCluster(segment.body + from->cluster, segment.end());
    if (found.kind != FileEnd::Kind::Clean) return;
    end.lastVideoMs = found.lastVideoMs;
    end.lastAudioMs = found.lastAudioMs;
    end.lastVideoPosition = found.lastVideoPosition;
    end.lastAudioPosition = found.lastAudioPosition;
    end.lastKeyFrames = found.lastKeyFrames;
}

}  // namespace qorvel::media
