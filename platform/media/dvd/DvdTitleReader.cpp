/*
 * Decodes one DVD title. DvdTitleStream presents the title's cells as one byte stream; FFmpeg's
 * MPEG program-stream demuxer reads it, and demuxOne rewrites each packet's stamps into title
 * ticks and routes it to the subpicture burner, the video queue or the audio queue. receive draws
 * packets from a track's queue through its DecodeLoop, demuxing more whenever the queue runs dry,
 * and drops or trims frames before the track's skip time. seek turns a title time into a byte
 * position through the cells' VOBU lists and NAV pack clocks, resets both tracks and sets their
 * skip times. The audio decoder opens only when the chosen stream's first packet arrives.
 */
#include "platform/media/dvd/DvdTitleReader.h"

#include "platform/media/dvd/DvdCellClock.h"
#include "platform/media/interfaces/MediaErrors.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <climits>

namespace qorvel::media {

namespace {

// The title time base, one tick of the 90 kHz DVD clock; packets are rescaled to it before
// decoding.
constexpr AVRational kTicks{1, int(kDvdClock)};
// A subpicture can be muxed well after the video of the frames it covers; frames wait until
// the demuxer has passed them by this much.
constexpr int64_t kSubpictureLead = 3 * kDvdClock / 2;
// How far back a seek looks for a subpicture that is still on screen at the target.
constexpr int64_t kSubpictureLookback = 10 * kDvdClock;
// Packets of a stream nobody reads are dropped oldest first beyond these counts.
constexpr size_t kMaxVideoPackets = 512;
constexpr size_t kMaxAudioPackets = 2048;

// The limit is applied after the append, so the queue holds at most `limit` packets and the newest
// always stays.
void push(std::deque<PacketPtr>& queue, PacketPtr packet, size_t limit)
{
    queue.push_back(std::move(packet));
    while (queue.size() > limit) queue.pop_front();
}

// Drops the samples of `frame` before `ticks`.
FramePtr trimFront(const AVFrame* frame, int64_t ticks)
{
    // The cut in samples: at 48 kHz, a target 900 ticks (10 ms) past the frame's pts cuts 480
    // samples. The clamp makes a target before the frame copy everything, and one past its end
    // yield an empty frame.
    int64_t cut = av_rescale(ticks - frame->pts, frame->sample_rate, kDvdClock);
    cut = std::clamp<int64_t>(cut, 0, frame->nb_samples);
    FramePtr out = makeFrame();
    if (!out) return out;
    out->format = frame->format;
    out->sample_rate = frame->sample_rate;
    out->nb_samples = int(frame->nb_samples - cut);
    // Null here is reported by receive as out of memory.
    if (av_channel_layout_copy(&out->ch_layout, &frame->ch_layout) < 0 || av_frame_get_buffer(out.get(), 0) < 0)
        return nullptr;
    av_samples_copy(out->extended_data, frame->extended_data, 0, int(cut), out->nb_samples,
                    frame->ch_layout.nb_channels, AVSampleFormat(frame->format));
    // The new pts is the cut put back into ticks (480 samples at 48 kHz give 900), so it lands on
    // or within a tick of `ticks`.
    out->pts = frame->pts + av_rescale(cut, kDvdClock, frame->sample_rate);
    return out;
}

}  // namespace

DvdTitleReader::DvdTitleReader(dvd_reader_t* reader, DvdTitle title) : reader_(reader), title_(std::move(title)) {}

DvdTitleReader::~DvdTitleReader() = default;

HRESULT DvdTitleReader::open()
{
    stream_ = std::make_unique<DvdTitleStream>(reader_, title_);
    if (HRESULT hr = stream_->open(); FAILED(hr)) return hr;
    // Needs the opened stream. A cell whose NAV pack cannot be read keeps an empty clock, which
    // toTitleTime later fills from the cell's first stamp.
    for (const DvdCell& cell : title_.cells) cellPtm_.push_back(stream_->vobuStartPtm(cell.firstSector));

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return E_OUTOFMEMORY;
    raw->pb = stream_->io();
    // The demuxer reads through the stream's own AVIO context, which the stream owns and frees.
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The scan gave the duration; scanning the end of the title for it would only cost time.
    raw->skip_estimate_duration_from_pts = 1;
    // The program-stream format is forced, so no probing of the data takes place.
    if (int rc = avformat_open_input(&raw, nullptr, av_find_input_format("mpeg"), nullptr); rc < 0)
        return hresultFromAv(rc);  // avformat_open_input freed the context
    format_.reset(raw);
    if (int rc = avformat_find_stream_info(raw, nullptr); rc < 0) return hresultFromAv(rc);

    // Only the video decoder opens here; audio waits for demuxOne.
    int index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return MEDIA_E_NO_STREAMS;
    return openDecoder(video_, index);
}

AVStream* DvdTitleReader::videoStream() const { return video_.index >= 0 ? format_->streams[video_.index] : nullptr; }

AVStream* DvdTitleReader::audioStream(int index) const
{
    // The title's audio list names streams by MPEG id, so the demuxer stream with that id is
    // searched for.
    if (!format_ || index < 0 || index >= int(title_.audio.size())) return nullptr;
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (format_->streams[i]->id == title_.audio[size_t(index)].streamId) return format_->streams[i];
    return nullptr;
}

HRESULT DvdTitleReader::openDecoder(Track& track, int streamIndex)
{
    const AVCodecParameters* par = format_->streams[streamIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return MEDIA_E_UNSUPPORTED;
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder) return E_OUTOFMEMORY;
    if (int rc = avcodec_parameters_to_context(decoder.get(), par); rc < 0) return hresultFromAv(rc);
    // Packets reach the decoder already rescaled to ticks by toTitleTime.
    decoder->pkt_timebase = kTicks;
    std::unique_ptr<DecoderThreadShare> share;
    // Only video gets a share of the processors; audio decodes with the codec's default thread
    // count.
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        share = std::make_unique<DecoderThreadShare>();
        decoder->thread_count = share->threads();
    }
    if (int rc = avcodec_open2(decoder.get(), codec, nullptr); rc < 0) return hresultFromAv(rc);
    // The timeline gets the tick base and, for video only, one frame's length; its end is the
    // scanned duration, or unknown when that is 0.
    track.loop.timeline().setStream(kTicks, par->codec_type == AVMEDIA_TYPE_VIDEO ? frameTicks() : 0);
    track.loop.timeline().setEnd(title_.duration > 0 ? title_.duration : AV_NOPTS_VALUE);
    track.index = streamIndex;
    track.decoder = std::move(decoder);
    track.share = std::move(share);
    return S_OK;
}

