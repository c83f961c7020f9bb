#include "platform/media/read/MatroskaLastBlocks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace qorvel::media {

namespace {

constexpr uint64_t kFirstLook = 64 << 10;
// The search backwards reads at most a sixteenth of the file, within these bounds.
constexpr uint64_t kLeastReach = 4 << 20;
constexpr uint64_t kMostReach = 32 << 20;
// Elements one pass follows, and places a pass starts from at one look, before the search
// gives up and leaves the file to the demuxer.
constexpr int kMaxElements = 1 << 18;
constexpr size_t kMaxStarts = 16;
constexpr uint8_t kClusterId[4] = {0x1F, 0x43, 0xB6, 0x75};
constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();
// Key frames closer together than this add nothing.
constexpr double kKeyFrameSpacingMs = 500.0;
// Where the last clusters hold no key frame of a kind, earlier ones are looked for by time,
// reaching back twice as far each time up to the longest group of pictures searched for:
// a high rate puts a group's key frame further back in bytes than a window of the file's last
// bytes could reach, and reading them all would read a group twice. The cluster nearest a place
// is looked for this far past it.
constexpr double kFirstReachBackMs = 2 * MatroskaLastBlocks::kReachBackMs;
constexpr uint64_t kNearestClusterReach = 8 << 20;
constexpr uint64_t kReferenceBlock = 0xFB;

template <typename Visit>
bool eachChild(FileBytes& file, const EbmlElement& parent, Visit visit)
{
    return eachEbmlChild(file, parent, kMaxElements, visit);
}

void keepLatest(double& latest, double ms)
{
    if (!std::isnan(ms)) latest = std::isnan(latest) ? ms : std::max(latest, ms);
}

}  // namespace

// One pass over a segment's elements from a cluster's start: how it stopped, the clusters it
// went through and the times of the last blocks of each kind.
struct MatroskaLastBlocks::Chain {
    enum class Stop {
        End,       // at the place asked
        Trailing,  // at bytes that start no element: what follows the file's end
        Cut,       // in an element that runs past the file's end
        Damaged,   // at what cannot be followed
    };
    Stop stop = Stop::Damaged;
    uint64_t from = 0;
    // Cut in a cluster: a block its writer did not finish.
    bool cutInCluster = false;
    int clusters = 0;
    double lastVideoMs = kNoTime;
    double lastAudioMs = kNoTime;
    uint64_t lastVideoCluster = 0;
    uint64_t lastAudioCluster = 0;
    int lastAudioFrames = 0;
    std::vector<FileEnd::KeyFrame> keyFrames;  // in the order of the file
};

MatroskaLastBlocks::MatroskaLastBlocks(FileBytes& file)
    : file_(file), farthest_(std::clamp(file.size() / 16, kLeastReach, kMostReach))
{
}

void MatroskaLastBlocks::readHead(const EbmlElement& element)
{
    if (element.sizeUnknown) return;
    if (element.id == ebml::kTracks) readTracks(element);
    if (element.id != ebml::kInfo) return;
    eachChild(file_, element, [&](const EbmlElement& child) {
        uint64_t scale = 0;
        if (child.id == ebml::kTimecodeScale && readEbmlUnsigned(file_, child, scale) && scale > 0)
            tickMs_ = double(scale) / 1e6;
        double ticks = 0.0;
        if (child.id == ebml::kDuration && readEbmlFloat(file_, child, ticks) && ticks > 0.0) durationTicks_ = ticks;
    });
}

void MatroskaLastBlocks::readTracks(const EbmlElement& tracks)
{
    eachChild(file_, tracks, [&](const EbmlElement& entry) {
        if (entry.id != ebml::kTrackEntry) return;
        uint64_t number = 0, type = 0;
        eachChild(file_, entry, [&](const EbmlElement& field) {
            if (field.id == ebml::kTrackNumber) readEbmlUnsigned(file_, field, number);
            if (field.id == ebml::kTrackType) readEbmlUnsigned(file_, field, type);
        });
        if (number > 0) kinds_[number] = type == 1 ? Kind::Video : type == 2 ? Kind::Audio : Kind::Other;
    });
}

