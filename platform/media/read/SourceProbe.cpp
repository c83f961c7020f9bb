#include "platform/media/read/SourceProbe.h"

#include "platform/media/ffmpeg/BareStream.h"
#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/ffmpeg/PacketTimeline.h"
#include "platform/media/ffmpeg/StreamDecoder.h"
#include "platform/media/ffmpeg/StreamTime.h"
#include "platform/media/formats/StreamFormats.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/read/ClockJoinFinder.h"
#include "platform/media/read/FileEnd.h"
#include "platform/media/read/FirstPicture.h"
#include "platform/media/read/KeyFrameFormat.h"
#include "platform/media/read/MatroskaPreRoll.h"
#include "platform/media/read/MatroskaSeekIndex.h"
#include "platform/media/read/ProbeFindings.h"
#include "platform/media/read/SoundStart.h"
#include "platform/media/read/StreamBitRate.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace qorvel::media {

namespace {

// Share of the progress bar for opening; finding the streams' ends takes the rest.
constexpr int kOpenShare = 30;
// The end is searched from this far before the stated end, in at most this many frames.
constexpr double kTailMs = 3000.0;
constexpr int kMaxTailFrames = 5000;
// Index time stamps are decoding times, ahead of presentation by the reordering delay.
constexpr double kIndexTolerance = 1000.0;
// A container's stated length and where its data ends agree within a frame or two; data that
// stops this much earlier was cut.
constexpr double kCutTolerance = 1000.0;
// Encoders prime their sound with up to two frames (AAC's 2112 samples, MP3's 1105) before the
// first picture; an audio frame of unknown length counts as the longest common one.
constexpr int kPrimingFrames = 3;
constexpr int kUnknownFrameSamples = 1152;
// A unit's time from the container's structures and its first frame's decoded time agree this
// closely.
constexpr double kUnitTolerance = 1.0;
// More packets than the leading pictures of a key frame take, which follow it at once: an HEVC
// encoder's longest run of B pictures.
constexpr int kMaxLeadingPackets = 32;

// The last unit of a stream, where the file's end names it and the stream's tail is searched
// from it: its time from the origin and the frames it holds (0: not named).
struct LastUnit {
    double ms = 0.0;
    int frames = 0;
    // No key frame to search the tail from was found: the stream ends with its last unit.
    bool ends = false;
};

bool usable(const AVStream* stream)
{
    const AVCodecParameters* par = stream->codecpar;
    if (!avcodec_find_decoder(par->codec_id)) return false;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO)
        return !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && par->width > 0 && par->height > 0;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) return par->sample_rate > 0 && par->ch_layout.nb_channels > 0;
    return false;
}

// The streams up to the last usable one: those after it were met only on the way to the end
// (an FLV's script tag after the last frame becomes one) and hold nothing a reader reads, so
// another demuxer of the source need not know them.
unsigned streamsRead(const AVFormatContext* context)
{
    unsigned count = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (usable(context->streams[i])) count = i + 1;
    return count;
}

bool nameHas(const char* names, std::string_view name)
{
    std::string_view all(names);
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t comma = all.find(',', pos);
        if (all.substr(pos, comma - pos) == name) return true;
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    return false;
}

bool hasIndex(AVFormatContext* context)
{
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (avformat_index_get_entries_count(context->streams[i]) > 0) return true;
    return false;
}

int32_t fileTypeOf(AVFormatContext* context)
{
    const AVInputFormat* format = context->iformat;
    const char* name = format->name;
    bool seekableIo = context->pb && (context->pb->seekable & AVIO_SEEKABLE_NORMAL);
    if (!seekableIo || (format->flags & AVFMT_NOTIMESTAMPS) || nameHas(name, "rm"))
        return VideoFileType::SingleThreadOnly;
    if (nameHas(name, "avi")) return hasIndex(context) ? VideoFileType::Avi : VideoFileType::SingleThreadOnly;
    if (nameHas(name, "asf") || nameHas(name, "asf_o")) return VideoFileType::WindowsMedia;
    if (nameHas(name, "mov")) return VideoFileType::QuickTime;
    if (nameHas(name, "mpeg") || nameHas(name, "mpegts") || nameHas(name, "vob")) return VideoFileType::Mpeg;
    if (nameHas(name, "matroska")) return VideoFileType::Matroska;
    if (nameHas(name, "flv") || nameHas(name, "live_flv")) return VideoFileType::Flash;
    if (nameHas(name, "dv")) return VideoFileType::DigitalVideo;
    return VideoFileType::Other;
}

int64_t fromMs(double ms, AVRational timeBase, double originMs)
{
    return std::llround((ms + originMs) / 1000.0 / av_q2d(timeBase));
}

// The end of a stream as the container states it, from the origin; 0 when it does not. A
// duration runs from the stream's first time, unless the demuxer gives the end time as its
// duration (`durationIsEndTime`).
double statedEnd(const AVFormatContext* context, const AVStream* stream, double originMs, bool durationIsEndTime)
{
    auto endOf = [&](int64_t start, int64_t duration, AVRational timeBase) {
        return toMs((start != AV_NOPTS_VALUE && !durationIsEndTime ? start : 0) + duration, timeBase) - originMs;
    };
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return endOf(stream->start_time, stream->duration, stream->time_base);
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return endOf(context->start_time, context->duration, AV_TIME_BASE_Q);
    return 0.0;
}