HRESULT DvdTitleReader::selectAudio(int index)
{
    if (index < -1 || index >= int(title_.audio.size())) return E_INVALIDARG;
    if (index == audioChoice_) return S_OK;
    // The new track resumes at the later of both tracks' expected times, so audio already played
    // is skipped. Resetting the track discards the old decoder and its queued packets; the next
    // packet of the new stream opens a fresh decoder.
    int64_t from = std::max(audio_.next, video_.next);
    audio_ = Track{};
    audio_.skipUntil = audio_.next = from;
    audioChoice_ = index;
    return S_OK;
}

HRESULT DvdTitleReader::selectSubpicture(int index)
{
    if (index < -1 || index >= int(title_.subpictures.size())) return E_INVALIDARG;
    if (index == subpictureChoice_) return S_OK;
    // When the burner fails to open, the choice stays recorded but no burner exists, so demuxOne
    // routes no subpicture packets.
    burner_.reset();
    subpictureChoice_ = index;
    if (index < 0) return S_OK;
    // A rate below 26 fps is taken as a 576-line picture, any other as 480 lines; the width is
    // always 720.
    int fullHeight = title_.frameRate < 26.0 ? 576 : 480;
    auto burner = std::make_unique<SubpictureBurner>(title_.palette, 720, fullHeight);
    if (HRESULT hr = burner->open(); FAILED(hr)) return hr;
    burner_ = std::move(burner);
    return S_OK;
}

