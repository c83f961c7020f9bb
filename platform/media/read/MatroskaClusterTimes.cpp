#include "platform/media/read/MatroskaClusterTimes.h"

#include "platform/media/read/EbmlElements.h"

#include <algorithm>

namespace qorvel::media {

namespace {

constexpr int kMaxSegmentHeadElements = 1 << 12;
// How far past a place a cluster is looked for: a recorder writes one every few seconds.
constexpr uint64_t kClusterReach = 1 << 20;
// Places closer together than this are not told apart: a demuxer reads on through as much.
constexpr uint64_t kLeastStep = 64 << 10;
constexpr int kMaxSteps = 24;
// Clusters that state their size are walked from one to the next this far first, reading their
// heads only: a high rate's clusters lie megabytes apart, further than a search finds one.
constexpr int kMaxWalk = 64;
// Elements after the last cluster (padding, an index, tags) looked through to the segment's end.
constexpr int kMaxTrailing = 16;

// Whether the segment's head names its index: a Cues element there, or one its seek head points
// to. A writer killed before it wrote the index may have named it already: a place past the
// file's end, or one that holds no index, names none.
bool namesIndex(FileBytes& file, uint64_t segmentBody, const EbmlElement& element)
{
    if (element.id == ebml::kCues) return true;
    if (element.id != ebml::kSeekHead) return false;
    bool named = false;
    eachEbmlChild(file, element, 256, [&](const EbmlElement& seek) {
        if (seek.id != ebml::kSeek) return;
        uint64_t id = 0, position = 0;
        bool positioned = false;
        eachEbmlChild(file, seek, 8, [&](const EbmlElement& field) {
            uint8_t bytes[4];
            if (field.id == ebml::kSeekId && field.size == 4 && file.readAt(field.body, bytes, 4))
                id = bigEndian(bytes, 4);
            if (field.id == ebml::kSeekPosition) positioned = readEbmlUnsigned(file, field, position);
        });
        EbmlElement cues;
        named = named || (id == ebml::kCues && positioned && position < file.size() - segmentBody &&
                          readEbmlElement(file, segmentBody + position, cues) && cues.id == ebml::kCues);
    });
    return named;
}

}  // namespace

MatroskaClusterTimes::MatroskaClusterTimes(const std::string& path) : file_(path), blocks_(file_)
{
    EbmlElement header, segment;
    if (!file_.isOpen() || !readEbmlElement(file_, 0, header) || header.id != ebml::kHeader || header.sizeUnknown ||
        !readEbmlElement(file_, header.end(), segment) || segment.id != ebml::kSegment)
        return;
    segmentEnd_ = segment.sizeUnknown ? file_.size() : std::min(file_.size(), segment.end());
    uint64_t first = 0;
    uint64_t offset = segment.body;
    for (int elements = 0; elements < kMaxSegmentHeadElements && offset < segmentEnd_ && first == 0; ++elements) {
        EbmlElement element;
        if (!readEbmlElement(file_, offset, element) || !isSegmentChild(element.id)) return;
        if (element.id == ebml::kCluster) {
            first = offset;
            break;
        }
        if (element.sizeUnknown || namesIndex(file_, segment.body, element)) return;
        blocks_.readHead(element);
        offset = element.end();
    }
    found_ = first != 0 && blocks_.clusterFrom(first, kClusterReach, first_.position, first_.ms);
}

std::vector<MatroskaCluster> MatroskaClusterTimes::before(const std::vector<double>& targetsMs, double endMs,
                                                          double slackMs)
{
    if (!found_) return {};
    std::vector<MatroskaCluster> found;
    MatroskaCluster best = first_;
    for (const double target : targetsMs) {
        // The targets ascend: each one's search starts from the cluster found for the one before.
        bool passed = walk(best, target, slackMs);
        MatroskaCluster low = best, high{segmentEnd_, std::max(endMs, target)};
        for (int step = 0;
             step < kMaxSteps && !passed && high.position - low.position > kLeastStep && target - best.ms > slackMs;
             ++step) {
            // Where the time says the target lies, as a steady rate puts it, a little before it
            // so that the cluster found there starts before the target; every other step
            // halves instead, which a rate that changes much over the file needs.
            const double aim = target - slackMs / 2;
            double share = high.ms > low.ms ? (aim - low.ms) / (high.ms - low.ms) : 0.5;
            if (step % 2) share = 0.5;
            const auto middle =
                low.position + uint64_t(double(high.position - low.position) * std::clamp(share, 0.02, 0.98));
            MatroskaCluster at;
            if (!blocks_.clusterFrom(middle, std::min(kClusterReach, high.position - middle), at.position, at.ms) ||
                at.ms > target) {
                high = {middle, at.ms > target ? at.ms : high.ms};
                continue;
            }
            if (at.ms >= best.ms) best = at;
            low = {std::max(middle, at.position), at.ms};
            // Clusters a few megabytes long, each a fraction of a second, lie further apart
            // than a step finds one in: from each found, the walk goes on to the target.
            passed = walk(best, target, slackMs);
            if (best.position > low.position) low = best;
        }
        found.push_back(best);
    }
    return found;
}

bool MatroskaClusterTimes::walk(MatroskaCluster& best, double target, double slackMs)
{
    for (int walked = 0; walked < kMaxWalk && target - best.ms > slackMs; ++walked) {
        MatroskaCluster next = best;
        // The last cluster holds the rest: searching its bytes for a later one would read all
        // of it.
        if (!blocks_.nextCluster(next.position, next.ms)) return lastInSegment(best.position);
        if (next.ms > target) return true;
        best = next;
    }
    return false;
}

bool MatroskaClusterTimes::lastInSegment(uint64_t cluster)
{
    uint64_t offset = cluster;
    for (int elements = 0; elements < kMaxTrailing; ++elements) {
        EbmlElement element;
        if (!readEbmlElement(file_, offset, element) || element.sizeUnknown || !isSegmentChild(element.id) ||
            (element.id == ebml::kCluster) != (offset == cluster))
            return false;
        if (element.end() >= segmentEnd_) return true;
        offset = element.end();
    }
    return false;
}

std::vector<MatroskaCluster> matroskaClustersBefore(const std::string& path, const std::vector<double>& targetsMs,
                                                    double endMs, double slackMs)
{
    return MatroskaClusterTimes(path).before(targetsMs, endMs, slackMs);
}

}  // namespace qorvel::media