bool MatroskaLastBlocks::noteBlock(const EbmlElement& block, uint64_t cluster, uint64_t clusterTime, Chain& chain)
{
    EbmlElement inner = block;
    bool key = true;
    if (block.id == ebml::kBlockGroup) {
        bool found = false;
        const bool whole = eachChild(file_, block, [&](const EbmlElement& child) {
            if (child.id == ebml::kBlock && !found) {
                inner = child;
                found = true;
            }
            key = key && child.id != kReferenceBlock;
        });
        if (!whole || !found) return false;
    }
    // A block starts with its track's number, its time from the cluster's in ticks and flags.
    uint64_t track = 0;
    int length = 0;
    uint8_t head[3];
    if (!readEbmlNumber(file_, inner.body, track, length) || inner.size < uint64_t(length) + 3 ||
        !file_.readAt(inner.body + uint64_t(length), head, 3))
        return false;
    if (block.id == ebml::kSimpleBlock) key = head[2] & 0x80;
    const auto relative = int16_t(uint16_t(head[0] << 8 | head[1]));
    const double ms = (double(clusterTime) + relative) * tickMs_;
    const auto kind = kinds_.find(track);
    if (kind == kinds_.end() || kind->second == Kind::Other) return true;
    const bool video = kind->second == Kind::Video;
    double& latest = video ? chain.lastVideoMs : chain.lastAudioMs;
    if (std::isnan(latest) || ms >= latest) {
        (video ? chain.lastVideoCluster : chain.lastAudioCluster) = cluster;
        // A laced block holds the count of its frames, less one, after its flags.
        uint8_t laced = 0;
        if (!video && (head[2] & 0x06) && !file_.readAt(inner.body + uint64_t(length) + 3, &laced, 1)) return false;
        if (!video) chain.lastAudioFrames = (head[2] & 0x06) ? laced + 1 : 1;
    }
    keepLatest(latest, ms);
    if (!key) return true;
    for (auto k = chain.keyFrames.rbegin(); k != chain.keyFrames.rend(); ++k)
        if (k->video == video) {
            if (std::abs(ms - k->ms) < kKeyFrameSpacingMs) return true;
            break;
        }
    chain.keyFrames.push_back({video, cluster, ms});
    return true;
}