void DvdTitleReader::toTitleTime(AVPacket* packet, int cell)
{
    const AVStream* st = format_->streams[packet->stream_index];
    // Each stamp becomes the cell's start in title time plus its distance from the cell's base
    // clock, which keeps time continuous across cells.
    auto map = [&](int64_t ts) -> int64_t {
        if (ts == AV_NOPTS_VALUE) return ts;
        int64_t clock = av_rescale_q(ts, st->time_base, kTicks);
        std::optional<uint32_t>& base = cellPtm_[cell];
        // pts is mapped first, so the first stamped packet of such a cell lands exactly on the
        // cell's start.
        if (!base) base = uint32_t(clock);  // no NAV pack: the cell starts at its first stamp
        return title_.cells[cell].start + dvdClockDelta(*base, clock);
    };
    packet->pts = map(packet->pts);
    packet->dts = map(packet->dts);
    // A duration is a length, so it is only rescaled, never offset.
    packet->duration = av_rescale_q(packet->duration, st->time_base, kTicks);
    packet->time_base = kTicks;
    int64_t latest = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    // readVideo compares this against a frame's pts to know whether late subpictures have been
    // demuxed.
    if (latest != AV_NOPTS_VALUE) demuxedUpTo_ = std::max(demuxedUpTo_, latest);
}

// Reads one packet and hands it to the stream that wants it. S_FALSE at the title's end.
HRESULT DvdTitleReader::demuxOne()
{
    if (ended_) return S_FALSE;
    PacketPtr packet = makePacket();
    if (!packet) return E_OUTOFMEMORY;
    int rc = av_read_frame(format_.get(), packet.get());
    // Checked before the return code because a failed sector read reaches the demuxer as an early
    // end; without it a damaged disc would look like the title's end.
    if (stream_->readFailed()) return MEDIA_E_LIBRARY;
    if (rc == AVERROR_EOF) {
        ended_ = true;
        return S_FALSE;
    }
    if (rc < 0) return hresultFromAv(rc);

    const AVStream* st = format_->streams[packet->stream_index];
    // A parser that splits one PES packet into several frames gives the later ones no
    // position: they come from where the stream's last positioned packet came from.
    if (lastPos_.size() < format_->nb_streams) lastPos_.resize(format_->nb_streams, 0);
    int64_t& lastPos = lastPos_[size_t(packet->stream_index)];
    if (packet->pos >= 0) lastPos = packet->pos;
    int cell = stream_->cellAt(lastPos);
    // After a seek, only audio and video packets before the video start are dropped; subpicture
    // packets from the earlier lookback still reach the burner.
    bool beforeStart = lastPos < ignoreBefore_;
    // burner_ exists only for a choice of 0 or more, so the index is in range.
    if (burner_ && st->id == title_.subpictures[subpictureChoice_].streamId) {
        toTitleTime(packet.get(), cell);
        burner_->decode(packet.get());
    } else if (packet->stream_index == video_.index && !beforeStart) {
        toTitleTime(packet.get(), cell);
        push(video_.queue, std::move(packet), kMaxVideoPackets);
    } else if (audioChoice_ >= 0 && st->id == title_.audio[audioChoice_].streamId && !beforeStart) {
        // The chosen stream's decoder opens at its first packet; a failure aborts the read.
        // Packets of streams nobody chose fall through and are freed.
        if (audio_.index < 0)
            if (HRESULT hr = openDecoder(audio_, packet->stream_index); FAILED(hr)) return hr;
        toTitleTime(packet.get(), cell);
        push(audio_.queue, std::move(packet), kMaxAudioPackets);
    }
    return S_OK;
}

