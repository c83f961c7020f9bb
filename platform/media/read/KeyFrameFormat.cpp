#include "platform/media/read/KeyFrameFormat.h"

#include "platform/media/ffmpeg/BareStream.h"
#include "platform/media/ffmpeg/PacketTimeline.h"
#include "platform/media/read/FirstPicture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace qorvel::media {

namespace {

// A decoder of one stream whose format is still untold.
struct Follower {
    int index = -1;
    CodecContextPtr decoder;
    // None where the look met no time for the stream (a raw stream before its parameter sets).
    std::optional<FirstPictureWatch> firstPicture;
    // Followed for its rate alone: FFmpeg told its format.
    bool rateOnly = false;
    // A raw MPEG-4 Part 2 stream's: the times of its first pictures from its first key frame on.
    // The decoder makes pictures of what comes before it too, stamped at the demuxer's guess.
    std::optional<std::vector<int64_t>> pictureTimes;
    bool keyMet = false;
};

// How many pictures of a raw MPEG-4 Part 2 stream tell its rate: the shortest step between them
// is one picture's, though the decoder leaves out the B pictures after its first key frame.
constexpr size_t kTimedPictures = 4;

bool rawMpeg4(const AVFormatContext* context, const AVStream* stream)
{
    return context->iformat && std::string_view(context->iformat->name) == "m4v" && context->nb_streams == 1 &&
           stream->codecpar->codec_id == AV_CODEC_ID_MPEG4;
}

// How long the search has followed the source's streams, each on its own clock: a jump back, or
// further ahead than recordings joined end to end jump (a recording an hour later joined on),
// starts a new stretch that adds to those before, as the readers join such clocks. Raw time
// stamps would end the search at such a join, however near the key frame after it. A time
// stamped wild starts a stretch of its own that the next one leaves: it adds nothing.
class FollowedTime {
public:
    explicit FollowedTime(unsigned streams) : streams_(streams) {}

    // Takes a packet's time in ms; how long the stream followed furthest was followed.
    double take(int index, double ms)
    {
        Stretch& s = streams_[size_t(index)];
        if (std::isnan(s.start) || ms < s.reach - double(PacketTimeline::kCourseMs) ||
            ms > s.reach + double(PacketTimeline::kJoinMs)) {
            if (!std::isnan(s.start)) s.before += s.reach - s.start;
            s.start = s.reach = ms;
        }
        s.reach = std::max(s.reach, ms);
        longest_ = std::max(longest_, s.before + s.reach - s.start);
        return longest_;
    }

private:
    struct Stretch {
        double start = std::numeric_limits<double>::quiet_NaN();
        double reach = 0.0;
        double before = 0.0;  // the stretches before this one
    };
    std::vector<Stretch> streams_;
    double longest_ = 0.0;
};

// A bare stream's rate is the one its headers state: FFmpeg's look, which did not meet them,
// took its demuxer's default.
void takeRate(AVStream* stream, const AVCodecContext* decoder)
{
    if (decoder->framerate.num > 0 && decoder->framerate.den > 0)
        stream->r_frame_rate = stream->avg_frame_rate = decoder->framerate;
}

// A raw MPEG-4 Part 2 stream's rate: its VOL header states the clock its pictures are timed on
// (the decoder's rate is that clock over its fixed step, or over 1 where the rate is not fixed);
// the shortest step between the pictures' times, whole ticks of that clock, is one picture's.
void takeTimedRate(AVStream* stream, const AVCodecContext* decoder, std::vector<int64_t> times)
{
    std::sort(times.begin(), times.end());
    int64_t step = 0;
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i] > times[i - 1] && (step == 0 || times[i] - times[i - 1] < step)) step = times[i] - times[i - 1];
    const int ticks = decoder->framerate.num;
    const int64_t increments = ticks > 0 ? std::llround(double(step) * av_q2d(stream->time_base) * ticks) : 0;
    AVRational rate{0, 1};
    if (increments <= 0 || !av_reduce(&rate.num, &rate.den, ticks, increments, INT_MAX)) return;
    stream->r_frame_rate = stream->avg_frame_rate = rate;
}

// A raw MPEG-4 Part 2 stream's start: the first of its pictures that decode, where the packets
// before them (stamped at the demuxer's guess, from before the VOL header) put it later. Every
// picture from the first key frame on comes out at or after it.
void takeStart(AVStream* stream, const std::vector<int64_t>& times)
{
    const int64_t first = *std::min_element(times.begin(), times.end());
    if (stream->start_time == AV_NOPTS_VALUE || first < stream->start_time) stream->start_time = first;
}

// Gives `par` the picture format the decoder found, keeping what the container said of the
// stream itself (its tag, rate and any header bytes).
HRESULT takeFormat(AVCodecParameters* par, const AVCodecContext* decoder)
{
    CodecParametersPtr found(avcodec_parameters_alloc());
    if (!found) return E_OUTOFMEMORY;
    const int err = avcodec_parameters_from_context(found.get(), decoder);
    if (err >= 0) {
        par->width = found->width;
        par->height = found->height;
        par->format = found->format;
        par->sample_aspect_ratio = found->sample_aspect_ratio;
        par->field_order = found->field_order;
        par->color_range = found->color_range;
        par->color_primaries = found->color_primaries;
        par->color_trc = found->color_trc;
        par->color_space = found->color_space;
        par->chroma_location = found->chroma_location;
        par->profile = found->profile;
        par->level = found->level;
        par->video_delay = found->video_delay;
    }
    return hresultFromAv(err);
}

