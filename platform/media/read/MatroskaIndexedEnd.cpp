#include "platform/media/read/MatroskaIndexedEnd.h"

#include "platform/media/read/MatroskaCues.h"
#include "platform/media/read/MatroskaLastBlocks.h"

#include <algorithm>
#include <cstdint>

namespace qorvel::media {

namespace {

// The walk starts from the latest cue point this long before the last one, so that the key
// frames found reach further back than a reader starts to find a stream's end. Where a track has
// no block there, or none far enough back (sound that ends well before the pictures), it starts
// from cue points twice as far back each time, up to the first: the walk reads the blocks' heads
// only, where a demuxer seeking such sound reads every byte from the file's start.
constexpr double kBeforeLastCueMs = 5000.0;

void keepLastBlocks(const FileEnd& found, FileEnd& end)
{
    end.lastVideoMs = found.lastVideoMs;
    end.lastAudioMs = found.lastAudioMs;
    end.lastVideoPosition = found.lastVideoPosition;
    end.lastAudioPosition = found.lastAudioPosition;
    end.lastAudioFrames = found.lastAudioFrames;
    end.lastKeyFrames = found.lastKeyFrames;
    end.durationIsEndTime = found.durationIsEndTime;
}

}  // namespace

void readIndexedLastBlocks(FileBytes& file, const EbmlElement& segment, FileEnd& end)
{
    MatroskaLastBlocks lastBlocks(file);
    MatroskaCues cues;
    if (!readMatroskaCues(
            file, segment, [&](const EbmlElement& element) { lastBlocks.readHead(element); }, cues)) {
        // No index (a writer that left it out, or one whose index was blanked): the demuxer
        // would read the whole file to reach each stream's tail, so the last clusters are
        // searched from the file's end as a live recording's are. The stated length stands.
        if (cues.firstCluster == 0) return;
        const FileEnd found = lastBlocks.fromClusters(cues.firstCluster);
        if (found.kind != FileEnd::Kind::Clean) return;
        keepLastBlocks(found, end);
        end.unindexed = true;
        return;
    }
    uint64_t latest = 0;
    for (const MatroskaCues::Point& point : cues.points) latest = std::max(latest, point.ticks);
    const MatroskaCues::Point& first = *std::min_element(
        cues.points.begin(), cues.points.end(), [](const auto& a, const auto& b) { return a.ticks < b.ticks; });
    FileEnd found;
    for (double back = kBeforeLastCueMs;; back *= 2) {
        const double wanted = double(latest) * lastBlocks.tickMs() - back;
        const MatroskaCues::Point* from = nullptr;
        for (const MatroskaCues::Point& point : cues.points)
            if (double(point.ticks) * lastBlocks.tickMs() <= wanted && (!from || point.ticks >= from->ticks))
                from = &point;
        if (!from) from = &first;
        const FileEnd wider = lastBlocks.fromIndexedCluster(segment.body + from->cluster, segment.end());
        // A wider walk that fails keeps what the narrower one found.
        if (wider.kind != FileEnd::Kind::Clean) break;
        found = wider;
        if (lastBlocks.reachesBack(found) || from->ticks <= first.ticks) break;
    }
    if (found.kind != FileEnd::Kind::Clean) return;
    keepLastBlocks(found, end);
}

}  // namespace qorvel::media