// Where the container itself says a stream ends, from the origin; 0 when it says nothing: a
// length found from the last time stamps or guessed from the bit rate is no statement.
double statedLength(const AVFormatContext* context, const AVStream* stream, double originMs, bool durationIsEndTime)
{
    if (context->duration_estimation_method != AVFMT_DURATION_FROM_STREAM) return 0.0;
    // An Ogg stream's length is the position of its last page, a time its own data carries:
    // pictures beyond the last one coded are repeats its encoder left empty (a still screen),
    // never data lost.
    if (nameHas(context->iformat->name, "ogg")) return 0.0;
    double end = statedEnd(context, stream, originMs, durationIsEndTime);
    // An AVI header counts the frames, one tick each; the demuxer's duration is what it found
    // itself when it had to index a file that lost its index.
    if (nameHas(context->iformat->name, "avi") && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        stream->nb_frames > 0) {
        int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        end = std::max(end, toMs(start + stream->nb_frames, stream->time_base) - originMs);
    }
    return end;
}

// Whether the data ends well before the latest stated end: `ends` of the usable streams, or
// of all (NaN for a stream without data).
bool stopsShort(const AVFormatContext* context, const std::vector<double>& ends, const std::vector<double>& stated,
                bool usableOnly)
{
    double data = 0.0;
    for (unsigned i = 0; i < ends.size(); ++i)
        if ((!usableOnly || usable(context->streams[i])) && !std::isnan(ends[i])) data = std::max(data, ends[i]);
    const double said = *std::max_element(stated.begin(), stated.end());
    return said > 0.0 && data < said - kCutTolerance;
}

// Whether the container says nothing of where a stream ends (a Matroska file written live has
// neither a duration nor an index): reading it is the only way to know.
bool unstated(const AVFormatContext* context, const std::vector<double>& ends)
{
    for (unsigned i = 0; i < ends.size(); ++i)
        if (usable(context->streams[i]) && !(ends[i] > 0.0)) return true;
    return false;
}

// Back to the start for the first read. A source kept from a recording's middle has no key frame
// at or before its first time, which some demuxers (MP4's) then refuse to search for: its first
// key frame after that time is where its pictures start.
HRESULT rewind(AVFormatContext* context)
{
    int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    if (av_seek_frame(context, -1, start, AVSEEK_FLAG_BACKWARD) < 0 && av_seek_frame(context, -1, start, 0) < 0 &&
        av_seek_frame(context, -1, 0, AVSEEK_FLAG_BYTE) < 0)
        return MEDIA_E_NOT_SEEKABLE;
    return S_OK;
}

// Back to every stream's first packet: a stream of packets without a header (MPEG-TS, MPEG-PS)
// starts at its first byte, where a seek to its first time can land past the first packets of
// some streams.
HRESULT toFirstPackets(AVFormatContext* context)
{
    if ((context->iformat->flags & AVFMT_TS_DISCONT) && av_seek_frame(context, -1, 0, AVSEEK_FLAG_BYTE) >= 0)
        return S_OK;
    return rewind(context);
}

// Time 0 of the source: where its first video stream shows its first picture, so that the
// priming samples an audio encoder puts before the first picture (a frame or two of its sound)
// are cut. A file kept from a stream's middle shows nothing before its first key frame, whatever
// pictures its packets start with: where it can be read again (`seekable`), that key frame is
// the picture's start, as it is in both conversion modes. Sound that
// starts further ahead is the source's own: time 0 is where it starts and the picture joins it
// later, as a container with an edit list (MP4) states it of the same recording. A lossless
// codec primes nothing, so any of its sound ahead of the picture is the source's own. Where it can
// be read again (`seekable`), that start is the one its frames keep, not its first time alone,
// which a recorder stamping by arrival may put far before the first picture; `firstPictures`
// holds those the look at the streams found on its way (NaN: not looked for). Without video,
// where the container starts.
HRESULT originOf(AVFormatContext* context, bool seekable, const std::vector<double>& firstPictures, double& origin)
{
    double video = std::numeric_limits<double>::quiet_NaN();
    for (unsigned i = 0; i < context->nb_streams && std::isnan(video); ++i) {
        AVStream* stream = context->streams[i];
        if (!usable(stream) || stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            stream->start_time == AV_NOPTS_VALUE)
            continue;
        video = toMs(stream->start_time, stream->time_base);
        // A source that cannot go back to its first packets keeps its stated start.
        if (!seekable) continue;
        if (i < firstPictures.size() && !std::isnan(firstPictures[i])) {
            video = firstPictures[i];
            continue;
        }
        if (FAILED(toFirstPackets(context))) continue;
        video = firstPictureMs(context, int(i));
        if (HRESULT hr = toFirstPackets(context); FAILED(hr)) return hr;
    }
    if (std::isnan(video)) {
        origin = context->start_time != AV_NOPTS_VALUE ? toMs(context->start_time, AV_TIME_BASE_Q) : 0.0;
        return S_OK;
    }
    origin = video;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        if (!usable(stream) || par->codec_type != AVMEDIA_TYPE_AUDIO || stream->start_time == AV_NOPTS_VALUE) continue;
        const int frameSamples = par->frame_size > 0 ? par->frame_size : kUnknownFrameSamples;
        const AVCodecDescriptor* codec = avcodec_descriptor_get(par->codec_id);
        const bool primes = !codec || !(codec->props & AV_CODEC_PROP_LOSSLESS);
        const double primingMs = primes ? kPrimingFrames * 1000.0 * frameSamples / par->sample_rate : 0.0;
        double start = toMs(stream->start_time, stream->time_base);
        if (start < video - primingMs && seekable) {
            if (HRESULT hr = toFirstPackets(context); FAILED(hr)) return hr;
            start = persistentSoundStart(context, int(i));
            if (HRESULT hr = toFirstPackets(context); FAILED(hr)) return hr;
        }
        if (start < video - primingMs) origin = std::min(origin, start);
    }
    return S_OK;
}

