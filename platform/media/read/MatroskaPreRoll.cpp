#include "platform/media/read/MatroskaPreRoll.h"

#include "platform/media/read/EbmlElements.h"
#include "platform/media/read/FileBytes.h"
#include "platform/media/read/MatroskaClusterTimes.h"
#include "platform/media/read/MatroskaCues.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace qorvel::media {

namespace {

// A block's time is its cluster's plus at most this many ticks back: no block of a cluster
// whose own time lies further on can be before 0.
constexpr uint64_t kFurthestBackTicks = 32768;
// A writer stores the pre-roll first; after it, a stream's blocks come back before 0 only where
// its decoder reorders pictures (B-frames shown before its first picture at 0), no further than
// a decoder holds pictures back. A stream is known from this many of its own blocks at 0 or later
// in a row on: counted by stream, as one stream's blocks (PCM sound's, every 21 ms or less) may
// come by the hundred before another's first (a slideshow's picture a second).
constexpr int kOwnBlocksPast = 16;
constexpr int kMostHeadsRead = 1 << 16;
constexpr uint64_t kVideoTrack = 1;
constexpr uint64_t kSoundTrack = 2;
// How far past 0 the first search for a key frame reaches, in ms; each further one twice as far.
constexpr double kFirstReachMs = 2000.0;

// The time (in ticks from its cluster's) of a SimpleBlock or of a BlockGroup's Block, and the
// byte FFmpeg places its packets at.
bool preRollBlockHead(FileBytes& file, const EbmlElement& element, uint64_t& track, int16_t& relative, uint64_t& frames)
{
    EbmlElement block = element;
    if (element.id == ebml::kBlockGroup) {
        bool found = false;
        eachEbmlChild(file, element, 64, [&](const EbmlElement& child) {
            if (child.id == ebml::kBlock && !found) {
                block = child;
                found = true;
            }
        });
        if (!found) return false;
    }
    int length = 0;
    uint8_t head[2];
    if (!readEbmlNumber(file, block.body, track, length) || block.size < uint64_t(length) + 3 ||
        !file.readAt(block.body + uint64_t(length), head, 2))
        return false;
    relative = int16_t(uint16_t(head[0] << 8 | head[1]));
    frames = block.body;
    return true;
}

// The time (ms) of the first key frame at or after 0 of the pictures (or, `pictures` false, of
// the sound), found through the clusters' heads from the first on, further each time up to the
// longest group of pictures looked for. Infinite where none is found so.
double firstKeyFrameFromZero(const std::string& path, bool pictures)
{
    MatroskaClusterTimes clusters(path);
    if (!clusters.found()) return std::numeric_limits<double>::infinity();
    for (double reach = kFirstReachMs;; reach *= 2) {
        const std::vector<FileEnd::KeyFrame> keys = clusters.keyFramesUntil(clusters.first(), reach);
        const auto key = std::find_if(keys.begin(), keys.end(),
                                      [&](const FileEnd::KeyFrame& k) { return k.video == pictures && k.ms >= 0.0; });
        if (key != keys.end()) return key->ms;
        if (reach >= MatroskaLastBlocks::kLongestGroupMs) return std::numeric_limits<double>::infinity();
    }
}

}  // namespace

