#include "platform/media/ffmpeg/StreamDecoder.h"

#include "platform/media/ffmpeg/FrameRate.h"
#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/interfaces/MediaErrors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace qorvel::media {

namespace {
// A damaged index can send the demuxer past the file's end for some samples; it answers "end
// of file" for each and goes on with the next. Only this many answers in a row end the stream.
constexpr int kMaxEndsOfFile = 256;
// A first frame this much after the target still counts as on time (time base rounding).
constexpr double kLandingTolerance = 0.5;
constexpr double kMaxLead = 64000.0;
// More packets than a decoder holds back, with every frame thread's share.
constexpr size_t kMaxFed = 256;
// More than a decoder holds pictures back to reorder them.
constexpr int64_t kReorderLeadMs = 1000;
constexpr int64_t kReorderLeadFrames = 16;

// FFmpeg's VP3/Theora decoder on frame threads waits for a reference only for the luma blocks
// that use it: where a picture takes its luma from the key frame and its chroma from the picture
// before (a screen flashing back), it copies that chroma before the other thread has written
// it. The luma comes out right, the colour from whatever the buffer held, and every picture
// predicted from it keeps that until the next key frame. The decoder has no other kind of
// threads, and a picture of the sizes it is used for decodes fast on one.
bool framesThreadSafely(AVCodecID codec)
{
    return codec != AV_CODEC_ID_THEORA && codec != AV_CODEC_ID_VP3 && codec != AV_CODEC_ID_VP4;
}

// The PID of the transport stream's clock for `stream`'s program; negative: unknown.
int pcrPid(const AVFormatContext* context, const AVStream* stream)
{
    for (unsigned p = 0; p < context->nb_programs; ++p) {
        const AVProgram* program = context->programs[p];
        for (unsigned k = 0; k < program->nb_stream_indexes; ++k)
            if (int(program->stream_index[k]) == stream->index) return program->pcr_pid;
    }
    return -1;
}

// After a jump, the packets are read on until the other streams tell whether they jumped too,
// at most this far in the jumping stream's new content or in bytes.
constexpr double kAheadMs = 12000.0;
constexpr int64_t kAheadBytes = 64 << 20;
// Where the program clock started anew there: the other streams' new clocks may start this far
// on: most of a minute at the 40 Mbit/s of the densest broadcasts and camcorders.
constexpr int64_t kClockAheadBytes = 256 << 20;
}  // namespace

StreamDecoder::StreamDecoder(DemuxerInput& input, int streamIndex, double originMs)
    : input_(input), stream_(input->streams[streamIndex]), originMs_(originMs)
{
}