// Whether the source is a bare video stream kept from a group's middle: its first packet is no
// key frame, or it is the key frame of an open group whose leading pictures, which follow it,
// refer to the group before (an MPEG I picture's B pictures, an HEVC CRA picture's RASL ones).
// Its pictures up to its first key frame, or those leading ones, never decode, and no sound leads
// them to be held over; the parser stamps them, where it stamps them at all, at a rate it guessed
// before the stream's first header, and stamps them anew once the demuxer has met that header: a
// clock of packets that never give a picture. Such a stream is read front to back, its pictures
// counted from the first that decodes: their count at the stream's rate is its clock. Its first
// packets are read by a demuxer of its own, so that `context` stays where it stands; a source
// that cannot be read again (a pipe) is read front to back anyway.
bool bareBetweenKeyFrames(const InputSpec& spec, const AVFormatContext* context)
{
    if (!bareVideoSource(context) || spec.makeIo || !context->pb || !(context->pb->seekable & AVIO_SEEKABLE_NORMAL))
        return false;
    InputSpec same = spec;
    same.format = context->iformat;
    DemuxerInput first;
    PacketPtr packet = makePacket();
    if (!packet || FAILED(first.open(same)) || first->nb_streams != 1) return false;
    BarePictures pictures(first->streams[0]->codecpar->codec_id);
    for (int read = 0; read < kMaxLeadingPackets && av_read_frame(first.get(), packet.get()) >= 0; ++read) {
        const bool decodes = pictures.decodes(packet.get());
        av_packet_unref(packet.get());
        if (!decodes) return true;
        if (pictures.pastLeading()) return false;
    }
    return false;
}

// Reads every packet to find where each stream really ends (NaN for one without packets), for
// containers that only estimate it and for a source whose data seems to stop short. Audio and
// video times are judged as their readers judge them: a damaged time stamp stretches nothing,
// and times that start again go on counting (how often, in `restarts`). Demuxers that index as
// they read keep the key frames found, which later seeks use. A stream whose packets carry no
// times at all (as some old MPEG writers left them out) lasts as long as its packets count:
// `counted` tells that one did. `countOnly`: every stream is counted so, whatever its times.
HRESULT scanEnds(DemuxerInput& input, const VideoSource::Progress& progress, int& lastPercent, double originMs,
                 const std::vector<double>& statedMs, const ClockJoins& joins, bool countOnly,
                 std::vector<double>& endMs, int& restarts, bool& counted)
{
    AVFormatContext* context = input.get();
    PacketPtr packet = makePacket();
    if (!packet) return E_OUTOFMEMORY;
    std::vector<int64_t> ends(context->nb_streams, AV_NOPTS_VALUE), untimed(context->nb_streams, 0);
    // A bare stream kept from its middle opens on pictures that never decode, and no sound leads
    // them: it lasts as long as the packets that give its pictures (`lead`: those that do not).
    std::optional<BarePictures> bare;
    if (bareVideoSource(context)) bare.emplace(context->streams[0]->codecpar->codec_id);
    std::vector<int64_t> lead(context->nb_streams, 0);
    std::vector<std::unique_ptr<PacketTimeline>> timelines(context->nb_streams);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        stream->discard = AVDISCARD_DEFAULT;
        if (!usable(stream)) continue;
        timelines[i] = std::make_unique<PacketTimeline>();
        timelines[i]->setStream(context, stream);
        timelines[i]->setJoins(joins);
        if (statedMs[i] > 0.0) timelines[i]->setEnd(fromMs(statedMs[i], stream->time_base, originMs));
    }
    auto note = [&](unsigned i, const AVPacket* p) {
        int64_t ts = countOnly ? AV_NOPTS_VALUE : p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        int64_t duration = p->duration > 0 ? p->duration : timelines[i] ? timelines[i]->step() : 0;
        if (ts == AV_NOPTS_VALUE) {
            (!bare || bare->decodes(p) ? untimed[i] : lead[i]) += duration;
            return;
        }
        int64_t& known = ends[i];
        if (known == AV_NOPTS_VALUE || ts + duration > known) known = ts + duration;
    };
    auto drain = [&](unsigned i) {
        for (AVPacket* p = timelines[i]->front(); p; p = timelines[i]->front()) {
            note(i, p);
            timelines[i]->pop();
        }
    };
    int64_t size = input.size();
    for (;;) {
        int err = av_read_frame(context, packet.get());
        if (err == AVERROR_EXIT) return E_ABORT;
        if (err < 0) break;
        input.repair(packet.get());
        const auto i = unsigned(packet->stream_index);
        if (i >= timelines.size()) {
            // A stream found on the way (an FLV's script tag) holds nothing read here.
            av_packet_unref(packet.get());
            continue;
        }
        if (timelines[i]) {
            if (HRESULT hr = timelines[i]->push(packet.get()); FAILED(hr)) return hr;
            drain(i);
        } else {
            note(i, packet.get());
        }
        av_packet_unref(packet.get());
        if (size > 0) {
            int percent = kOpenShare + int((100 - kOpenShare) * std::min<int64_t>(input.bytesRead(), size) / size);
            if (percent > lastPercent) {
                lastPercent = percent;
                if (!progress(percent)) return E_ABORT;
            }
        }
    }
    restarts = 0;
    counted = false;
    endMs.assign(timelines.size(), std::numeric_limits<double>::quiet_NaN());
    for (unsigned i = 0; i < timelines.size(); ++i) {
        if (timelines[i]) {
            timelines[i]->push(nullptr);
            drain(i);
            restarts += timelines[i]->restarts();
        }
        // A stream in which no key frame is flagged is counted whole.
        if (bare && !bare->keyMet()) untimed[i] += lead[i];
        if (ends[i] != AV_NOPTS_VALUE) {
            endMs[i] = toMs(ends[i], context->streams[i]->time_base) - originMs;
        } else if (untimed[i] > 0) {
            endMs[i] = toMs(untimed[i], context->streams[i]->time_base);
            counted = true;
        }
    }
    return S_OK;
}

