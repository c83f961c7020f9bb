/*
 * Reads a Matroska segment's cue index. findCues walks the segment's top-level elements up to the
 * first cluster, hands each to `head`, and records that cluster's offset. It finds the Cues
 * element either directly or through a Seek entry, whose position counts from the segment's body.
 * readMatroskaCues then collects every timed, placed cue point, the tracks they name, and each
 * track's earliest cue time.
 */
#include "platform/media/read/MatroskaCues.h"

#include <algorithm>

namespace qorvel::media {

namespace {

constexpr uint64_t kCuePoint = 0xBB;
constexpr uint64_t kCueTime = 0xB3;
constexpr uint64_t kCueTrackPositions = 0xB7;
constexpr uint64_t kCueTrack = 0xF7;
constexpr uint64_t kCueClusterPosition = 0xF1;
// Elements of the segment's head before its first cluster, and cue points read.
constexpr int kMaxHeadElements = 256;
constexpr int kMaxCuePoints = 1 << 20;

// Where the segment's index is: named by its seek head, or met in its head before the clusters.
// 0: nowhere found.
uint64_t findCues(FileBytes& file, const EbmlElement& segment, const std::function<void(const EbmlElement&)>& head,
                  uint64_t& firstCluster)
{
    uint64_t cues = 0;
    uint64_t at = segment.body;
    for (int elements = 0; elements < kMaxHeadElements && at < segment.end(); ++elements) {
        EbmlElement element;
        // An unreadable, unsized or overrunning element ends the walk, leaving firstCluster at 0
        // where no cluster came first.
        if (!readEbmlElement(file, at, element) || element.sizeUnknown || element.size > segment.end() - element.body)
            break;
        if (element.id == ebml::kCluster) {
            firstCluster = at;
            break;
        }
        if (element.id == ebml::kCues) cues = at;
        // Once Cues has been met or named, later seek heads are not parsed; a Cues met directly
        // still overrides.
        if (element.id == ebml::kSeekHead && cues == 0) {
            eachEbmlChild(file, element, kMaxHeadElements, [&](const EbmlElement& seek) {
                if (seek.id != ebml::kSeek) return;
                uint64_t id = 0, position = 0;
                bool positioned = false;
                eachEbmlChild(file, seek, kMaxHeadElements, [&](const EbmlElement& field) {
                    uint8_t bytes[4];
                    if (field.id == ebml::kSeekId && field.size == 4 && file.readAt(field.body, bytes, 4))
                        id = bigEndian(bytes, 4);
                    if (field.id == ebml::kSeekPosition) positioned = readEbmlUnsigned(file, field, position);
                });
                // The position is relative to the segment's body: 4096 gives segment.body + 4096,
                // and offsets at or past the segment's size are dropped.
                if (id == ebml::kCues && positioned && position < segment.size) cues = segment.body + position;
            });
        }
        head(element);
        at = element.end();
    }
    return cues;
}

}  // namespace

bool readMatroskaCues(FileBytes& file, const EbmlElement& segment, const std::function<void(const EbmlElement&)>& head,
                      MatroskaCues& out)
{
    // findCues sets firstCluster even when the index is then rejected; the caller relies on it.
    out = {};
    const uint64_t cuesAt = findCues(file, segment, head, out.firstCluster);
    EbmlElement cues;
    if (cuesAt == 0 || !readEbmlElement(file, cuesAt, cues) || cues.id != ebml::kCues || cues.sizeUnknown ||
        cues.size > segment.end() - cues.body)
        return false;
    eachEbmlChild(file, cues, kMaxCuePoints, [&](const EbmlElement& point) {
        if (point.id != kCuePoint) return;
        uint64_t time = 0, cluster = 0;
        bool timed = false, placed = false;
        std::vector<uint64_t> named;
        eachEbmlChild(file, point, kMaxHeadElements, [&](const EbmlElement& field) {
            if (field.id == kCueTime) timed = readEbmlUnsigned(file, field, time);
            if (field.id != kCueTrackPositions) return;
            eachEbmlChild(file, field, kMaxHeadElements, [&](const EbmlElement& position) {
                uint64_t track = 0;
                if (position.id == kCueTrack && readEbmlUnsigned(file, position, track)) {
                    out.tracks.insert(track);
                    named.push_back(track);
                }
                // Only the first cluster position of a point counts; the tracks of every
                // TrackPositions are still named.
                if (position.id == kCueClusterPosition && !placed) placed = readEbmlUnsigned(file, position, cluster);
            });
        });
        // Tracks of a dropped point have already been added to out.tracks.
        if (!timed || !placed || cluster >= segment.size) return;
        out.points.push_back({time, cluster});
        for (uint64_t track : named) {
            // The first time seen is inserted, and min keeps the earliest: points at 3000 then
            // 1000 for track 1 leave 1000.
            const auto first = out.firstTicks.try_emplace(track, time).first;
            first->second = std::min(first->second, time);
        }
    });
    // True only where at least one point survived.
    return !out.points.empty();
}

}  // namespace qorvel::media