HRESULT StreamDecoder::open(const DecoderShortcuts& shortcuts)
{
    const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (!decoder) return MEDIA_E_UNSUPPORTED;
    codec_.reset(avcodec_alloc_context3(decoder));
    packet_ = makePacket();
    if (!codec_ || !packet_) return E_OUTOFMEMORY;
    int err = avcodec_parameters_to_context(codec_.get(), stream_->codecpar);
    if (err < 0) return hresultFromAv(err);
    codec_->pkt_timebase = stream_->time_base;
    if (codec_->codec_type == AVMEDIA_TYPE_VIDEO) {
        share_.reset();
        share_ = std::make_unique<DecoderThreadShare>();
        codec_->thread_count = framesThreadSafely(decoder->id) ? share_->threads() : 1;
        applyDecoderShortcuts(codec_.get(), shortcuts);
    } else {
        codec_->thread_count = 1;  // audio decodes far faster than it is needed
    }
    if ((err = avcodec_open2(codec_.get(), decoder, nullptr)) < 0) return hresultFromAv(err);
    // FFmpeg's HEVC decoder makes pictures of what comes before its first IRAP picture, from
    // references it invents, where H.264's shows nothing before its first key frame. MPEG-TS and
    // PS are read from any packet (their first byte, where a seek lands): a recording kept from a
    // group's middle would open on a second of such pictures, and a seek between key frames
    // would take them for the pictures it landed on. The next key frame is where decoding starts,
    // unless none comes for longer than a picture is ever held (a stream refreshed without key
    // frames).
    if (decoder->id == AV_CODEC_ID_HEVC && (input_->iformat->flags & AVFMT_TS_DISCONT)) {
        keyFirst_ = awaitKey_ = true;
        keyWaitMs_ = OutputClock::kMaxGapMs;
    }
    const std::string_view format = input_->iformat->name;
    chunkCount_ = format == "avi";
    // A bare MPEG video stream has no times at all: FFmpeg counts its packets as AVI's.
    decodingTimes_ = codec_->codec_type == AVMEDIA_TYPE_VIDEO && (chunkCount_ || format == "mpegvideo");
    loop_.timeline().setStream(input_.get(), stream_);
    // MPEG-PS and TS time their PES packets, not their pictures.
    const bool pesTimes = codec_->codec_type == AVMEDIA_TYPE_VIDEO && (input_->iformat->flags & AVFMT_TS_DISCONT);
    shown_.setStep(pesTimes ? loop_.timeline().step() : 0);
    shown_.restart();
    const AVCodecID id = codec_->codec_id;
    landingStamp_.setEnabled(pesTimes && (id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO));
    landingStamp_.reset();
    const ClockJoins& joins = input_.clockJoins();
    loop_.timeline().setJoins(joins);
    // The streams whose jumps make a join are demuxed along with this one, to be watched.
    std::vector<bool> watched(input_->nb_streams, false);
    const bool watching = joins.known && (input_->iformat->flags & AVFMT_TS_DISCONT);
    std::vector<double> tolerance(input_->nb_streams, 0.0), join(input_->nb_streams, 0.0);
    frameMs_.assign(input_->nb_streams, 0.0);
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
        AVStream* stream = input_->streams[i];
        watched[i] = stream == stream_ || (watching && i < joins.streams.size() && joins.streams[i]);
        stream->discard = watched[i] ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        if (!watching || !watched[i]) continue;
        const bool video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        const double frame = video ? 1000.0 / streamFrameRate(input_.get(), stream) : 0.0;
        frameMs_[i] = frame;
        tolerance[i] = std::max(double(PacketTimeline::kCourseMs), double(PacketTimeline::kCourseSteps) * frame);
        join[i] = std::max(double(PacketTimeline::kJoinMs), tolerance[i]);
    }
    std::vector<bool> pictures(frameMs_.size());
    for (size_t i = 0; i < frameMs_.size(); ++i) pictures[i] = frameMs_[i] > 0.0;
    if (watching) watch_.follow(watched, tolerance, join, pictures);
    else watch_ = {};
    // Read from the file at the first jump only: most sources never jump, and a reader is
    // opened again at every seek.
    clock_ = {};
    clockOpened_ = false;
    return S_OK;
}

ProgramClock& StreamDecoder::programClock()
{
    if (clockOpened_) return clock_;
    clockOpened_ = true;
    const std::string_view format = input_->iformat->name;
    if (!input_.path().empty() && (format == "mpegts" || format == "mpeg"))
        clock_.open(input_.path(), format == "mpegts", pcrPid(input_.get(), stream_));
    return clock_;
}

HRESULT StreamDecoder::next(FramePtr& frame)
{
    const DecodeLoop::Feed feed = [this](AVPacket*& packet) { return nextPacket(packet); };
    if (!shown_.enabled()) {
        HRESULT hr = loop_.next(codec_.get(), frame, feed);
        return hr == S_FALSE ? S_OK : hr;  // at the end: S_OK and no frame
    }
    while (!(frame = shown_.pop()) && !shown_.finished()) {
        FramePtr decoded;
        if (HRESULT hr = loop_.next(codec_.get(), decoded, feed); FAILED(hr)) return hr;
        // A decoder that reorders stamps a picture without a time of its own with the decoding
        // time of the packet it came out at: another picture's.
        int64_t time = AV_NOPTS_VALUE;
        if (decoded)
            time = codec_->has_b_frames > 0 || decoded->best_effort_timestamp == AV_NOPTS_VALUE
                       ? decoded->pts
                       : decoded->best_effort_timestamp;
        shown_.push(std::move(decoded), time);
    }
    return S_OK;
}

