// previewbench: times the preview player engine on one file beside a plain FFmpeg decode of the
// same work, in one run. Prints the figures and the ratios; it judges nothing.
//
//   previewbench FILE [SEEKS]
//
// Opening: the player is given the length the source step's analysis found, as in the program.
// Paused seeks: each lands on a random time; the reference opens its own demuxer and decoder
// (FFmpeg's default threading), seeks to the key frame before the time and decodes up to the
// frame at it. Playback: the engine plays 10 s at 256x192 without sound; CPU time is taken
// from the process.

#include "platform/media/preview/PreviewPlayer.h"
#include "platform/media/read/FileReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using qorvel::media::PreviewPlayer;

namespace {

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// FFmpeg alone: from the key frame before `ms` to the frame at `ms`.
struct Reference {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    bool open(const char* path)
    {
        if (avformat_open_input(&format, path, nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0) return false;
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        codec->thread_count = 0;
        return avcodec_open2(codec, decoder, nullptr) >= 0;
    }
    double seek(double ms)
    {
        AVStream* s = format->streams[stream];
        int64_t target = av_rescale_q(int64_t(ms * 1000), AVRational{1, 1000000}, s->time_base);
        if (s->start_time != AV_NOPTS_VALUE) target += s->start_time;
        auto start = Clock::now();
        av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        for (;;) {
            int r = avcodec_receive_frame(codec, frame);
            if (r == 0) {
                bool there = frame->best_effort_timestamp >= target;
                av_frame_unref(frame);
                if (there) break;
                continue;
            }
            if (r != AVERROR(EAGAIN)) break;
            if (av_read_frame(format, packet) < 0) {
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
        return msSince(start);
    }
    ~Reference()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: previewbench FILE [SEEKS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int seeks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    constexpr auto limit = std::chrono::milliseconds(10000);

    // The source step has analysed the source before the preview opens it: its length is known.
    qorvel::media::FileReader analysis;
    if (FAILED(analysis.open(path, [](int) { return true; }))) {
        std::fprintf(stderr, "cannot analyse %s\n", path.c_str());
        return 1;
    }
    const double known = analysis.videoDuration();

    PreviewPlayer player;
    auto start = Clock::now();
    if (!player.Wait(player.Open(path, 0, -1, 256, 192, known), limit) || player.GetState() != PreviewPlayer::Paused) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    double openMs = msSince(start);
    double duration = player.Duration();

    Reference reference;
    if (!reference.open(path.c_str())) {
        std::fprintf(stderr, "FFmpeg cannot open %s\n", path.c_str());
        return 1;
    }

    std::mt19937 random(12345);
    std::uniform_real_distribution<double> at(0.0, std::max(0.0, duration - 1000.0));
    std::vector<double> ours, theirs;
    for (int i = 0; i < seeks; ++i) {
        double t = at(random);
        auto s = Clock::now();
        player.Wait(player.Seek(t), limit);
        ours.push_back(msSince(s));
        theirs.push_back(reference.seek(t));
    }

    player.Wait(player.Seek(0), limit);
    std::mutex m;
    std::condition_variable cv;
    bool stopped = false;
    player.SetPlayStopSink([&] {
        std::lock_guard lock(m);
        stopped = true;
        cv.notify_all();
    });
    const double playMs = std::min(10000.0, duration);
    double cpu0 = cpuSeconds();
    auto playStart = Clock::now();
    player.Wait(player.Play(), limit);
    {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::duration<double, std::milli>(playMs), [&] { return stopped; });
    }
    double played = player.Position();
    double wall = msSince(playStart);
    player.Wait(player.Pause(), limit);
    double cores = (cpuSeconds() - cpu0) * 1000.0 / wall;
    auto stats = player.GetStats();

    double mOurs = median(ours), mTheirs = median(theirs);
    std::printf("file:            %s (%.1f s, %dx%d)\n", path.c_str(), duration / 1000.0, player.VideoWidth(),
                player.VideoHeight());
    std::printf("open to picture: %.1f ms (target under 300 ms)\n", openMs);
    std::printf(
        "paused seek:     median %.1f ms, FFmpeg from the key frame %.1f ms, ratio %.2f (target 1.20 or less)\n", mOurs,
        mTheirs, mTheirs > 0 ? mOurs / mTheirs : 0.0);
    std::printf("playback:        %.1f s of picture in %.1f s, %d shown, %d dropped, %.2f cores (target under 2)\n",
                played / 1000.0, wall / 1000.0, stats.shown, stats.dropped, cores);
    return 0;
}