// FFmpeg's look at the streams, and a video stream's format that the look could not tell
// followed on to its first key frame, the demuxer put back at the start.
HRESULT lookAtStreams(AVFormatContext* context, std::vector<double>& firstPictures)
{
    if (int err = avformat_find_stream_info(context, nullptr); err < 0) return hresultFromAv(err);
    HRESULT hr = followToFirstKeyFrames(context, firstPictures);
    if (hr == S_OK) hr = toFirstPackets(context);
    return FAILED(hr) ? hr : S_OK;
}

// Opens the source again, to read from its first packet: seeking to the first time stamp can
// land on a later packet with the same time. The streams must come out as they were, but for
// those after the last one read that were met only on the way to the end (an FLV's script tag).
HRESULT reopen(const InputSpec& spec, DemuxerInput& input, const DemuxerInput::InterruptCheck& check)
{
    std::vector<std::pair<AVMediaType, int>> streams;
    // A format found past FFmpeg's look is not looked for again.
    std::vector<CodecParametersPtr> formats;
    std::vector<std::pair<AVRational, AVRational>> rates;  // with the format: a bare stream's rate
    std::vector<int64_t> starts;                           // and its start, where its rate was guessed
    for (unsigned i = 0; i < streamsRead(input.get()); ++i) {
        const AVStream* stream = input->streams[i];
        streams.emplace_back(stream->codecpar->codec_type, stream->id);
        rates.emplace_back(stream->r_frame_rate, stream->avg_frame_rate);
        starts.push_back(stream->start_time);
        formats.emplace_back(avcodec_parameters_alloc());
        if (!formats.back() || avcodec_parameters_copy(formats.back().get(), stream->codecpar) < 0)
            return E_OUTOFMEMORY;
    }
    input.close();
    HRESULT hr = input.open(spec, check);
    if (FAILED(hr)) return hr;
    if (int err = avformat_find_stream_info(input.get(), nullptr); err < 0) return hresultFromAv(err);
    if (input->nb_streams < streams.size()) return MEDIA_E_INVALID_DATA;
    const bool bare = bareVideoSource(input.get());
    for (unsigned i = 0; i < streams.size(); ++i) {
        AVStream* stream = input->streams[i];
        if (streams[i] != std::make_pair(stream->codecpar->codec_type, stream->id)) return MEDIA_E_INVALID_DATA;
        const AVCodecParameters* found = formats[i].get();
        if (found->codec_id != stream->codecpar->codec_id) continue;
        const bool untold = formatUntold(stream) && found->width > 0;
        if (untold && avcodec_parameters_copy(stream->codecpar, found) < 0) return E_OUTOFMEMORY;
        // A bare stream's rate may be its headers' where FFmpeg's look guessed another.
        if (untold || bare || rateGuessed(input.get(), stream))
            std::tie(stream->r_frame_rate, stream->avg_frame_rate) = rates[i];
        // A raw MPEG-4 Part 2 stream starts with its first picture that decodes (KeyFrameFormat).
        if (rateGuessed(input.get(), stream)) stream->start_time = starts[i];
    }
    return S_OK;
}

// Where the container's index has the stream's last packet start, from the origin; 0 with no index.
double indexedEnd(AVStream* stream, double originMs)
{
    const int count = avformat_index_get_entries_count(stream);
    if (count <= 0) return 0.0;
    const AVIndexEntry* last = avformat_index_get_entry(stream, count - 1);
    return last ? toMs(last->timestamp, stream->time_base) - originMs : 0.0;
}

// Where a stream really ends: the last decoded frame's time stamp plus its length, found by
// decoding from a little before the stated end. Containers round or estimate their stated
// durations (or leave the last time stamps out); decoders fill them in.
// Counts in `restarts` how often the stream's times started again on the way. `tailFromMs`: the
// earliest sync point known near the end (NaN: none); decoding starts no earlier, as a seek before
// it would find no later one and could land at the file's start. `lastUnit`, where named: decoding
// stops with its frames, as the demuxer would read on through the rest of the file to find no
// more of the stream.
HRESULT decodeEnd(DemuxerInput& input, int streamIndex, double originMs, double statedEndMs, double tailFromMs,
                  const LastUnit& lastUnit, double& endMs, int& restarts)
{
    AVStream* stream = input->streams[streamIndex];
    StreamDecoder decoder(input, streamIndex, originMs);
    // Only the frames' times count here, never their pixels: the deblocking filter, a good part
    // of decoding a large picture, is left out.
    DecoderShortcuts timesOnly;
    timesOnly.skipLoopFilter = AVDISCARD_ALL;
    HRESULT hr = decoder.open(timesOnly);
    if (FAILED(hr)) return hr;
    decoder.setEndMs(statedEndMs);
    bool video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    double nominal = video ? 1000.0 / streamFrameRate(input.get(), stream) : 0.0;
    const double from = std::isnan(tailFromMs) ? statedEndMs - kTailMs : std::max(statedEndMs - kTailMs, tailFromMs);
    if (FAILED(hr = decoder.seekBefore(from, 0.0))) return hr;
    double last = -1.0, lastLength = 0.0;
    bool first = true;
    std::deque<std::pair<double, double>> sound;  // the sound's last frames: time and length
    int ofLastUnit = 0;                           // frames decoded of the last unit
    FramePtr frame;
    for (int frames = 0; frames < kMaxTailFrames; ++frames) {
        if (FAILED(hr = decoder.next(frame))) return hr;
        if (!frame) break;
        double length = video ? nominal : double(frame->nb_samples) * 1000.0 / std::max(frame->sample_rate, 1);
        double ms = decoder.frameMs(frame.get());
        if (std::isnan(ms)) {
            // A frame without a time stamp follows the one before it.
            if (last < 0.0) continue;
            ms = last + lastLength;
        }
        if (first && decoder.landedLate(ms, hr)) {
            if (FAILED(hr)) return hr;
            frames = 0;
            continue;
        }
        first = false;
        if (ms >= last) {
            last = ms;
            lastLength = length;
        }
        if (!video) {
            sound.emplace_back(ms, length);
            if (sound.size() > size_t(OutputClock::kMaxHeldFrames)) sound.pop_front();
        }
        if (lastUnit.frames > 0 && ms >= lastUnit.ms - kUnitTolerance && ++ofLastUnit >= lastUnit.frames) {
            frame.reset();  // the whole tail, however few frames it took
            break;
        }
    }
    restarts += decoder.timeRestarts();
    if (frame) return S_FALSE;  // too long a tail: keep the stated end
    // The data stops where the container's index still lists pictures: a cut or damaged file,
    // not a shorter video. Keeping the stated end lets reading it end in an error rather than
    // a shorter conversion that passes for complete.
    if (last >= 0.0 && last + lastLength < indexedEnd(stream, originMs) - kIndexTolerance) return S_FALSE;
    if (last >= 0.0) endMs = last + lastLength;
    if (last >= 0.0 && !sound.empty() && std::string_view(input->iformat->name) != "avi") {
        // Sound ends where most of its last frames, each with the samples after it, put the end,
        // not where the latest time alone says: of frames stamped off at random, one near the
        // end is stamped late. An AVI's sound may be timed by its bytes, which say nothing of it.
        std::vector<double> departures;
        double after = 0.0;
        for (auto at = sound.rbegin(); at != sound.rend() && after < OutputClock::kLookaheadMs; ++at) {
            departures.push_back(at->first + at->second + after - endMs);
            after += at->second;
        }
        endMs = OutputClock::persistentTime(endMs, std::move(departures));
    }
    return S_OK;
}