int StreamDecoder::demux(AVPacket* into)
{
    for (;;) {
        int err = av_read_frame(input_.get(), into);
        if (err == AVERROR_EOF && ++endsOfFile_ < kMaxEndsOfFile) continue;
        if (err != AVERROR_EOF) endsOfFile_ = 0;
        if (err < 0) return err;
        input_.repair(into);
        if (into->stream_index == stream_->index) return 0;
        watch(into);
        av_packet_unref(into);
    }
}

double StreamDecoder::packetMs(const AVPacket* packet) const
{
    const int64_t key = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (key == AV_NOPTS_VALUE) return std::numeric_limits<double>::quiet_NaN();
    return double(key) * av_q2d(input_->streams[packet->stream_index]->time_base) * 1000.0;
}

void StreamDecoder::watch(const AVPacket* packet)
{
    const AVStream* stream = input_->streams[packet->stream_index];
    const double unit = av_q2d(stream->time_base) * 1000.0;
    const double shown =
        packet->pts != AV_NOPTS_VALUE ? double(packet->pts) * unit : std::numeric_limits<double>::quiet_NaN();
    // Each reader of the source must find the same move at a join: every stream's length
    // comes from its packets, or its frame rate, never from what this reader decodes.
    const size_t i = size_t(packet->stream_index);
    const double length = packet->duration > 0  ? double(packet->duration) * unit
                          : i < frameMs_.size() ? frameMs_[i]
                                                : 0.0;
    watch_.take(packet->stream_index, packetMs(packet), packet->pos, shown, length);
}

HRESULT StreamDecoder::watchOwn()
{
    const double ms = packetMs(packet_.get());
    const bool jump = watch_.jumps(stream_->index, ms);
    watch(packet_.get());
    // A parser's frames may come without a position of their own.
    const int64_t before = ownPos_;
    if (packet_->pos >= 0) ownPos_ = packet_->pos;
    if (!jump) return S_OK;
    const int64_t pos = packet_->pos;
    const int64_t from = input_.bytesRead();
    // A join is where the program's clock starts anew, however far the other streams' jumps lie;
    // where it runs on, the stream jumped alone.
    const int clock = programClock().jumpsBetween(before, pos, PacketTimeline::kCourseMs, PacketTimeline::kJoinMs / 2);
    watch_.judge(stream_->index, pos,
                 clock > 0    ? ClockWatch::Verdict::Join
                 : clock == 0 ? ClockWatch::Verdict::Gap
                              : ClockWatch::Verdict::Unknown);
    // Where the program clock says join, reading on places the new clock and looks for a stream
    // going on on its old one. Such a stream shows itself right after the jump, as a muxer
    // interleaves the streams by the program clock, so the reading's bounds (this stream's
    // packets kept, the bytes read) can only end in a join.
    const bool told = watch_.clockVerdict() == ClockWatch::Verdict::Join;
    int64_t kept = 0;
    auto within = [&] {
        if (told) return kept < kAheadBytes && input_.bytesRead() - from < kClockAheadBytes;
        return watch_.judgedReachMs() < kAheadMs && input_.bytesRead() - from < kAheadBytes;
    };
    ClockWatch::Verdict verdict = ClockWatch::Verdict::Unknown;
    while ((verdict = watch_.verdict(false)) == ClockWatch::Verdict::Unknown && within()) {
        PacketPtr next = makePacket();
        if (!next) return E_OUTOFMEMORY;
        if (const int err = demux(next.get()); err < 0) {
            aheadEnd_ = err;
            break;
        }
        if (watch_.jumps(stream_->index, packetMs(next.get()))) {
            // Another jump: judged once the packets before it are handed out.
            unjudged_ = std::move(next);
            break;
        }
        watch(next.get());
        if (next->pos >= 0) ownPos_ = next->pos;
        kept += next->size;
        ahead_.push_back(std::move(next));
    }
    if (verdict == ClockWatch::Verdict::Unknown) verdict = watch_.verdict(true);
    if (verdict == ClockWatch::Verdict::Join) {
        loop_.timeline().addJoin(pos, std::llround(watch_.joinMoveMs() / 1000.0 / av_q2d(stream_->time_base)));
        joinedWhileReading_ = true;
    }
    return S_OK;
}