// Feeds one packet; S_OK once a picture came out and its format was taken (into `par`, unless
// null), S_FALSE before.
// A packet the decoder refuses (one that refers to pictures before the file's start) is passed
// over, as a player passes over it.
HRESULT feed(AVCodecParameters* par, AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame)
{
    const int sent = avcodec_send_packet(decoder, packet);
    if (sent == AVERROR(ENOMEM)) return E_OUTOFMEMORY;
    for (;;) {
        const int got = avcodec_receive_frame(decoder, frame);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return S_FALSE;
        if (got == AVERROR(ENOMEM)) return E_OUTOFMEMORY;
        if (got < 0) return S_FALSE;
        av_frame_unref(frame);
        if (decoder->width > 0 && decoder->height > 0 && decoder->pix_fmt != AV_PIX_FMT_NONE)
            return par ? takeFormat(par, decoder) : S_OK;
    }
}

// Feeds one packet to a decoder followed for its pictures' times, and adds the time of each
// picture that comes out.
HRESULT feedTimes(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame, std::vector<int64_t>& times)
{
    if (avcodec_send_packet(decoder, packet) == AVERROR(ENOMEM)) return E_OUTOFMEMORY;
    for (;;) {
        const int got = avcodec_receive_frame(decoder, frame);
        if (got == AVERROR(ENOMEM)) return E_OUTOFMEMORY;
        if (got < 0) return S_OK;
        const int64_t time = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
        if (time != AV_NOPTS_VALUE) times.push_back(time);
        av_frame_unref(frame);
    }
}

}  // namespace

bool rateGuessed(const AVFormatContext* context, const AVStream* stream)
{
    const AVCodecID codec = stream->codecpar->codec_id;
    return rawMpeg4(context, stream) ||
           (bareVideoSource(context) && (codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO));
}

bool formatUntold(const AVStream* stream)
{
    const AVCodecParameters* par = stream->codecpar;
    return par->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
           (par->width <= 0 || par->height <= 0);
}

HRESULT followToFirstKeyFrames(AVFormatContext* context, std::vector<double>& firstPictures)
{
    firstPictures.assign(context->nb_streams, std::numeric_limits<double>::quiet_NaN());
    if (!context->pb || !(context->pb->seekable & AVIO_SEEKABLE_NORMAL)) return S_FALSE;
    std::vector<Follower> followers;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        const bool rateOnly = !formatUntold(stream) && rateGuessed(context, stream);
        if ((!formatUntold(stream) && !rateOnly) || !codec) continue;
        CodecContextPtr decoder(avcodec_alloc_context3(codec));
        if (!decoder) return E_OUTOFMEMORY;
        if (int err = avcodec_parameters_to_context(decoder.get(), stream->codecpar); err < 0)
            return hresultFromAv(err);
        // One thread: a picture and its format come out of the packet that holds it. Only the
        // format is wanted, never the pixels.
        decoder->thread_count = 1;
        decoder->skip_loop_filter = AVDISCARD_ALL;
        if (avcodec_open2(decoder.get(), codec, nullptr) < 0) continue;
        followers.push_back({int(i), std::move(decoder), std::nullopt, rateOnly, std::nullopt, false});
        if (rateOnly && rawMpeg4(context, stream)) followers.back().pictureTimes.emplace();
        if (stream->start_time != AV_NOPTS_VALUE && !rateOnly) followers.back().firstPicture.emplace(context, int(i));
    }
    if (followers.empty()) return S_FALSE;

    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    if (!packet || !frame) return E_OUTOFMEMORY;
    // The bounds count from the file's start and its first time stamps: the packets FFmpeg's look
    // read come first again, from its buffer.
    FollowedTime followed(context->nb_streams);
    const bool bare = bareVideoSource(context);
    HRESULT hr = S_OK;
    while (!followers.empty()) {
        if (avio_tell(context->pb) > kKeyFrameSearchBytes) break;
        const int err = av_read_frame(context, packet.get());
        if (err == AVERROR_EOF) break;
        if (err < 0) {
            hr = err == AVERROR_EXIT ? E_ABORT : hresultFromAv(err);
            break;
        }
        const AVStream* stream = context->streams[packet->stream_index];
        const int64_t time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (time != AV_NOPTS_VALUE && followed.take(packet->stream_index, double(time) * av_q2d(stream->time_base) *
                                                                              1000.0) > kKeyFrameSearchMs) {
            av_packet_unref(packet.get());
            break;
        }
        for (Follower& f : followers)
            if (f.firstPicture && std::isnan(firstPictures[size_t(f.index)]) &&
                f.firstPicture->see(context, packet.get()))
                firstPictures[size_t(f.index)] = f.firstPicture->ms();
        auto follower = std::find_if(followers.begin(), followers.end(),
                                     [&](const Follower& f) { return f.index == packet->stream_index; });
        if (follower != followers.end() && follower->pictureTimes) {
            std::vector<int64_t>& times = *follower->pictureTimes;
            follower->keyMet = follower->keyMet || (packet->flags & AV_PKT_FLAG_KEY);
            if (follower->keyMet) hr = feedTimes(follower->decoder.get(), packet.get(), frame.get(), times);
            if (times.size() >= kTimedPictures) {
                takeStart(context->streams[follower->index], times);
                takeTimedRate(context->streams[follower->index], follower->decoder.get(), times);
                followers.erase(follower);
            }
        } else if (follower != followers.end()) {
            AVStream* followedStream = context->streams[follower->index];
            hr = feed(follower->rateOnly ? nullptr : followedStream->codecpar, follower->decoder.get(), packet.get(),
                      frame.get());
            if (hr == S_OK && bare) takeRate(followedStream, follower->decoder.get());
            if (hr == S_OK) followers.erase(follower);
        }
        av_packet_unref(packet.get());
        if (FAILED(hr)) break;
        hr = S_OK;
    }
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace qorvel::media