// An MPEG-1 or MPEG-2 video header that gives its rate as "variable" holds the largest rate the
// field can say; taken as a rate, it overstates the stream a hundredfold. Left unknown, the rate
// is measured from the file's bytes over its duration.
void forgetVariableRateMarker(AVFormatContext* context)
{
    constexpr int64_t kVariableRate = 0x3FFFF * 400;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVCodecParameters* par = context->streams[i]->codecpar;
        if ((par->codec_id != AV_CODEC_ID_MPEG1VIDEO && par->codec_id != AV_CODEC_ID_MPEG2VIDEO) ||
            par->bit_rate != kVariableRate)
            continue;
        par->bit_rate = 0;
        // The container's own sum took the marker in.
        if (context->bit_rate >= kVariableRate) context->bit_rate = 0;
    }
}

// A demuxer that gives a stream's end time as its duration measured the stream's bit rate over
// that time too, from 0: over a file saved from a stream's middle, a fraction of the rate.
void rateOverLength(AVFormatContext* context)
{
    auto mend = [](int64_t& rate, int64_t start, int64_t end) {
        if (rate > 0 && start != AV_NOPTS_VALUE && start > 0 && start < end) rate = av_rescale(rate, end, end - start);
    };
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        mend(stream->codecpar->bit_rate, stream->start_time, stream->duration);
    }
    mend(context->bit_rate, context->start_time, context->duration);
}

double lastUnitMs(const FileEnd& fileEnd, AVMediaType type)
{
    return type == AVMEDIA_TYPE_VIDEO   ? fileEnd.lastVideoMs
           : type == AVMEDIA_TYPE_AUDIO ? fileEnd.lastAudioMs
                                        : std::numeric_limits<double>::quiet_NaN();
}

// Where a container keeps its length only as loose metadata, its streams' tails are searched
// from the last units the file holds instead. They are decoded from the key frames found before
// those units where its index does not reach them (the earliest of them per stream in
// `tailFrom`): a live file has none, and most files index their pictures only.
void useLastUnits(AVFormatContext* context, const FileEnd& fileEnd, double originMs, std::vector<double>& ends,
                  std::vector<double>& tailFrom, std::vector<LastUnit>& lastUnits)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        const double last = lastUnitMs(fileEnd, type);
        if (std::isnan(last)) continue;
        // Sound that ends well before its stated end (the segment's, which the pictures fill) is
        // searched from its last unit: searched from the stated end, it would be decoded from
        // its start.
        const bool early =
            type == AVMEDIA_TYPE_AUDIO && fileEnd.lastAudioFrames > 0 && last - originMs < ends[i] - kTailMs;
        if (fileEnd.looseLength || early) ends[i] = last - originMs;
        if (early) lastUnits[i] = {last - originMs, fileEnd.lastAudioFrames};
        const bool video = type == AVMEDIA_TYPE_VIDEO;
        if (fileEnd.unindexed && std::none_of(fileEnd.lastKeyFrames.begin(), fileEnd.lastKeyFrames.end(),
                                              [&](const FileEnd::KeyFrame& key) { return key.video == video; })) {
            // A demuxer without an index would read the whole file to reach the tail.
            const int samples = stream->codecpar->frame_size > 0 ? stream->codecpar->frame_size : kUnknownFrameSamples;
            const double length = video ? 1000.0 / streamFrameRate(context, stream)
                                        : std::max(fileEnd.lastAudioFrames, 1) * samples * 1000.0 /
                                              std::max(stream->codecpar->sample_rate, 1);
            ends[i] = last - originMs + length;
            lastUnits[i] = {last - originMs, 0, true};
        }
        for (const FileEnd::KeyFrame& key : fileEnd.lastKeyFrames)
            if (key.video == (type == AVMEDIA_TYPE_VIDEO) && std::isnan(tailFrom[i])) tailFrom[i] = key.ms - originMs;
    }
}