HRESULT StreamDecoder::nextPacket(AVPacket*& packet)
{
    for (;;) {
        int err = 0;
        bool shown = false;  // to the watch already
        if (!ahead_.empty()) {
            av_packet_move_ref(packet_.get(), ahead_.front().get());
            ahead_.pop_front();
            shown = true;
        } else if (unjudged_) {
            av_packet_move_ref(packet_.get(), unjudged_.get());
            unjudged_.reset();
        } else if (aheadEnd_ != 0) {
            err = std::exchange(aheadEnd_, 0);
        } else {
            err = demux(packet_.get());
        }
        if (err == AVERROR_EXIT) return E_ABORT;
        // Only the end of the file ends the stream: a read error or a cut container must never
        // pass for a source that simply ends there.
        if (err < 0 && err != AVERROR_EOF) return hresultFromAv(err);
        if (err < 0) {
            packet = nullptr;
            return S_OK;
        }
        // The landing is where the demuxer put the reading, whatever is passed over after it.
        if (awaitLanding_) {
            awaitLanding_ = false;
            int64_t ts = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
            landingMs_ = ts == AV_NOPTS_VALUE ? std::numeric_limits<double>::quiet_NaN() : toMs(ts);
            landingTs_ = ts;
            landedOnKey_ = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
            landingStamp_.landed();
        }
        if (awaitKey_ && !(packet_->flags & AV_PKT_FLAG_KEY)) {
            const bool wait = !waitedTooLong();
            // No key frame came: the stream is decoded from where the wait began, as it would
            // have been without it.
            if (wait || av_seek_frame(input_.get(), -1, awaitFromPos_, AVSEEK_FLAG_BYTE) >= 0) {
                awaitKey_ = wait;
                av_packet_unref(packet_.get());
                continue;
            }
        }
        awaitKey_ = false;
        if (!shown && watch_.following())
            if (HRESULT hr = watchOwn(); FAILED(hr)) return hr;
        if (chunkCount_) chunkTimes_.take(stream_, packet_.get());
        if (decodingTimes_) {
            fed_.push_back(packet_->dts);
            if (fed_.size() > kMaxFed) fed_.pop_front();
        }
        landingStamp_.mend(packet_.get());
        packet = packet_.get();
        return S_OK;
    }
}

bool StreamDecoder::waitedTooLong()
{
    const double ms = packetMs(packet_.get());
    if (awaitFromPos_ < 0) {
        awaitFromMs_ = ms;
        awaitFromPos_ = packet_->pos;
    }
    return awaitFromPos_ >= 0 && ms - awaitFromMs_ > keyWaitMs_;
}

void StreamDecoder::setEndMs(double ms)
{
    loop_.timeline().setEnd(ms > 0.0 && std::isfinite(ms) ? fromMs(ms) : AV_NOPTS_VALUE);
}

void StreamDecoder::flush()
{
    avcodec_flush_buffers(codec_.get());
    loop_.restart();
    fed_.clear();
    endsOfFile_ = 0;
    watch_.restart();
    ownPos_ = -1;
    ahead_.clear();
    unjudged_.reset();
    aheadEnd_ = 0;
    shown_.restart();
    landingStamp_.reset();
    awaitKey_ = keyFirst_;
    awaitFromMs_ = std::numeric_limits<double>::quiet_NaN();
    awaitFromPos_ = -1;
}