// Decodes the next frame of `track` at or after its skip time. S_FALSE at the end.
HRESULT DvdTitleReader::receive(Track& track, FramePtr& frame)
{
    PacketPtr sent;
    // Demuxes until the track has a packet and hands out a null packet at the title's end. `sent`
    // keeps the packet alive until the next call, so the pointer handed over stays valid.
    auto feed = [&](AVPacket*& packet) -> HRESULT {
        while (track.queue.empty()) {
            if (ended_) {
                packet = nullptr;
                return S_OK;
            }
            if (HRESULT hr = demuxOne(); FAILED(hr)) return hr;
        }
        sent = std::move(track.queue.front());
        track.queue.pop_front();
        packet = sent.get();
        return S_OK;
    };
    // A picture held back by the shown-picture logic goes out before anything is decoded.
    if (track.after) {
        frame = std::move(track.after);
        return S_OK;
    }
    for (;;) {
        // The audio decoder is not open until its stream is met, so demux until it is or the title
        // ends.
        if (!track.decoder) {
            if (ended_) return S_FALSE;  // the stream never showed up
            if (HRESULT hr = demuxOne(); FAILED(hr)) return hr;
            continue;
        }
        FramePtr f;
        if (HRESULT hr = track.loop.next(track.decoder.get(), f, feed); hr != S_OK) return hr;
        // Frames without a stamp take the time the previous frame ended.
        f->pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : track.next;
        bool audio = f->sample_rate > 0;
        int64_t length = audio ? av_rescale(f->nb_samples, kDvdClock, f->sample_rate) : frameTicks();
        // Video is dropped when pts < skipUntil, audio when it ends at or before it. With
        // skipUntil 9000, 1152 samples at 48 kHz last 2160 ticks: pts 6840 is dropped, pts 6841 is
        // kept and trimmed.
        if (f->pts + (audio ? length : 1) <= track.skipUntil) {
            // The last dropped picture is remembered as the one showing at the target.
            if (!audio && startAtShown_) track.shown = std::move(f);
            continue;
        }
        if (audio && f->pts < track.skipUntil) {
            f = trimFront(f.get(), track.skipUntil);
            if (!f) return E_OUTOFMEMORY;
            length = av_rescale(f->nb_samples, kDvdClock, f->sample_rate);
        }
        track.next = f->pts + length;
        // When the first kept picture comes after the target, the remembered one goes out stamped
        // at the target and this one waits in `after`; one exactly on the target discards the
        // remembered picture.
        if (track.shown && f->pts > track.skipUntil) {
            track.after = std::move(f);
            f = std::move(track.shown);
            f->pts = track.skipUntil;
        }
        track.shown.reset();
        frame = std::move(f);
        return S_OK;
    }
}

HRESULT DvdTitleReader::readVideo(FramePtr& frame)
{
    if (!video_.decoder) return MEDIA_E_NOT_OPEN;
    HRESULT hr = receive(video_, frame);
    if (hr != S_OK || !burner_) return hr;
    // Demuxing goes on until 1.5 s past the frame (a frame at 90000 waits for 225000), the title's
    // end, or a full video queue, so late subpicture packets reach the burner before it paints.
    while (!ended_ && demuxedUpTo_ < frame->pts + kSubpictureLead && video_.queue.size() < kMaxVideoPackets)
        if (HRESULT more = demuxOne(); FAILED(more)) return more;
    return burner_->burn(frame.get(), frame->pts);
}

HRESULT DvdTitleReader::readAudio(FramePtr& frame)
{
    if (!format_) return MEDIA_E_NOT_OPEN;
    // With no audio chosen, reading reports the end rather than an error.
    if (audioChoice_ < 0) return S_FALSE;
    return receive(audio_, frame);
}

std::optional<int64_t> DvdTitleReader::vobuTime(int cell, uint32_t sector)
{
    auto found = vobuPtm_.find(sector);
    // Failed reads are cached too, so an unreadable sector is not read again.
    if (found == vobuPtm_.end()) found = vobuPtm_.emplace(sector, stream_->vobuStartPtm(sector)).first;
    // The time is relative to the cell's start clock; unknown if either clock is.
    if (!found->second || !cellPtm_[cell]) return std::nullopt;
    return dvdClockDelta(*cellPtm_[cell], *found->second);
}