// The last units' key frames, and the last unit, in each stream's index, before any seek: a
// demuxer that reads on from its index's last entry to learn whether a later sync point follows
// (Matroska's) would otherwise read a whole group of pictures on a seek to the start, and the
// tail once more on every seek into it. The entries put in, for the next opening.
std::vector<ProbeFindings::IndexEntry> indexLastUnits(AVFormatContext* context, const FileEnd& fileEnd)
{
    std::vector<ProbeFindings::IndexEntry> added;
    auto add = [&](AVStream* stream, uint64_t position, double ms, int flags) {
        const int64_t timestamp = fromMs(ms, stream->time_base, 0.0);
        if (av_add_index_entry(stream, int64_t(position), timestamp, 0, 0, flags) >= 0)
            added.push_back({stream->index, int64_t(position), timestamp, flags});
    };
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        const double last = lastUnitMs(fileEnd, type);
        if (std::isnan(last)) continue;
        double lastKey = std::numeric_limits<double>::quiet_NaN();
        for (const FileEnd::KeyFrame& key : fileEnd.lastKeyFrames)
            if (key.video == (type == AVMEDIA_TYPE_VIDEO)) {
                add(stream, key.position, key.ms, AVINDEX_KEYFRAME);
                lastKey = key.ms;
            }
        // The last unit, as an entry that is no sync point: none follows it. Where no key frame
        // was found near the end, it is all that keeps a seek to the first one from reading on
        // through the file for a second.
        const uint64_t lastAt = type == AVMEDIA_TYPE_VIDEO ? fileEnd.lastVideoPosition : fileEnd.lastAudioPosition;
        if (lastAt > 0 && !(last <= lastKey)) add(stream, lastAt, last, 0);
    }
    return added;
}

// Where recordings joined end to end meet, in a container that marks its clock's jumps; with
// joins, where each stream ends with them taken out (NaN: not seen).
HRESULT lookForJoins(DemuxerInput& input, double originMs, JoinedSource& out)
{
    AVFormatContext* context = input.get();
    std::vector<bool> followed(context->nb_streams, false);
    std::vector<double> frameMs(context->nb_streams, 0.0);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        followed[i] = usable(stream);
        stream->discard = followed[i] ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        if (followed[i] && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            frameMs[i] = 1000.0 / streamFrameRate(context, stream);
    }
    HRESULT hr = findClockJoins(input, followed, frameMs, originMs, out);
    // The readers judge the jumps the look did not meet over the same streams.
    if (out.joins.known) out.joins.streams = followed;
    for (unsigned i = 0; i < context->nb_streams; ++i) context->streams[i]->discard = AVDISCARD_DEFAULT;
    return hr;
}

// The source as an earlier full look at the same unchanged file found it, its streams as they
// are now. False when there was none.
bool recallFindings(const InputSpec& spec, AVFormatContext* context, ProbeFindings& kept)
{
    if (spec.makeIo || !ProbeFindings::recall(spec.url, kept)) return false;
    for (const std::vector<SourceTrack>* tracks : {&kept.source.videoTracks, &kept.source.audioTracks})
        for (const SourceTrack& track : *tracks)
            if (track.streamIndex < 0 || unsigned(track.streamIndex) >= context->nb_streams ||
                !usable(context->streams[track.streamIndex]))
                return false;
    for (const ProbeFindings::IndexEntry& entry : kept.indexEntries)
        if (entry.stream < 0 || unsigned(entry.stream) >= context->nb_streams) return false;
    return true;
}

// The last step of every opening: an end told by an earlier reader, and the progress at its end.
HRESULT finishProbe(DemuxerInput& input, const VideoSource::Progress& progress, const KnownEnd& known,
                    SourceDescription& out, std::shared_ptr<MatroskaSeekIndex> seekIndex,
                    std::shared_ptr<const MatroskaPreRoll> preRoll)
{
    if (known.videoTrack >= 0 && known.ms > 0.0 && size_t(known.videoTrack) < out.videoTracks.size())
        out.videoTracks[size_t(known.videoTrack)].endMs = known.ms;
    input.setInterruptCheck({});
    // A pre-roll cut is sought too, from its first key frame after the pre-roll on.
    if (out.seekable || preRoll) MatroskaSeekIndex::useFor(input, std::move(seekIndex), out.endOnClockMs());
    MatroskaPreRoll::useFor(input, std::move(preRoll));
    if (!progress(100)) {
        input.close();
        return E_ABORT;
    }
    return S_OK;
}

}  // namespace