HRESULT StreamDecoder::seekBefore(double ms, double leadMs)
{
    target_ = ms;
    lead_ = leadMs;
    stage_ = ms - lead_ > startMs() ? Stage::Time : Stage::StreamStart;
    return seekStage();
}

HRESULT StreamDecoder::seekStage()
{
    flush();
    awaitLanding_ = true;
    landingMs_ = std::numeric_limits<double>::quiet_NaN();
    int err = -1;
    while (err < 0 && stage_ != Stage::Accept) {
        landed_ = stage_;
        switch (stage_) {
            case Stage::Time:
                input_.prepareSeek(stream_->index, fromMs(target_ - lead_));
                err = av_seek_frame(input_.get(), stream_->index, fromMs(target_ - lead_), AVSEEK_FLAG_BACKWARD);
                if (err < 0) stage_ = Stage::StreamStart;
                break;
            case Stage::StreamStart:
                err = av_seek_frame(input_.get(), stream_->index, firstPacketTarget(), AVSEEK_FLAG_BACKWARD);
                // A stream kept from a recording's middle starts between key frames: none lies at
                // or before its first time, and some demuxers (MP4's) then refuse the search. Its
                // first key frame after that time is where its pictures start.
                if (err < 0) err = av_seek_frame(input_.get(), stream_->index, firstPacketTarget(), 0);
                if (err < 0) stage_ = Stage::FirstByte;
                break;
            case Stage::KeyBefore:
                input_.prepareSeek(stream_->index, keyLandedTs_ - 1);
                err = av_seek_frame(input_.get(), stream_->index, keyLandedTs_ - 1, AVSEEK_FLAG_BACKWARD);
                if (err < 0) {
                    // No key frame before the one landed on: that one is the stream's first.
                    err = av_seek_frame(input_.get(), stream_->index, keyLandedTs_, AVSEEK_FLAG_BACKWARD);
                    stage_ = err < 0 ? Stage::FirstByte : Stage::Accept;
                }
                break;
            case Stage::FirstByte:
                err = av_seek_frame(input_.get(), -1, 0, AVSEEK_FLAG_BYTE);
                if (err < 0) stage_ = Stage::Accept;
                break;
            case Stage::Accept: break;
        }
    }
    return err < 0 ? MEDIA_E_NOT_SEEKABLE : S_OK;
}

int64_t StreamDecoder::firstPacketTarget() const
{
    const int64_t start = stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
    if (!(input_->iformat->flags & AVFMT_TS_DISCONT)) return start;
    // MPEG-TS and PS are searched by decoding times, which run ahead of the first picture's
    // time by the decoder's reordering delay: aimed at that picture, the search lands on the
    // packet decoded then, past the key frame, and a short file with one key frame decodes to
    // nothing. Aimed earlier, it lands on the first packet.
    const int64_t lead = std::max(av_rescale_q(kReorderLeadMs, {1, 1000}, stream_->time_base),
                                  kReorderLeadFrames * loop_.timeline().step());
    return start - lead;
}