// The byte at which to start reading for title time `ticks`: the NAV pack of the VOBU that
// shows it, `vobusBack` VOBUs earlier (an open GOP needs the one before).
int64_t DvdTitleReader::positionBefore(int64_t ticks, int vobusBack)
{
    // The cell found is the last one starting at or before the clamped time, or cell 0.
    ticks = std::clamp<int64_t>(ticks, 0, std::max<int64_t>(title_.duration - 1, 0));
    int cell = int(title_.cells.size()) - 1;
    while (cell > 0 && title_.cells[cell].start > ticks) --cell;
    const DvdCell& c = title_.cells[cell];
    const std::vector<uint32_t>& vobus = c.vobuStarts;
    int64_t within = ticks - c.start;

    int lo = 0, hi = int(vobus.size()) - 1;  // the last VOBU starting at or before `within`
    while (lo < hi) {
        // mid rounds up so that lo = mid always makes progress.
        int mid = (lo + hi + 1) / 2;
        std::optional<int64_t> t = vobuTime(cell, vobus[mid]);
        if (!t) {
            // No readable NAV pack: guess from the cell's share of sectors.
            int64_t guess = c.duration > 0 ? int64_t(vobus.size()) * within / c.duration : 0;
            lo = int(std::clamp<int64_t>(guess, 0, int64_t(vobus.size()) - 1));
            vobusBack += 2;
            break;
        }
        if (*t <= within) lo = mid;
        else hi = mid - 1;
    }
    // A cell's first pictures in display order may be decoded from the last VOBU of the cell
    // before (an open GOP): going back crosses into it.
    int index = lo - vobusBack;
    while (index < 0 && cell > 0) index += int(title_.cells[--cell].vobuStarts.size());
    return stream_->sectorOffset(cell, title_.cells[cell].vobuStarts[std::max(index, 0)]);
}

void DvdTitleReader::resetTracks()
{
    // Held frames, queued packets and decoder state all belong to the old position; the burner is
    // reset so earlier subpictures are not painted.
    for (Track* t : {&video_, &audio_}) {
        t->shown.reset();
        t->after.reset();
        t->queue.clear();
        t->loop.restart();
        if (t->decoder) avcodec_flush_buffers(t->decoder.get());
    }
    if (burner_) burner_->reset();
}

HRESULT DvdTitleReader::seek(int64_t ticks)
{
    if (!format_) return MEDIA_E_NOT_OPEN;
    ticks = std::clamp<int64_t>(ticks, 0, title_.duration);
    // A read failure elsewhere would otherwise end reading right after the seek.
    stream_->clearReadFailure();
    int64_t videoStart = positionBefore(ticks, 1);
    // With subpictures on, reading starts up to 10 s earlier so a subpicture still on screen at
    // the target is decoded; ignoreBefore_ keeps the earlier audio and video out.
    int64_t start = burner_ ? std::min(videoStart, positionBefore(ticks - kSubpictureLookback, 0)) : videoStart;
    if (int rc = av_seek_frame(format_.get(), -1, start, AVSEEK_FLAG_BYTE); rc < 0) return hresultFromAv(rc);
    resetTracks();
    // Packets without a position then count from the seek point, in the right cell and against
    // ignoreBefore_.
    lastPos_.assign(lastPos_.size(), start);
    ended_ = false;
    // Restarts readVideo's subpicture wait from packets demuxed after the seek.
    demuxedUpTo_ = INT64_MIN;
    ignoreBefore_ = videoStart;
    // Both tracks drop frames before the target; `next` stamps frames that lack a time.
    for (Track* t : {&video_, &audio_}) t->skipUntil = t->next = ticks;
    return S_OK;
}

}  // namespace qorvel::media
