#include "platform/media/read/MatroskaSeekIndex.h"

#include "platform/media/ffmpeg/StreamTime.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace qorvel::media {

namespace {

// A key frame the index holds this close before a place is taken as it is.
constexpr double kNearMs = 1000.0;
// The cluster a search starts from lies at most this far before its place; where no key frame
// lies between, the search reaches back twice as far each time, up to the longest group of
// pictures looked for.
constexpr double kSlackMs = 1000.0;
constexpr double kFirstStepBackMs = 2000.0;

bool followed(const AVStream* stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
}

int64_t fromMs(double ms, AVRational base) { return std::llround(ms / 1000.0 / av_q2d(base)); }

}  // namespace

MatroskaSeekIndex::MatroskaSeekIndex(std::unique_ptr<MatroskaClusterTimes> clusters) : clusters_(std::move(clusters)) {}

std::shared_ptr<MatroskaSeekIndex> MatroskaSeekIndex::open(const DemuxerInput& input)
{
    if (!input || input.path().empty() || std::string_view(input->iformat->name).find("matroska") != 0) return nullptr;
    auto clusters = std::make_unique<MatroskaClusterTimes>(input.path());
    if (!clusters->found()) return nullptr;
    return std::shared_ptr<MatroskaSeekIndex>(new MatroskaSeekIndex(std::move(clusters)));
}

void MatroskaSeekIndex::indexStarts(AVFormatContext* context) const
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        if (!followed(stream)) continue;
        // At time 0, or the stream's first time where that is earlier (a sound's codec delay): a
        // demuxer landing on an entry skips the blocks before its time.
        int64_t at = 0;
        if (stream->start_time != AV_NOPTS_VALUE) at = std::min(at, stream->start_time);
        av_add_index_entry(stream, int64_t(clusters_->first().position), at, 0, 0, AVINDEX_KEYFRAME);
    }
}

void MatroskaSeekIndex::reach(AVFormatContext* context, int index, int64_t timestamp, double endMs)
{
    if (index < 0 || unsigned(index) >= context->nb_streams) return;
    AVStream* stream = context->streams[index];
    if (!followed(stream)) return;
    const double ms = toMs(timestamp, stream->time_base);
    if (!(ms > clusters_->first().ms)) return;
    std::vector<std::pair<double, double>>& known = known_[index];
    if (std::any_of(known.begin(), known.end(),
                    [&](const auto& span) { return span.first <= ms && ms <= span.second; }))
        return;
    if (const int held = av_index_search_timestamp(stream, timestamp, AVSEEK_FLAG_BACKWARD); held >= 0) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, held);
        if (entry && ms - toMs(entry->timestamp, stream->time_base) <= kNearMs) return;
    }
    const bool video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    for (double back = 0.0;; back = std::max(back * 2, kFirstStepBackMs)) {
        const std::vector<MatroskaCluster> from = clusters_->before({ms - back}, endMs, kSlackMs);
        if (from.empty()) return;
        const std::vector<FileEnd::KeyFrame> keys = clusters_->keyFramesUntil(from.front(), ms);
        const auto latest = std::find_if(keys.rbegin(), keys.rend(),
                                         [&](const FileEnd::KeyFrame& k) { return k.video == video && k.ms <= ms; });
        if (latest != keys.rend()) {
            av_add_index_entry(stream, int64_t(latest->position), fromMs(latest->ms, stream->time_base), 0, 0,
                               AVINDEX_KEYFRAME);
            known.emplace_back(latest->ms, ms);
            return;
        }
        // None at all before the place: the stream's start is where a seek lands.
        if (from.front().position == clusters_->first().position || back >= MatroskaLastBlocks::kLongestGroupMs) return;
    }
}

void MatroskaSeekIndex::useFor(DemuxerInput& input, std::shared_ptr<MatroskaSeekIndex> index, double endMs)
{
    if (!index || !input) return;
    index->indexStarts(input.get());
    input.setSeekPreparation([index = std::move(index), endMs](AVFormatContext* c, int stream, int64_t timestamp) {
        index->reach(c, stream, timestamp, endMs);
    });
}

}  // namespace qorvel::media