bool StreamDecoder::landedLate(double frameMs, HRESULT& hr)
{
    hr = S_OK;
    // Reading began with the stream's first packet: a later first picture is the decoder's
    // reordering delay (containers that keep decoding times only), not a late landing. The
    // stream's stated start may be the container's, a picture's length before it (a slideshow
    // whose sound starts first).
    const double picture = toMs(loop_.timeline().step()) - toMs(0);
    const bool atFirstPacket =
        stage_ == Stage::StreamStart && landingMs_ <= startMs() + std::max(picture, kLandingTolerance);
    // Asked for the key frame before the one the stream's start landed on, the demuxer found
    // that one again, or none: the stream starts between key frames, and its pictures with it.
    const bool atFirstKey = stage_ == Stage::KeyBefore && std::abs(landingMs_ - keyLandedMs_) <= kLandingTolerance;
    if (stage_ == Stage::Accept || atFirstPacket || atFirstKey ||
        frameMs <= std::max(target_, startMs()) + kLandingTolerance) {
        stage_ = Stage::Accept;
        return false;
    }
    switch (stage_) {
        case Stage::Time:
            lead_ = std::max(lead_ * 4, 1000.0);
            if (lead_ > kMaxLead || target_ - lead_ <= startMs()) stage_ = Stage::StreamStart;
            break;
        case Stage::StreamStart:
        case Stage::KeyBefore:
            // Landed on a key frame after the stream's first time: where the stream starts
            // between key frames, demuxers land on its first key frame (Matroska's stops at the
            // first its index holds), and the file's first byte would start it no sooner. A
            // search from just before that key frame tells whether any lies earlier, and goes
            // back key frame by key frame while one does. MPEG-TS and PS land on any packet: they
            // start again from their first byte, which their demuxers take anywhere.
            if (landedOnKey_ && landingTs_ != AV_NOPTS_VALUE && !(input_->iformat->flags & AVFMT_TS_DISCONT) &&
                (stage_ == Stage::StreamStart || landingMs_ < keyLandedMs_)) {
                stage_ = Stage::KeyBefore;
                keyLandedTs_ = landingTs_;
                keyLandedMs_ = landingMs_;
            } else {
                stage_ = Stage::FirstByte;
            }
            break;
        default: stage_ = Stage::Accept; return false;
    }
    hr = seekStage();
    return true;
}

HRESULT StreamDecoder::seekEarlier(double ms)
{
    if (fromStart()) return S_FALSE;
    // Back past the sync point landed on: a key frame found searching from before it is an
    // earlier one.
    double landing = std::isnan(landingMs_) ? target_ - lead_ : std::min(landingMs_, target_ - lead_);
    target_ = ms;
    lead_ = std::max({lead_ * 4, 1000.0, target_ - landing + 1000.0});
    stage_ = lead_ > kMaxLead || target_ - lead_ <= startMs() ? Stage::StreamStart : Stage::Time;
    return seekStage();
}

bool StreamDecoder::broken(const AVFrame* frame)
{
    return (frame->flags & AV_FRAME_FLAG_CORRUPT) || frame->decode_error_flags != 0;
}

double StreamDecoder::toMs(int64_t timestamp) const
{
    return double(timestamp) * av_q2d(stream_->time_base) * 1000.0 - originMs_;
}

int64_t StreamDecoder::fromMs(double ms) const
{
    return std::llround((ms + originMs_) / 1000.0 / av_q2d(stream_->time_base));
}

double StreamDecoder::frameMs(const AVFrame* frame) const
{
    int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    // AVI keeps no presentation times, nor does a bare MPEG video stream: a packet's time is its
    // place in decoding order, and FFmpeg stamps a picture with the time of the packet it came
    // out at. A decoder that holds pictures back to reorder them (B-frames, DivX's packed ones
    // too) makes each that late: its time is that of the packet as many places earlier. A packet the decoder skips (a
    // B-frame without its references after a seek) moves nothing: the count is of packets fed.
    const int delay = codec_->has_b_frames;
    if (decodingTimes_ && delay > 0 && frame->pkt_dts != AV_NOPTS_VALUE) {
        const auto at = std::find(fed_.rbegin(), fed_.rend(), frame->pkt_dts);
        const auto place = fed_.rend() - at - 1;
        if (at != fed_.rend() && place >= delay) ts = fed_[size_t(place - delay)];
    }
    return ts == AV_NOPTS_VALUE ? std::numeric_limits<double>::quiet_NaN() : toMs(ts);
}

double StreamDecoder::startMs() const
{
    return stream_->start_time != AV_NOPTS_VALUE ? toMs(stream_->start_time) : 0.0;
}

}  // namespace qorvel::media
