/*
 * Builds recordings with ffmpeg, written through a pipe so the containers state no rates, and
 * measures the bit rate a stream's packets actually hold. Each recording comes from one argument
 * list, passed to makeOnceThroughPipe: the inputs come first, then the output options appended by
 * makeLive. The cut-short Matroska is not encoded but made from the bytes of the live Matroska,
 * which is why that file is made first. packetsOwnRate works independently of the rest: it opens a
 * file with libavformat and reads every packet of the chosen stream.
 */
#include "tests/support/UnknownRates.h"

#include "tests/support/MediaFixtures.h"
#include "tests/support/TempDir.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>

#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// `frameRate` as ffmpeg takes it: "30", "8/60".
std::vector<std::string> picturesAndTone(const std::string& size, const std::string& frameRate, int seconds)
{
    // Both sources get the same length, so the picture and the tone end together; for example, 8
    // gives ":d=8".
    const std::string length = ":d=" + std::to_string(seconds);
    // Input 0 is the picture and input 1 the tone, in the order later options and maps count them.
    return {"-f", "lavfi", "-i", "testsrc2=s=" + size + ":r=" + frameRate + length,
            "-f", "lavfi", "-i", "sine=r=48000" + length};
}

// Output options must follow the inputs, because ffmpeg applies options to the file named after
// them. The list is taken by value, so the caller's list stays as it was.
void makeLive(const fs::path& target, std::vector<std::string> input, const std::vector<std::string>& output)
{
    input.insert(input.end(), output.begin(), output.end());
    makeOnceThroughPipe(target, input);
}

}  // namespace

std::vector<LiveRecording> liveRecordings()
{
    const fs::path webm = testMediaDir() / "live_vp8_opus_8s.webm";
    makeLive(
        webm, picturesAndTone("640x360", "30", 8),
        {"-c:v", "libvpx", "-b:v", "1M", "-deadline", "realtime", "-cpu-used", "8", "-c:a", "libopus", "-f", "webm"});
    const fs::path mkv = testMediaDir() / "live_h264_aac_8s.mkv";
    makeLive(mkv, picturesAndTone("640x360", "30", 8),
             {"-c:v", "libx264", "-preset", "ultrafast", "-g", "60", "-c:a", "aac", "-f", "matroska"});
    const fs::path crashed = testMediaDir() / "live_h264_aac_8s_cut.mkv";
    // Only made when absent, and always from the Matroska just ensured above.
    if (!fs::exists(crashed)) {
        std::string bytes = readFile(mkv);
        // Keeps 7/10 of the bytes; for example, 1,000,000 bytes leaves 700,000.
        bytes.resize(bytes.size() * 7 / 10);
        // Tests run in parallel processes: the file appears whole or not at all.
        fs::path partial = crashed;
        // The process id keeps the partial files of processes running at the same time apart, and
        // the rename within one folder makes the finished name appear in one step.
        partial += ".part" + std::to_string(::getpid());
        writeFile(partial, bytes);
        fs::rename(partial, crashed);
    }
    return {{"WebM written live", webm}, {"Matroska written live", mkv}, {"Matroska cut short", crashed}};
}