std::shared_ptr<const MatroskaPreRoll> MatroskaPreRoll::find(const DemuxerInput& input)
{
    if (!input || input.path().empty() || std::string_view(input->iformat->name).find("matroska") != 0) return nullptr;
    FileBytes file(input.path());
    EbmlElement header, segment;
    if (!file.isOpen() || !readEbmlElement(file, 0, header) || header.id != ebml::kHeader || header.sizeUnknown ||
        !readEbmlElement(file, header.end(), segment) || segment.id != ebml::kSegment)
        return nullptr;
    const uint64_t end = segment.sizeUnknown ? file.size() : std::min(file.size(), segment.end());
    std::shared_ptr<MatroskaPreRoll> found(new MatroskaPreRoll);
    double tickMs = 1.0;
    bool inCluster = false, timed = false;
    uint64_t clusterEnd = 0, clusterTime = 0;
    // By track number, its blocks at 0 or later since its last before 0: the search ends when
    // every picture and sound track has kOwnBlocksPast, or where no block can lie before 0 any more
    // (a track that shows no block by then starts at 0, as one that has none).
    std::map<uint64_t, int> past;
    std::vector<uint64_t> awaited;
    std::map<uint64_t, uint64_t> kinds;  // by track number, its type
    auto known = [&] {
        // Without a track list, the tracks met so far.
        if (awaited.empty())
            return !past.empty() &&
                   std::all_of(past.begin(), past.end(), [](const auto& own) { return own.second >= kOwnBlocksPast; });
        return std::all_of(awaited.begin(), awaited.end(), [&](uint64_t track) {
            const auto own = past.find(track);
            return own != past.end() && own->second >= kOwnBlocksPast;
        });
    };
    uint64_t at = segment.body;
    for (int elements = 0; at < end && elements < kMostHeadsRead && !known(); ++elements) {
        EbmlElement element;
        if (!readEbmlElement(file, at, element)) break;
        if (inCluster && at >= clusterEnd) inCluster = false;
        if (inCluster && isClusterChild(element.id) && !element.sizeUnknown) {
            if (element.id == ebml::kTimecode) {
                timed = readEbmlUnsigned(file, element, clusterTime);
                if (!timed || clusterTime >= kFurthestBackTicks) break;
            } else if (element.id == ebml::kSimpleBlock || element.id == ebml::kBlockGroup) {
                int16_t relative = 0;
                uint64_t track = 0, frames = 0;
                if (!timed || !preRollBlockHead(file, element, track, relative, frames)) break;
                const auto ticks = int64_t(clusterTime) + relative;
                if (ticks < 0) {
                    found->blocks_[int64_t(frames)] = double(ticks) * tickMs;
                    past[track] = 0;
                } else {
                    const double ms = double(ticks) * tickMs;
                    const auto start = found->starts_.try_emplace(track, ms).first;
                    start->second = std::min(start->second, ms);
                    ++past[track];
                }
            }
            at = element.end();
            continue;
        }
        if (!isSegmentChild(element.id)) break;
        if (element.id == ebml::kCluster) {
            // A pre-roll is stored first: a file whose first cluster holds none has none.
            if (timed && found->blocks_.empty()) break;
            // A cluster written live states no size: the next cluster ends it.
            inCluster = true;
            timed = false;
            clusterEnd = element.sizeUnknown ? end : element.end();
            at = element.body;
            continue;
        }
        if (element.sizeUnknown) break;
        if (element.id == ebml::kTracks) {
            eachEbmlChild(file, element, 64, [&](const EbmlElement& entry) {
                if (entry.id != ebml::kTrackEntry) return;
                uint64_t number = 0, type = 0;
                eachEbmlChild(file, entry, 64, [&](const EbmlElement& field) {
                    if (field.id == ebml::kTrackNumber) readEbmlUnsigned(file, field, number);
                    if (field.id == ebml::kTrackType) readEbmlUnsigned(file, field, type);
                });
                found->tracks_.push_back(number);
                kinds[number] = type;
                if (type == kVideoTrack || type == kSoundTrack) awaited.push_back(number);
            });
        }
        if (element.id == ebml::kInfo) {
            eachEbmlChild(file, element, 64, [&](const EbmlElement& child) {
                uint64_t scale = 0;
                if (child.id == ebml::kTimecodeScale && readEbmlUnsigned(file, child, scale) && scale > 0)
                    tickMs = double(scale) / 1e6;
            });
        }
        inCluster = false;
        at = element.end();
    }
    if (found->blocks_.empty()) return nullptr;
    // An index names no time before 0 (FFmpeg's writer leaves the pre-roll's key frame out): a
    // track's first entry is its first key frame after the pre-roll. A sound the index leaves out
    // is sought by every place it names (indexMatroskaSound), where no other sound is named.
    MatroskaCues cues;
    if (!segment.sizeUnknown && readMatroskaCues(
                                    file, segment, [](const EbmlElement&) {}, cues)) {
        const bool soundNamed = std::any_of(cues.tracks.begin(), cues.tracks.end(), [&](uint64_t track) {
            const auto kind = kinds.find(track);
            return kind != kinds.end() && kind->second == kSoundTrack;
        });
        uint64_t firstTicks = cues.points.front().ticks;
        for (const MatroskaCues::Point& point : cues.points) firstTicks = std::min(firstTicks, point.ticks);
        for (const auto& [track, kind] : kinds) {
            if (const auto named = cues.firstTicks.find(track); named != cues.firstTicks.end())
                found->seekableFrom_[track] = double(named->second) * tickMs;
            else if (kind == kSoundTrack && !soundNamed) found->seekableFrom_[track] = double(firstTicks) * tickMs;
        }
        return found;
    }
    // Without an index, a seek goes by the key frames the clusters' heads show (MatroskaSeekIndex):
    // from the pictures' first one at or after 0 on, no cluster a seek finds holds the pre-roll.
    const bool pictures =
        std::any_of(kinds.begin(), kinds.end(), [](const auto& kind) { return kind.second == kVideoTrack; });
    const double from = firstKeyFrameFromZero(input.path(), pictures);
    for (const auto& [track, kind] : kinds)
        if (kind == kVideoTrack || kind == kSoundTrack) found->seekableFrom_[track] = from;
    return found;
}