MatroskaLastBlocks::Chain MatroskaLastBlocks::follow(uint64_t from, uint64_t stop, double untilMs)
{
    using Stop = Chain::Stop;
    Chain chain;
    chain.from = from;
    bool inCluster = false;
    std::optional<uint64_t> clusterEnd;  // none: a cluster without a size, ended by the next one
    bool clusterCut = false;             // one whose stated size runs past the file's end
    // A block is placed by its cluster's time, so one met before that time ends the chain.
    uint64_t clusterTime = 0;
    bool clusterTimed = false;
    uint64_t clusterAt = from;
    uint64_t at = from;
    for (int elements = 0; at < stop; ++elements) {
        if (elements == kMaxElements) return chain;
        if (inCluster && clusterEnd && at >= *clusterEnd) inCluster = false;
        EbmlElement element;
        if (!readEbmlElement(file_, at, element)) {
            // A head cut short in a cluster that is open or cut is where its writer stopped;
            // elsewhere it is left to the demuxer. Other bytes follow the file's end.
            const bool headCut = file_.size() - at < ebml::kLongestHead;
            chain.cutInCluster = headCut && inCluster && (!clusterEnd || clusterCut);
            chain.stop = chain.cutInCluster ? Stop::Cut : headCut ? Stop::Damaged : Stop::Trailing;
            return chain;
        }
        const bool cluster = element.id == ebml::kCluster;
        const bool child = inCluster && !cluster && isClusterChild(element.id);
        if (!child && !isSegmentChild(element.id)) {
            chain.stop = Stop::Trailing;
            return chain;
        }
        // Inside a cluster of known size only its own elements stand; only clusters go unsized.
        if ((!child && inCluster && clusterEnd) || (element.sizeUnknown && !cluster)) return chain;
        // A cut cluster is followed to its last whole block, which the caller may take as the
        // file's end; any other element cut ends the chain.
        const bool cut = !element.sizeUnknown && element.size > file_.size() - element.body;
        if (cut && !cluster) {
            chain.stop = Stop::Cut;
            chain.cutInCluster = child;
            return chain;
        }
        if (cluster) {
            ++chain.clusters;
            clusterAt = at;
            inCluster = true;
            clusterTimed = false;
            clusterCut = cut;
            clusterEnd = element.sizeUnknown ? std::nullopt : std::optional(cut ? file_.size() : element.end());
            at = element.body;
            continue;
        }
        if (child && clusterEnd && element.end() > *clusterEnd) return chain;
        if (element.id == ebml::kTimecode && child) {
            uint64_t time = 0;
            if (!readEbmlUnsigned(file_, element, time)) return chain;
            if (double(time) * tickMs_ > untilMs) {
                --chain.clusters;  // not followed
                chain.stop = Stop::End;
                return chain;
            }
            clusterTime = time;
            clusterTimed = true;
        } else if (child && (element.id == ebml::kSimpleBlock || element.id == ebml::kBlockGroup)) {
            if (!clusterTimed || !noteBlock(element, clusterAt, clusterTime, chain)) return chain;
        }
        inCluster = inCluster && child;
        at = element.end();
    }
    // A cut cluster whose last block ends with the file lost the blocks after it.
    chain.cutInCluster = clusterCut;
    chain.stop = clusterCut ? Stop::Cut : Stop::End;
    return chain;
}

bool MatroskaLastBlocks::startsCluster(uint64_t offset, uint64_t* time)
{
    // A cluster's time comes first, after a checksum where its writer adds one.
    EbmlElement cluster, first;
    if (!readEbmlElement(file_, offset, cluster) || cluster.id != ebml::kCluster ||
        !readEbmlElement(file_, cluster.body, first))
        return false;
    if (first.id == ebml::kCrc32 && !first.sizeUnknown && first.size == 4 &&
        !readEbmlElement(file_, first.end(), first))
        return false;
    if (first.id != ebml::kTimecode || first.sizeUnknown || first.size < 1 || first.size > 8) return false;
    return !time || readEbmlUnsigned(file_, first, *time);
}

bool MatroskaLastBlocks::clusterFrom(uint64_t from, uint64_t reach, uint64_t& position, double& ms)
{
    using Stop = Chain::Stop;
    if (kinds_.empty()) return false;
    const uint64_t stop = std::min(file_.size(), from + reach);
    std::vector<uint8_t> bytes;
    // Looked through in growing steps: the clusters of a recording written live lie close together.
    for (uint64_t at = from, step = kFirstLook / 8; at < stop; at += step, step = std::min(step * 2, kFirstLook * 4)) {
        const uint64_t end = std::min(stop, at + step);
        // With the few bytes after, that an id begun inside ends in.
        bytes.resize(size_t(std::min<uint64_t>(file_.size(), end + sizeof kClusterId - 1) - at));
        if (!file_.readAt(at, bytes.data(), bytes.size())) return false;
        for (auto p = bytes.begin();; ++p) {
            p = std::search(p, bytes.end(), std::begin(kClusterId), std::end(kClusterId));
            if (p == bytes.end() || uint64_t(p - bytes.begin()) >= end - at) break;
            const uint64_t candidate = at + uint64_t(p - bytes.begin());
            uint64_t time = 0;
            if (!startsCluster(candidate, &time)) continue;
            // Bytes that only look like a cluster's head do not go on as a run of elements.
            const Chain chain = follow(candidate, std::min(file_.size(), candidate + kFirstLook));
            if (chain.clusters < 2 && chain.stop != Stop::End && chain.stop != Stop::Cut) continue;
            position = candidate;
            ms = double(time) * tickMs_;
            return true;
        }
    }
    return false;
}