HRESULT probeSource(const InputSpec& spec, DemuxerInput& input, const VideoSource::Progress& progress,
                    SourceDescription& out, const KnownEnd& known)
{
    out = {};
    if (!progress(0)) return E_ABORT;
    // A cut file is refused before anything of it is decoded: converted, it would only fail at
    // its end, or pass for complete when it lost less than the stated length's slack.
    // A file looked at whole before and unchanged since was judged then; its end is not
    // searched again by every reader of a conversion.
    ProbeFindings earlier;
    const bool lookedAt = !spec.makeIo && ProbeFindings::recall(spec.url, earlier);
    const FileEnd fileEnd = spec.makeIo || lookedAt ? FileEnd{} : readFileEnd(spec.url);
    if (fileEnd.kind == FileEnd::Kind::Cut && !fileEnd.endsOnLastWholeUnit) return MEDIA_E_CUT_SHORT;
    int lastPercent = 0;
    bool cancelled = false;
    auto check = [&] {
        if (cancelled) return true;
        // Asked on every check, also when the percent stays put: the caller may cancel anytime.
        int64_t size = input.size();
        if (size > 0)
            lastPercent = std::max(lastPercent, int(kOpenShare * std::min<int64_t>(input.bytesRead(), size) / size));
        cancelled = !progress(lastPercent);
        return cancelled;
    };
    HRESULT hr = input.open(spec, check);
    std::vector<double> firstPictures;  // by stream, where the look found them
    if (SUCCEEDED(hr)) hr = lookAtStreams(input.get(), firstPictures);
    if (cancelled) hr = E_ABORT;
    if (FAILED(hr)) {
        input.close();
        return hr;
    }

    AVFormatContext* context = input.get();
    if (context->nb_streams == 0) {
        input.close();
        return MEDIA_E_NO_STREAMS;
    }
    const bool endKnown = known.videoTrack >= 0 && known.ms > 0.0;
    // Where each stream of a Matroska file without an index starts, which its demuxer cannot know
    // before its first seek, goes into the index before any entry at its end.
    const std::shared_ptr<MatroskaSeekIndex> seekIndex = MatroskaSeekIndex::open(input);
    const std::shared_ptr<const MatroskaPreRoll> preRoll = MatroskaPreRoll::find(input);
    ClockJoins joins;
    if (ProbeFindings kept; recallFindings(spec, context, kept)) {
        out = kept.source;
        joins = std::move(kept.joins);
        if (seekIndex) seekIndex->indexStarts(context);
        for (const ProbeFindings::IndexEntry& entry : kept.indexEntries)
            av_add_index_entry(context->streams[entry.stream], entry.position, entry.timestamp, 0, 0, entry.flags);
        // A source read front to back is where its first packet is, just opened.
        hr = out.seekable ? rewind(context) : S_OK;
        if (FAILED(hr)) {
            input.close();
            return hr;
        }
        forgetVariableRateMarker(context);
        if (out.durationIsEndTime) rateOverLength(context);
        useStreamRates(context, out.streamRates);
        input.setClockJoins(std::move(joins));
        return finishProbe(input, progress, known, out, seekIndex, preRoll);
    }
    out.fileType = fileTypeOf(context);
    const bool countPictures = bareBetweenKeyFrames(spec, context);
    if (countPictures) out.fileType = VideoFileType::SingleThreadOnly;
    out.seekable = out.fileType != VideoFileType::SingleThreadOnly;
    if (preRoll) {
        // No seek lands on a pre-roll: it is read from the opening on, front to back.
        out.fileType = VideoFileType::SingleThreadOnly;
        out.seekable = false;
        MatroskaPreRoll::useFor(input, preRoll);
    }
    if (seekIndex) seekIndex->indexStarts(context);
    std::vector<ProbeFindings::IndexEntry> indexed;
    if (fileEnd.looseLength || !fileEnd.lastKeyFrames.empty()) indexed = indexLastUnits(context, fileEnd);
    hr = originOf(context, out.seekable && !known.frontToBack, firstPictures, out.originMs);
    if (FAILED(hr)) {
        input.close();
        return hr;
    }
    if (preRoll)
        for (const double from : preRoll->seekableFromMs(context)) out.seekableFromMs.push_back(from - out.originMs);

    std::vector<double> ends(context->nb_streams, 0.0), stated(context->nb_streams, 0.0), found;
    std::vector<double> tailFrom(context->nb_streams, std::numeric_limits<double>::quiet_NaN());
    std::vector<LastUnit> lastUnits(context->nb_streams);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        ends[i] = statedEnd(context, context->streams[i], out.originMs, fileEnd.durationIsEndTime);
        if (usable(context->streams[i]) && !fileEnd.looseLength)
            stated[i] = statedLength(context, context->streams[i], out.originMs, fileEnd.durationIsEndTime);
    }
    if (fileEnd.looseLength || !fileEnd.lastKeyFrames.empty())
        useLastUnits(context, fileEnd, out.originMs, ends, tailFrom, lastUnits);
    bool seekableIo = context->pb && (context->pb->seekable & AVIO_SEEKABLE_NORMAL);
    int restarts = 0;
    bool counted = false;
    bool joined = false;
    // A pre-roll cut is read front to back for its first pictures only: its times name their places
    // from its first cluster on, so its ends are found near them, as a seekable file's are.
    const bool endsBySeeking = out.seekable || preRoll;
    const bool read = endsBySeeking ? !(spec.statedEnds || endKnown) : seekableIo;  // ends are found by reading
    if (endsBySeeking && (spec.statedEnds || endKnown)) {
        // A source read front to back is where its first packet is, just opened.
        if (!known.frontToBack && !preRoll) hr = rewind(context);
    } else if (endsBySeeking) {
        JoinedSource look;
        if (context->iformat->flags & AVFMT_TS_DISCONT) {
            hr = lookForJoins(input, out.originMs, look);
            // A source that cannot be looked at so is judged stream by stream while reading.
            if (hr != E_ABORT && hr != E_OUTOFMEMORY) hr = S_OK;
        }
        joins = look.joins;
        joined = !joins.positions.empty();
        if (joined) {
            // Recordings joined end to end: each stream lasts as long as its recordings, and
            // as their times name no single place, the source is read front to back.
            for (unsigned i = 0; i < context->nb_streams; ++i)
                if (!std::isnan(look.endMs[i])) ends[i] = look.endMs[i];
        }
        // Where the look met a jump it could not place, a time may name no single place either.
        if (joined || !look.oneClock) {
            out.seekable = false;
            out.lengthEstimated = true;
        }
        input.setClockJoins(joins);
        for (unsigned i = 0; i < context->nb_streams && SUCCEEDED(hr) && !joined; ++i) {
            if (!usable(context->streams[i]) || ends[i] <= 0.0 || lastUnits[i].ends) continue;
            hr = decodeEnd(input, int(i), out.originMs, ends[i], tailFrom[i], lastUnits[i], ends[i], restarts);
            int percent = kOpenShare + int((100 - kOpenShare) * (i + 1) / context->nb_streams);
            if (SUCCEEDED(hr) && percent > lastPercent && !progress(lastPercent = percent)) hr = E_ABORT;
        }
        // Data that stops short of the stated length was cut, unless its times start again
        // where the tails did not show it (recordings joined into one file): all of it tells.
        // Where the container says nothing of where a stream ends (a file without times, a
        // Matroska file written live), reading it all finds that too.
        if (SUCCEEDED(hr) && !joined &&
            (restarts > 0 || unstated(context, ends) || stopsShort(context, ends, stated, true)) &&
            SUCCEEDED(hr = reopen(spec, input, check))) {
            context = input.get();
            hr = scanEnds(input, progress, lastPercent, out.originMs, ends, joins, false, found, restarts, counted);
        }
    } else if (seekableIo) {
        // No time stamps to seek by: read it all once, front to back, as it will be converted.
        hr = scanEnds(input, progress, lastPercent, out.originMs, ends, joins, countPictures, found, restarts, counted);
    }
    if (SUCCEEDED(hr) && !found.empty()) {
        // What reading the whole file measured beats any estimate.
        for (unsigned i = 0; i < std::min(ends.size(), found.size()); ++i)
            if (!std::isnan(found[i])) ends[i] = found[i];
        // Times that start again, or none at all, name no single place: such a source is read
        // front to back.
        if (restarts > 0 || counted) {
            out.fileType = VideoFileType::SingleThreadOnly;
            out.seekable = false;
        }
        // A cut file keeps its stated length, so reading it ends in an error rather than in a
        // shorter conversion that passes for complete.
        if (stopsShort(context, found, stated, false))
            for (unsigned i = 0; i < ends.size(); ++i) ends[i] = std::max(ends[i], stated[i]);
    }
    if (SUCCEEDED(hr) && read) {
        // A pre-roll cut is opened again to be read from its start: the key frames its demuxer
        // found near its end stay indexed, not to be looked for again by the first seek there.
        std::vector<ProbeFindings::IndexEntry> learned;
        for (unsigned i = 0; preRoll && i < context->nb_streams; ++i)
            for (int e = 0; e < avformat_index_get_entries_count(context->streams[i]); ++e) {
                const AVIndexEntry* entry = avformat_index_get_entry(context->streams[i], e);
                learned.push_back({int(i), entry->pos, entry->timestamp, entry->flags});
            }
        // Seeking to the first time stamp could land on a later packet with the same time.
        hr = restarts > 0 || counted || joined || preRoll ? reopen(spec, input, check) : rewind(input.get());
        context = input.get();
        input.setClockJoins(joins);
        for (const ProbeFindings::IndexEntry& entry : learned)
            if (SUCCEEDED(hr) && unsigned(entry.stream) < context->nb_streams)
                av_add_index_entry(context->streams[entry.stream], entry.position, entry.timestamp, 0, 0, entry.flags);
    }
    if (known.frontToBack) {
        out.fileType = VideoFileType::SingleThreadOnly;
        out.seekable = false;
    }
    if (cancelled) hr = E_ABORT;
    if (FAILED(hr)) {
        input.close();
        return hr;
    }
    forgetVariableRateMarker(context);
    out.durationIsEndTime = fileEnd.durationIsEndTime;
    if (out.durationIsEndTime) rateOverLength(context);
    // Where the streams were found to end: what the file's bytes stand for where its container
    // states no rates.
    std::vector<double> streamEnds(context->nb_streams, 0.0);
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (usable(context->streams[i])) streamEnds[i] = ends[i];
    out.streamRates = measureStreamRates(spec, context, streamEnds, check);
    useStreamRates(context, out.streamRates);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        if (!usable(stream)) continue;
        SourceTrack track;
        track.streamIndex = int(i);
        track.endMs = std::max(ends[i], 0.0);
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            track.frameRate = streamFrameRate(context, stream);
            out.videoTracks.push_back(track);
        } else {
            out.audioTracks.push_back(track);
        }
    }
    // A full look is handed to the next opening of the same file.
    if (read && !endKnown && !spec.statedEnds && !spec.makeIo) ProbeFindings::keep(spec.url, {out, joins, indexed});
    return finishProbe(input, progress, known, out, seekIndex, preRoll);
}

