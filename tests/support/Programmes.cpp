/*
 * Builds test recordings with ffmpeg from generated lavfi sources, through makeOnce or
 * makeOnceThroughPipe into the shared media folder. It also derives cut recordings from them:
 * transport streams sliced at a byte offset found from ffprobe's packet list, a Matroska cut from
 * a cluster, and an HEVC program stream chosen by trying packet sizes. Results are reused when the
 * target file exists. Files built here directly are written under a name carrying the process id
 * and then renamed, so parallel test processes never see a half-written file.
 */
#include "tests/support/Programmes.h"

#include "tests/support/MediaFixtures.h"
#include "tests/support/MidStreamFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

// The video is testsrc2 at 25 pictures a second, with a white box filling the frame while mod(t,2)
// lies in [1, 1.0396]. That window is shorter than 0.04 s, so exactly one picture flashes at 1 s,
// 3 s, 5 s and so on. The sound is a 0.15 tone at 440 Hz plus a 0.8 beep at 1 kHz over [1, 1.04],
// lined up with the flash. The backslashes escape commas inside the filter expressions. Grain
// appends a noise filter with the temporal flag, so every picture differs.
fs::path programme(const std::string& name, const std::string& size, int seconds,
                   const std::vector<std::string>& output, bool piped, int grain)
{
    const fs::path target = testMediaDir() / ("programme-" + name);
    const std::string length = std::to_string(seconds);
    const std::string noise = grain > 0 ? ",noise=alls=" + std::to_string(grain) + ":allf=t" : "";
    std::vector<std::string> args = {
        "-f",
        "lavfi",
        "-i",
        "testsrc2=s=" + size + ":r=25:d=" + length + noise +
            ",drawbox=c=white:t=fill:enable='between(mod(t\\,2)\\,1\\,1.0396)'",
        "-f",
        "lavfi",
        "-i",
        "aevalsrc='0.15*sin(2*PI*440*t)+0.8*sin(2*PI*1000*t)*between(mod(t\\,2)\\,1\\,1.04)':s=48000:d=" + length +
            ":c=stereo"};
    // The `output` options come after both inputs, so ffmpeg applies them to the output.
    args.insert(args.end(), output.begin(), output.end());
    if (piped) makeOnceThroughPipe(target, args);
    else makeOnce(target, args);
    return target;
}

// Keeps the bytes of `whole` from a chosen video packet to the end, building the target only when
// it is absent.
fs::path keptAfterFirstKeyFrame(const fs::path& whole, int packetsAfter)
{
    const fs::path target =
        testMediaDir() / (whole.stem().string() + "-kept-" + std::to_string(packetsAfter) + "-after-key.ts");
    if (fs::exists(target)) return target;
    const auto packets = runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                "packet=pos,flags", "-of", "csv=p=0", whole.string()});
    std::istringstream lines(packets.output);
    int after = -1;
    size_t from = 0;
    // Lines before the first one whose flags, after the comma, contain K are skipped. That key
    // packet counts as 0, and counting stops at packetsAfter.
    for (std::string line; std::getline(lines, line) && after < packetsAfter;) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        if (after < 0 && line.find('K', comma) == std::string::npos) continue;
        // The byte position is rounded down to a 188-byte transport packet boundary, so position
        // 1000 gives 940.
        if (++after == packetsAfter) from = std::stoull(line.substr(0, comma)) / 188 * 188;
    }
    // Fewer video packets after the key frame than asked for is an error rather than a short file.
    if (after < packetsAfter) throw std::runtime_error("no such packet in " + whole.string());
    // Written beside and renamed, as the tests of one run share it.
    const fs::path part = target.string() + "." + std::to_string(getpid()) + ".part";
    // The whole source is read into memory before the tail is written.
    writeFile(part, readFile(whole).substr(from));
    fs::rename(part, target);
    return target;
}