std::vector<LiveRecording> quietOpenings()
{
    // The still picture is one frame held; the motion, noise over a moving pattern, so that
    // it holds many times the still's bytes.
    const std::vector<std::string> motion = {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=30:d=4,noise=alls=6:allf=t"};
    const std::vector<std::string> groups = {"-g", "60"};

    // One frame is held: loop repeats it 119 more times for 120 frames, and setpts restamps them
    // 1/30 s apart, making 4 s at 30 fps.
    std::vector<std::string> still = {"-f", "lavfi", "-i",
                                      "testsrc2=s=640x360:r=30:d=0.04,loop=loop=119:size=1:start=0,setpts=N/30/TB"};
    still.insert(still.end(), motion.begin(), motion.end());
    // The tone is input 2, after the still (0) and the motion (1); concat plays the still's 4 s,
    // then the motion's 4 s.
    std::vector<std::string> h264 = {
        "-f",  "lavfi", "-i", "sine=r=48000:d=8", "-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0[v]", "-map",
        "[v]", "-map",  "2:a"};
    h264.insert(h264.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-c:a", "aac", "-f", "matroska"});
    // At 30 fps, -g 60 gives a key frame every 2 s.
    h264.insert(h264.end(), groups.begin(), groups.end());
    const fs::path mkv = testMediaDir() / "live_still_then_motion_h264_aac_8s.mkv";
    makeLive(mkv, still, h264);

    std::vector<std::string> black = {"-f", "lavfi", "-i", "color=black:s=640x360:r=30:d=4"};
    black.insert(black.end(), motion.begin(), motion.end());
    // Inputs: black is 0, motion 1, silence 2 and tone 3. So the concat below pairs black with
    // silence for the first 4 s, and motion with the tone for the last 4 s.
    black.insert(black.end(),
                 {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono:d=4", "-f", "lavfi", "-i", "sine=r=48000:d=4"});
    std::vector<std::string> vp9 = {
        "-filter_complex", "[0:v][2:a][1:v][3:a]concat=n=2:v=1:a=1[v][a]", "-map", "[v]", "-map", "[a]"};
    vp9.insert(vp9.end(), {"-c:v", "libvpx-vp9", "-b:v", "1M", "-deadline", "realtime", "-cpu-used", "8"});
    vp9.insert(vp9.end(), {"-c:a", "libopus", "-f", "webm"});
    vp9.insert(vp9.end(), groups.begin(), groups.end());
    const fs::path webm = testMediaDir() / "live_black_then_motion_vp9_opus_8s.webm";
    makeLive(webm, black, vp9);
    return {{"Matroska opening on a still picture", mkv}, {"WebM opening on black and silence", webm}};
}

fs::path copiedIntoMp4(const fs::path& file)
{
    fs::path target = file;
    // For example, "clip.mkv" becomes "clip.copy.mp4"; "-c copy" moves the streams without
    // encoding them again.
    target.replace_extension(".copy.mp4");
    makeOnce(target, {"-i", file.string(), "-c", "copy"});
    return target;
}

fs::path liveSlideshow(const std::string& size, int seconds)
{
    const fs::path target =
        testMediaDir() / ("live_slideshow_stereo_" + size + "_" + std::to_string(seconds) + "s.mkv");
    // A rate of "8/seconds" spreads 8 pictures over the length; 8 s gives one a second. The file
    // name carries the size and the length, so different calls make different files.
    makeLive(target, picturesAndTone(size, "8/" + std::to_string(seconds), seconds),
             {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-ac", "2", "-f", "matroska"});
    return target;
}

double packetsOwnRate(const fs::path& file, bool video)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) < 0) return -1.0;
    // From here on, the input is closed on every return.
    const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> context(
        raw, [](AVFormatContext* c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(raw, nullptr) < 0) return -1.0;
    const int stream = av_find_best_stream(raw, video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return -1.0;
    const std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                                [](AVPacket* p) { av_packet_free(&p); });
    if (!packet) return -1.0;
    // AV_NOPTS_VALUE marks that no timed packet has been seen yet.
    int64_t bytes = 0, first = AV_NOPTS_VALUE, end = AV_NOPTS_VALUE;
    while (av_read_frame(raw, packet.get()) >= 0) {
        // Packets without a time are skipped, and their bytes go uncounted.
        if (packet->stream_index == stream && packet->pts != AV_NOPTS_VALUE) {
            bytes += packet->size;
            // Pictures may come out of order: the earliest starts the time, the latest ends it.
            if (first == AV_NOPTS_VALUE || packet->pts < first) first = packet->pts;
            if (end == AV_NOPTS_VALUE || packet->pts + packet->duration > end) end = packet->pts + packet->duration;
        }
        av_packet_unref(packet.get());
    }
    // No timed packet, or no time between first and end, gives -1 instead of a division by zero.
    if (first == AV_NOPTS_VALUE || end <= first) return -1.0;
    // Bits over seconds: 1,000,000 bytes over 8000 units of a 1/1000 time base is 8,000,000 bits
    // over 8 s, or 1,000,000 bit/s.
    return double(bytes) * 8.0 / (double(end - first) * av_q2d(raw->streams[stream]->time_base));
}

}  // namespace testsupport
