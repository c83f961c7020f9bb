/*
 * Decodes a file with libavformat and libavcodec to learn each video picture's type by time stamp.
 * It picks the first picture of a given type at or after a time, then remuxes the file with that
 * picture's packet flagged as a key frame. The small structs free their libav objects on every
 * exit path, including thrown errors. The copy is written under a process-specific name and
 * renamed into the cached place.
 */
#include "tests/support/SyncSamples.h"

#include "tests/support/MediaFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <unistd.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Opens and probes the file, throwing when either step fails.
struct Input {
    AVFormatContext* context = nullptr;
    explicit Input(const fs::path& file)
    {
        if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(context, nullptr) < 0)
            throw std::runtime_error("cannot read " + file.string());
    }
    ~Input() { avformat_close_input(&context); }
};

struct Codec {
    AVCodecContext* context = nullptr;
    ~Codec() { avcodec_free_context(&context); }
};

// The packet is allocated with the struct, and reading reuses it, unreferenced after each use.
struct Packet {
    AVPacket* packet = av_packet_alloc();
    ~Packet() { av_packet_free(&packet); }
};

// The picture type of every picture of the video stream, by its time stamp.
std::map<int64_t, char> pictureTypes(const fs::path& file)
{
    Input in(file);
    const int video = av_find_best_stream(in.context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) throw std::runtime_error("no video in " + file.string());
    Codec codec;
    const AVCodec* decoder = avcodec_find_decoder(in.context->streams[video]->codecpar->codec_id);
    codec.context = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec.context, in.context->streams[video]->codecpar);
    if (avcodec_open2(codec.context, decoder, nullptr) < 0) throw std::runtime_error("no decoder");
    std::map<int64_t, char> types;
    AVFrame* frame = av_frame_alloc();
    // Takes every decoded picture that is ready, keyed by its best-effort time stamp. A repeated
    // stamp keeps the last type.
    auto drain = [&] {
        while (avcodec_receive_frame(codec.context, frame) >= 0)
            types[frame->best_effort_timestamp] = av_get_picture_type_char(frame->pict_type);
    };
    Packet packet;
    while (av_read_frame(in.context, packet.packet) >= 0) {
        // Packets of other streams are skipped, and a packet the decoder refuses is dropped
        // without stopping the read.
        if (packet.packet->stream_index == video && avcodec_send_packet(codec.context, packet.packet) >= 0) drain();
        av_packet_unref(packet.packet);
    }
    // A null packet flushes the decoder, so pictures it still holds for reordering are also
    // recorded.
    avcodec_send_packet(codec.context, nullptr);
    drain();
    av_frame_free(&frame);
    return types;
}

void remuxMarking(const fs::path& source, const fs::path& target, int64_t marked)
{
    Input in(source);
    const int video = av_find_best_stream(in.context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, target.c_str()) < 0)
        throw std::runtime_error("no muxer for " + target.string());
    // The deleter closes the output file and frees the context, even when a later step throws.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(out, [](AVFormatContext* c) {
        avio_closep(&c->pb);
        avformat_free_context(c);
    });
    for (unsigned i = 0; i < in.context->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(out, nullptr);
        avcodec_parameters_copy(stream->codecpar, in.context->streams[i]->codecpar);
        // A zero tag lets the target muxer choose its own codec tag rather than carry the source
        // container's.
        stream->codecpar->codec_tag = 0;
        // The muxer may replace this time base in avformat_write_header, so packets are rescaled
        // per stream below.
        stream->time_base = in.context->streams[i]->time_base;
    }
    if (avio_open(&out->pb, target.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out, nullptr) < 0)
        throw std::runtime_error("cannot write " + target.string());
    Packet packet;
    while (av_read_frame(in.context, packet.packet) >= 0) {
        AVPacket* p = packet.packet;
        // Only the video packet whose pts equals `marked` gains the key flag. Every other packet
        // is copied as it was.
        if (p->stream_index == video && p->pts == marked) p->flags |= AV_PKT_FLAG_KEY;
        av_packet_rescale_ts(p, in.context->streams[p->stream_index]->time_base,
                             out->streams[p->stream_index]->time_base);
        if (av_interleaved_write_frame(out, p) < 0) throw std::runtime_error("cannot write " + target.string());
    }
    if (av_write_trailer(out) < 0) throw std::runtime_error("cannot complete " + target.string());
}

}  // namespace

fs::path withFalseSyncSample(const fs::path& source, char pictureType, double atSeconds, double* markedAt)
{
    const std::map<int64_t, char> types = pictureTypes(source);
    // The time base is read in its own scope, so this Input is closed before remuxMarking opens
    // the source again.
    AVRational timeBase{};
    {
        Input in(source);
        timeBase =
            in.context->streams[av_find_best_stream(in.context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)]->time_base;
    }
    int64_t marked = AV_NOPTS_VALUE;
    // The map is ordered by pts, so the first match is the earliest. With time base 1/12800, pts
    // 25600 is 2.0 s.
    for (const auto& [pts, type] : types)
        if (type == pictureType && double(pts) * av_q2d(timeBase) >= atSeconds) {
            marked = pts;
            break;
        }
    if (marked == AV_NOPTS_VALUE) throw std::runtime_error(std::string("no ") + pictureType + " picture to mark");
    if (markedAt) *markedAt = double(marked) * av_q2d(timeBase);

    // The name carries the picture type and pts, so different marks of one source get different
    // files, e.g. clip_syncP25600.mp4.
    const fs::path target = testMediaDir() / (source.stem().string() + "_sync" + pictureType + std::to_string(marked) +
                                              source.extension().string());
    if (fs::exists(target)) return target;
    // Other test processes may make the same copy: each writes its own, then renames.
    fs::path partial = target;
    // The partial name ends in the source's extension, because the output format is guessed from
    // the file name.
    partial += ".part" + std::to_string(::getpid()) + source.extension().string();
    remuxMarking(source, partial, marked);
    fs::rename(partial, target);
    return target;
}

}  // namespace testsupport