std::vector<double> MatroskaPreRoll::seekableFromMs(const AVFormatContext* context) const
{
    std::vector<double> from(context->nb_streams, std::numeric_limits<double>::infinity());
    // FFmpeg gives a stream to each track entry; where it left one out, no stream is known by its track.
    if (tracks_.size() != context->nb_streams) return from;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (const auto track = seekableFrom_.find(tracks_[i]); track != seekableFrom_.end()) from[i] = track->second;
    return from;
}

void MatroskaPreRoll::restore(const AVFormatContext* context, AVPacket* packet) const
{
    if (packet->stream_index < 0 || unsigned(packet->stream_index) >= context->nb_streams) return;
    const AVStream* stream = context->streams[packet->stream_index];
    if (const auto block = blocks_.find(packet->pos); block != blocks_.end()) {
        const int64_t pts = std::llround(block->second / 1000.0 / av_q2d(stream->time_base));
        packet->pts = pts;
        const bool video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        // Matroska stores no decoding times; a sound's are its times.
        packet->dts = video ? AV_NOPTS_VALUE : pts;
        // Decoded for the pictures after it and not shown, as an MP4 edit list's pre-roll is.
        if (video) packet->flags |= AV_PKT_FLAG_DISCARD;
        return;
    }
    if (packet->dts != AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE && packet->dts > packet->pts)
        packet->dts = AV_NOPTS_VALUE;
}

void MatroskaPreRoll::useFor(DemuxerInput& input, std::shared_ptr<const MatroskaPreRoll> preRoll)
{
    if (!preRoll || !input) return;
    // FFmpeg starts each stream with the first time it met, guessed for the untimed blocks: what
    // is shown starts with the stream's first block at or after 0 (0 where none was seen).
    AVFormatContext* context = input.get();
    context->start_time = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
        const auto start = preRoll->tracks_.size() == context->nb_streams ? preRoll->starts_.find(preRoll->tracks_[i])
                                                                          : preRoll->starts_.end();
        const double ms = start == preRoll->starts_.end() ? 0.0 : start->second;
        stream->start_time = std::llround(ms / 1000.0 / av_q2d(stream->time_base));
    }
    input.setPacketRepair(
        [preRoll = std::move(preRoll)](const AVFormatContext* c, AVPacket* packet) { preRoll->restore(c, packet); });
}

void MatroskaPreRoll::useFor(DemuxerInput& input) { useFor(input, find(input)); }

}  // namespace qorvel::media