std::vector<KeptRecording> farKeyFrameRecordings()
{
    // Groups of 50 pictures at 25 a second start a key frame every 2 s. At the nominal 30 Mbit/s,
    // one group is about 7.5 MB.
    const std::vector<std::string> broadcastRate = {"-b:v", "30M", "-maxrate", "30M", "-g", "50"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Grain 30 gives the encoder detail to spend the rate on. Keeping from the packet after the
    // first key frame puts the next key frame one whole group, about 7.5 MB, into the kept file.
    const fs::path avc = programme("far-key-h264.ts", "640x360", 8,
                                   with({"-c:v", "libx264", "-preset", "ultrafast", "-bufsize", "30M"},
                                        with(broadcastRate, {"-c:a", "aac", "-f", "mpegts"})),
                                   false, 30);
    const fs::path mpeg2 =
        programme("far-key-mpeg2.ts", "640x360", 8,
                  with({"-c:v", "mpeg2video", "-bufsize", "9M", "-bf", "2", "-sc_threshold", "1000000000"},
                       with(broadcastRate, {"-c:a", "mp2", "-b:a", "192k", "-f", "mpegts"})),
                  false, 30);
    // Groups of 250 pictures are 10 s long. Keeping from video packet 25 after the first key
    // frame, 1 s in, leaves about 9 s before the next one.
    const fs::path longGroup = programme("far-key-250.ts", "640x360", 14,
                                         {"-c:v", "libx264", "-preset", "veryfast", "-b:v", "3M", "-g", "250",
                                          "-sc_threshold", "0", "-c:a", "aac", "-f", "mpegts"});
    return {
        {"H.264 TS at 30 Mbit/s, its first key frame past 5 MB", avc, keptAfterFirstKeyFrame(avc, 1)},
        {"MPEG-2 TS at 30 Mbit/s, its first key frame past 5 MB", mpeg2, keptAfterFirstKeyFrame(mpeg2, 1)},
        {"H.264 TS of 250-picture groups, its first key frame 9 s in", longGroup,
         keptAfterFirstKeyFrame(longGroup, 25)},
    };
}

fs::path soundLedRecording()
{
    // With groups of 250 pictures, keeping from packet 125 after the first key frame starts about
    // 5 s before the second one. The sound packets in between play with no picture to show.
    ClipSpec spec;
    spec.seconds = 20.0;
    spec.videoCodec = "libx264";
    spec.sampleRate = 48000;
    spec.container = "ts";
    spec.extraArgs = {"-preset", "veryfast", "-g", "250", "-sc_threshold", "0"};
    return keptAfterFirstKeyFrame(makeClip(spec), 125);
}

fs::path soundLedMatroska()
{
    // Reused when present; otherwise a 12 s live-style Matroska is piped out with 1 s clusters and
    // 5 s groups, then cut by matroskaFromCluster at 1.0.
    const fs::path target = testMediaDir() / "sound-led-live-kept-from-1s.mkv";
    if (fs::exists(target)) return target;
    const fs::path whole = testMediaDir() / "sound-led-live-12s.mkv";
    makeOnceThroughPipe(whole, {"-f",
                                "lavfi",
                                "-i",
                                "testsrc2=s=320x240:r=30:d=12",
                                "-f",
                                "lavfi",
                                "-i",
                                "sine=r=48000:d=12",
                                "-c:v",
                                "libx264",
                                "-preset",
                                "ultrafast",
                                "-g",
                                "150",
                                "-c:a",
                                "aac",
                                "-cluster_time_limit",
                                "1000",
                                "-f",
                                "matroska"});
    // Written beside and renamed, as the tests of one run share it.
    const fs::path part = target.string() + "." + std::to_string(getpid()) + ".part";
    writeFile(part, matroskaFromCluster(readFile(whole), 1.0));
    fs::rename(part, target);
    return target;
}

namespace {

// Whether ffmpeg shows a picture from `first` to `last` (by their place) after one stamped as
// late or later.
bool stampedAhead(const fs::path& file, size_t first, size_t last)
{
    // Places count every picture line ffprobe prints, in its order, including pictures without a
    // time stamp.
    const auto r = runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts", "-of",
                                          "csv=p=0", file.string()});
    std::istringstream lines(r.output);
    long long latest = -1;
    size_t place = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const size_t at = place++;
        // A picture stamped N/A takes a place but leaves `latest` unchanged.
        if (line.rfind("N/A", 0) == 0) continue;
        const long long pts = std::stoll(line);
        // True when a picture inside [first, last] carries a pts no greater than the largest seen
        // before it. So pts 3600, 7200, 7200 at places 60 to 62 returns true when 62 is in range.
        // Since `latest` starts at -1, the first stamped picture never matches.
        if (pts <= latest && at >= first && at <= last) return true;
        latest = std::max(latest, pts);
    }
    return false;
}

}  // namespace

fs::path hevcProgramStreamStampedAhead()
{
    constexpr int kSeconds = 8;
    // Tries 17 packet sizes, 2048 down to 1024 in steps of 64. Each size gets its own file name,
    // so every tried file stays cached.
    for (int size = 2048; size >= 1024; size -= 64) {
        const fs::path made = programme(
            "hevc-open-groups-" + std::to_string(size) + ".mpg", "320x240", kSeconds,
            {"-c:v", "libx265", "-preset", "ultrafast", "-b:v", "500k", "-x265-params",
             "keyint=50:min-keyint=50:scenecut=0:bframes=3:rc-lookahead=10:open-gop=1:log-level=error", "-pix_fmt",
             "yuv420p", "-c:a", "mp2", "-b:a", "192k", "-packetsize", std::to_string(size), "-f", "mpeg"});
        // The range runs from place 55 to place 175: after the second key picture at 50, and
        // before the last 25 pictures.
        if (stampedAhead(made, 55, kSeconds * 25 - 25)) return made;
    }
    throw std::runtime_error("no packet size makes ffmpeg stamp an HEVC picture ahead");
}

}  // namespace testsupport