bool MatroskaLastBlocks::nextCluster(uint64_t& position, double& ms)
{
    EbmlElement cluster;
    uint64_t time = 0;
    if (!readEbmlElement(file_, position, cluster) || cluster.id != ebml::kCluster || cluster.sizeUnknown ||
        !startsCluster(cluster.end(), &time))
        return false;
    position = cluster.end();
    ms = double(time) * tickMs_;
    return true;
}

std::vector<FileEnd::KeyFrame> MatroskaLastBlocks::keyFramesUntil(uint64_t cluster, double untilMs)
{
    if (kinds_.empty() || !startsCluster(cluster)) return {};
    // Where the clusters cannot be followed as far, the key frames met before are still theirs.
    return follow(cluster, file_.size(), untilMs).keyFrames;
}

bool MatroskaLastBlocks::reachesBack(const FileEnd& end, double backMs) const
{
    for (const auto& [number, kind] : kinds_) {
        if (kind == Kind::Other) continue;
        const bool video = kind == Kind::Video;
        const double last = video ? end.lastVideoMs : end.lastAudioMs;
        if (std::isnan(last) || std::none_of(end.lastKeyFrames.begin(), end.lastKeyFrames.end(),
                                             [&](const auto& k) { return k.video == video && k.ms <= last - backMs; }))
            return false;
    }
    return true;
}

void MatroskaLastBlocks::fill(const Chain& chain, FileEnd& end) const
{
    end.lastVideoMs = chain.lastVideoMs;
    end.lastAudioMs = chain.lastAudioMs;
    end.lastVideoPosition = chain.lastVideoCluster;
    end.lastAudioPosition = chain.lastAudioCluster;
    end.lastAudioFrames = chain.lastAudioFrames;
    end.looseLength = !std::isnan(end.lastVideoMs) || !std::isnan(end.lastAudioMs);
    if (end.looseLength) end.lastKeyFrames = chain.keyFrames;
    // Writers state a segment's duration either as the time its last block ends, counted from 0
    // as the blocks' times are, or as the span from its first block on; the two differ only where
    // the times start late (a recording copied with its broadcast's clock). Read as an end, a
    // duration that comes before the last block starts is a span; one that does not is nearer the
    // last blocks read so than as a span.
    double lastMs = kNoTime;
    keepLatest(lastMs, chain.lastVideoMs);
    keepLatest(lastMs, chain.lastAudioMs);
    end.durationIsEndTime = !std::isnan(durationTicks_) && lastMs <= (durationTicks_ + 1.0) * tickMs_;
}