HRESULT matchStreams(AVFormatContext* probed, AVFormatContext* other)
{
    const unsigned read = streamsRead(probed);
    auto agree = [&] {
        if (other->nb_streams < read) return false;
        for (unsigned i = 0; i < std::min(probed->nb_streams, other->nb_streams); ++i)
            if (other->streams[i]->codecpar->codec_type != probed->streams[i]->codecpar->codec_type ||
                other->streams[i]->id != probed->streams[i]->id)
                return false;
        return true;
    };
    // Demuxers without a header find their streams while reading: let this one read as far.
    if ((other->ctx_flags & AVFMTCTX_NOHEADER) || !agree()) {
        int err = avformat_find_stream_info(other, nullptr);
        if (err < 0) return hresultFromAv(err);
        if (!agree()) return MEDIA_E_INVALID_DATA;
    }
    for (unsigned i = 0; i < std::min(probed->nb_streams, other->nb_streams); ++i) {
        AVStream* theirs = other->streams[i];
        const AVStream* ours = probed->streams[i];
        if (theirs->codecpar->codec_id == ours->codecpar->codec_id) {
            int err = avcodec_parameters_copy(theirs->codecpar, ours->codecpar);
            if (err < 0) return hresultFromAv(err);
        }
    }
    return S_OK;
}

}  // namespace qorvel::media