// The last clusters are found by their id and the time that opens them, backwards from the
// file's end through a window that doubles, as clusters without a size cannot be walked to and
// walking a long recording's clusters reads all over it. Such bytes may also lie inside a
// block's data: a pass is trusted from the first cluster, or when it goes on through a later
// cluster or exactly to the file's end, which bytes that only look like a cluster do not.
FileEnd MatroskaLastBlocks::fromClusters(uint64_t first)
{
    using Stop = Chain::Stop;
    if (kinds_.empty() || first > file_.size()) return {};
    uint64_t reach = std::min(farthest_, file_.size() - first);
    std::vector<uint8_t> tail;
    std::vector<uint64_t> starts;  // in the order of the file
    uint64_t from = file_.size();
    for (uint64_t look = kFirstLook;; look *= 2) {
        const uint64_t nextFrom = file_.size() - std::min(look, reach);
        std::vector<uint8_t> more(from - nextFrom);
        if (!file_.readAt(nextFrom, more.data(), more.size())) return {};
        tail.insert(tail.begin(), more.begin(), more.end());
        std::vector<uint64_t> found;
        // The new bytes, and the few before the old ones that an id may begin in.
        const uint8_t* const newest = tail.data();
        const uint8_t* const stop = newest + std::min<uint64_t>(from + sizeof kClusterId - 1, file_.size()) - nextFrom;
        for (const uint8_t* p = newest;
             (p = std::search(p, stop, std::begin(kClusterId), std::end(kClusterId))) != stop; ++p)
            if (startsCluster(nextFrom + uint64_t(p - newest))) found.push_back(nextFrom + uint64_t(p - newest));
        starts.insert(starts.begin(), found.begin(), found.end());
        from = nextFrom;
        const bool last = from == first || look >= reach;
        std::vector<uint64_t> tried(starts.begin(),
                                    starts.begin() + std::ptrdiff_t(std::min(starts.size(), kMaxStarts)));
        if (from == first) tried = {first};
        for (uint64_t start : tried) {
            const Chain chain = follow(start, file_.size());
            if (start != first && chain.clusters < 2 && chain.stop != Stop::End) continue;
            if (chain.stop == Stop::Damaged) return {};
            FileEnd end;
            end.kind = chain.stop == Stop::Cut ? FileEnd::Kind::Cut : FileEnd::Kind::Clean;
            // A segment of unknown size states no length, so it cannot be short of one: cut in
            // a cluster, whatever the cluster says of its own size, it ends with its last whole
            // block, as a recorder that crashed left it.
            end.endsOnLastWholeUnit = chain.cutInCluster;
            if (end.kind == FileEnd::Kind::Cut && !end.endsOnLastWholeUnit) return end;
            fill(chain, end);
            end.unindexed = true;
            if (reachesBack(end)) return end;
            // A kind without any key frame in a window this wide is searched for by time; where
            // each has one, a wider window may reach further back.
            const bool keyless = !reachesBack(end, 0.0);
            if (keyless && start != first && (last || look >= kLeastReach)) reachBack(first, chain, end);
            else if (!last) break;
            return end;
        }
        // Where a writer's clusters are too large for two of them to lie in the window, one cut
        // short is only trusted once the window reaches the one before.
        if (last && from != first && !starts.empty() && reach < std::min(kMostReach, file_.size() - first)) {
            reach = std::min(kMostReach, file_.size() - first);
            continue;
        }
        if (last) return {};
    }
}

void MatroskaLastBlocks::reachBack(uint64_t first, Chain chain, FileEnd& end)
{
    uint64_t firstTicks = 0;
    if (!startsCluster(first, &firstTicks)) return;
    const double firstMs = double(firstTicks) * tickMs_;
    double lastMs = kNoTime;
    keepLatest(lastMs, chain.lastVideoMs);
    keepLatest(lastMs, chain.lastAudioMs);
    if (!(lastMs > firstMs)) return;
    const double bytesPerMs = double(file_.size() - first) / (lastMs - firstMs);
    for (double backMs = kFirstReachBackMs; backMs <= kLongestGroupMs && chain.from > first; backMs *= 2) {
        // The place the file's mean rate puts that time at, or its first cluster.
        const double ms = std::max(lastMs - backMs, firstMs);
        const uint64_t at = first + std::min(uint64_t((ms - firstMs) * bytesPerMs), chain.from - first);
        uint64_t cluster = first;
        double clusterMs = firstMs;
        if (at > first && !clusterFrom(at, std::min(kNearestClusterReach, chain.from - at), cluster, clusterMs))
            continue;
        // A run that does not end as the later one does went astray.
        const Chain earlier = follow(cluster, file_.size());
        if (earlier.stop != chain.stop || earlier.cutInCluster != chain.cutInCluster) return;
        chain = earlier;
        fill(chain, end);
        if (reachesBack(end)) return;
    }
}

FileEnd MatroskaLastBlocks::fromIndexedCluster(uint64_t cluster, uint64_t end)
{
    if (kinds_.empty() || end > file_.size() || !startsCluster(cluster)) return {};
    const Chain chain = follow(cluster, end);
    if (chain.stop != Chain::Stop::End) return {};
    FileEnd found;
    found.kind = FileEnd::Kind::Clean;
    fill(chain, found);
    return found;
}

}  // namespace qorvel::media
