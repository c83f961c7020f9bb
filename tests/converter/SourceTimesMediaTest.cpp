// Sources whose packet times are unusual but their own (a last picture long after the one
// before, a slideshow, a short stream whose pictures are reordered) convert whole, on one thread
// and through the parallel pipeline: every picture the source shows, for as long as it lasts.
#include "tests/support/FileEndFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PesTimes.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace source_times_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kFps = 25.0;  // the output's frame rate, unless a case says

// `range`: qcconv's options that name one, none for the whole source.
ts::ProcessResult convert(const fs::path& source, const fs::path& dir, bool oneThread, double fps,
                          const std::vector<std::string>& range = {})
{
    std::vector<std::string> args = {
        "--source", source.string(), "--dest", (dir / "out.mp4").string(), "--container", "mp4", "--size",
        "160x120",  "--vbitrate",    "300"};
    if (fps != kFps) args.insert(args.end(), {"--fps", std::to_string(fps)});
    args.insert(args.end(), range.begin(), range.end());
    if (!oneThread) {
        fs::create_directory(dir / "temp");
        args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
    }
    return ts::runProcess(ts::builtProgram("qcconv"), args);
}

// The frame number drawn on it; 160x120 unless said.
fs::path clip(const std::string& container, double seconds, const std::string& rate,
              const std::vector<std::string>& extra, int width = 160, int height = 120)
{
    ts::ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frameRate = rate;
    spec.seconds = seconds;
    spec.container = container;
    spec.videoCodec = "libx264";
    spec.audioCodec = container == "mpg" ? "mp2" : "aac";
    spec.channels = 1;
    spec.extraArgs = extra;
    return ts::makeClip(spec);
}

// Two recordings joined end to end as `cat` joins MPEG-TS files: the second's clock runs
// apart from the first's. Its pictures are what a player shows, one after the other.
fs::path joined(const fs::path& first, const fs::path& second, const fs::path& target, ts::DecodedPictures& shown,
                double firstSeconds)
{
    ts::writeFile(target, ts::readFile(first) + ts::readFile(second));
    shown = ts::decodePictures(first.string());
    const ts::DecodedPictures later = ts::decodePictures(second.string());
    for (size_t i = 0; i < later.times.size(); ++i) {
        shown.times.push_back(firstSeconds + later.times[i]);
        shown.pictures.push_back(later.pictures[i]);
    }
    return target;
}

struct Case {
    const char* name;
    fs::path source;
    double seconds;  // how long the source lasts
    // Output pictures the comparison may be off by: Matroska keeps times in milliseconds, and
    // its first picture may lie a fraction of a frame after the sound's start.
    int leeway = 0;
    ts::DecodedPictures pictures;  // what the source shows; none: as decoded from it
    // Frames the output may run past `seconds`: it lasts as long as the later of picture and
    // sound, and a joined recording's sound follows its own end, which lies a frame or two
    // after its last picture.
    int soundOverhang = 0;
    // The output's frame rate: the source's, where each of its pictures is to be seen in turn.
    double fps = kFps;
};

// Converts the case on one thread and in parallel: the output lasts as long as the source and
// shows, at every picture, what a player shows there.
void expectWhole(const Case& c)
{
    const ts::DecodedPictures shown =
        ts::heldPictures(c.pictures.times.empty() ? ts::decodePictures(c.source.string()) : c.pictures, c.seconds);
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + (oneThread ? ", one thread" : ", parallel"));
        ts::TempDir dir;
        const auto run = convert(c.source, dir.path(), oneThread, c.fps);
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        if (run.exitCode != 0) continue;
        const ts::DecodedPictures out = ts::decodePictures((dir / "out.mp4").string());
        const double frame = 1.0 / c.fps;
        const double end = out.times.back() + frame;
        EXPECT_GE(end, c.seconds - frame - 0.001);
        EXPECT_LE(end, c.seconds + (c.soundOverhang + 1) * frame + 0.001);
        ts::PictureMatch best;
        for (int off = -c.leeway; off <= c.leeway; ++off) {
            const ts::PictureMatch match = ts::comparePictures(shown, (dir / "out.mp4").string(), off * frame);
            if (off == -c.leeway || match.worstPsnr > best.worstPsnr) best = match;
        }
        EXPECT_GE(best.worstPsnr, 28.0) << "at " << best.worstAt << " s of the output";
    }
}

TEST(SourceTimes, LegitimateTimesConvertWhole)
{
    const std::vector<std::string> x264 = {"-preset", "ultrafast"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), x264.begin(), x264.end());
        return more;
    };
    ts::TempDir made;
    ts::DecodedPictures forward, back;
    auto part = [&](double seconds, const std::string& offset, bool negated) {
        std::vector<std::string> extra = with({"-g", "25", "-output_ts_offset", offset});
        if (negated) extra.insert(extra.end(), {"-vf", "negate"});
        return clip("ts", seconds, "25", extra);
    };
    // A DASH or HLS stream saved from its middle: its init segment, then its fragments from
    // 66 s on. Its sound starts two pictures before the first, which B-frames hold back.
    const fs::path fragmented =
        clip("mp4", 72, "25", {"-g", "50", "-movflags", "frag_keyframe+empty_moov+default_base_moof"});
    const fs::path late = made / "late.mp4";
    ts::writeFile(late, ts::mp4OfLastFragments(ts::readFile(fragmented), 3));
    ts::DecodedPictures lateShown = ts::decodePictures(late.string());
    for (double& time : lateShown.times) time += 0.08;
    const std::vector<Case> cases = {
        {"Fragmented MP4 of its fragments from 66 s on", late, 6.08, 0, lateShown},
        // A screen recording: pictures up to 3 s, then one more after a pause.
        {"MP4, the last picture 1.52 s after the one before",
         clip("mp4", 4.56, "25", with({"-vf", "select='lte(t,3)+eq(n,113)'", "-fps_mode", "vfr", "-frames:v", "77"})),
         4.56},
        {"Matroska, the last picture 3 s after the one before",
         clip("mkv", 6.04, "25", with({"-vf", "select='lte(t,3)+eq(n,150)'", "-fps_mode", "vfr", "-frames:v", "77"})),
         6.04},
        {"MP4 slideshow, a picture every 5 s", clip("mp4", 15, "0.2", with({"-bf", "0"})), 15.0},
        {"Matroska slideshow with B-frames", clip("mkv", 15, "0.2", {"-bf", "2"}), 15.0, 1},
        // x264's default group of 250 pictures: one key frame, pictures reordered.
        {"MPEG-TS, 6 s with B-frames", clip("ts", 6, "25", {}), 6.0},
        {"MPEG-TS, 9 s with B-frames", clip("ts", 9, "25", {}), 9.0},
        // Large enough that every picture starts a packet of its own and so has its time.
        {"MPEG-PS, 9 s with B-frames", clip("mpg", 9, "25", {"-f", "vob"}, 640, 360), 9.0},
        {"MPEG-TS recordings joined, the second's clock an hour ahead",
         joined(part(3, "0", false), part(3, "3600", true), made / "forward.ts", forward, 3.0), 6.0, 0, forward, 2},
        // Longer than the stretch FFmpeg reads at the file's end to find its length.
        {"MPEG-TS recordings joined, the second's clock 30 s behind",
         joined(part(6, "30", false), part(6, "0", true), made / "back.ts", back, 6.0), 12.0, 0, back},
    };
    for (const Case& c : cases) expectWhole(c);
}

// A screen recording's stills as x264 writes them by default, B-frames three deep: pictures up
// to 3 s, then one every 1.52 s, each shown seconds after it is decoded.
fs::path stills(const std::string& container)
{
    const fs::path target = ts::testMediaDir() / ("stills-bframes." + container);
    ts::makeOnce(target, {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=20", "-vf",
                          "select='lte(t\\,3)+not(mod(n\\,38))'", "-fps_mode", "vfr", "-c:v", "libx264", "-bf", "3"});
    return target;
}

// Pictures left out from 2.04 s for `seconds`, the sound kept: 14 s in all.
fs::path withoutPictures(double seconds)
{
    const std::string to = std::to_string(2.01 + seconds);
    return clip("mkv", 14, "25", {"-vf", "select='not(between(t,2.01," + to + "))'", "-fps_mode", "passthrough"});
}

// An MPEG-1 program stream of `timed` whose packets carry no times, as some old writers left
// them out.
fs::path untimed(const fs::path& timed, const fs::path& target)
{
    std::string bytes = ts::readFile(timed);
    ts::unstampPes(bytes, ts::StampedPes::None);
    ts::writeFile(target, bytes);
    return target;
}

TEST(SourceTimes, PicturesFarApartConvertWhole)
{
    ts::TempDir made;
    const fs::path timedMpeg = ts::testMediaDir() / "mpeg1-24.mpg";
    ts::makeOnce(timedMpeg, {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25", "-frames:v", "24", "-c:v", "mpeg1video",
                             "-f", "mpeg"});
    // A bare MPEG-1 video stream, pictures reordered: no container, no times at all. Its
    // pictures in the order they are shown, one every 30th of a second from the first (FFmpeg
    // stamps them by the packets they come out at, all but the first a frame late), each taken
    // from half a frame before its time, so that the 10 ms steps of the comparison find it at
    // its time.
    const fs::path bare = ts::testMediaDir() / "mpeg1-bframes-30.m1v";
    ts::makeOnce(bare, {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=30", "-frames:v", "30", "-c:v", "mpeg1video", "-bf",
                        "2", "-f", "mpeg1video"});
    ts::DecodedPictures bareShown = ts::decodePictures(bare.string());
    for (size_t i = 0; i < bareShown.times.size(); ++i) bareShown.times[i] = std::max(0.0, (double(i) - 0.5) / 30.0);
    const std::vector<Case> cases = {
        {"MP4, stills seconds apart with B-frames", stills("mp4"), 19.8},
        {"Matroska, stills seconds apart with B-frames", stills("mkv"), 19.8},
        {"Matroska without pictures for 9.9 s", withoutPictures(9.88), 14.0},
        {"Matroska without pictures for 10.1 s", withoutPictures(10.08), 14.0},
        // No times: the stream's count of pictures at its frame rate is its clock.
        {"MPEG-1 program stream without times", untimed(timedMpeg, made / "untimed.mpg"), 0.96, 0,
         ts::decodePictures(timedMpeg.string())},
        {"MPEG-1 video stream without times, with B-frames", bare, 1.0, 0, bareShown, 0, 30.0},
    };
    for (const Case& c : cases) expectWhole(c);
}

// 6 s whose times start `offset` s late, as a stream copied with its broadcast's clock keeps them.
fs::path lateMatroska(const std::string& offset)
{
    return clip("mkv", 6, "25", {"-preset", "ultrafast", "-g", "25", "-output_ts_offset", offset});
}

fs::path lateWebm()
{
    ts::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 6;
    spec.container = "webm";
    spec.videoCodec = "libvpx";
    spec.audioCodec = "libopus";
    spec.sampleRate = 48000;
    spec.channels = 1;
    spec.extraArgs = {"-g", "25", "-output_ts_offset", "1.5"};
    return ts::makeClip(spec);
}

// A Matroska file whose pictures start 3 s after its sound, cut by stream copy at 1.5 s, inside
// that lead, its times kept, and its MP4 twin cut the same way.
fs::path cutInSoundLead(const std::string& container)
{
    const fs::path lead = ts::testMediaDir() / "sound-lead-3s.mkv";
    ts::makeOnce(lead, {"-f",         "lavfi",
                        "-i",         "sine=frequency=440:sample_rate=48000:duration=9",
                        "-itsoffset", "3",
                        "-f",         "lavfi",
                        "-i",         "testsrc2=size=160x120:rate=25:duration=6",
                        "-map",       "1:v",
                        "-map",       "0:a",
                        "-c:v",       "libx264",
                        "-preset",    "ultrafast",
                        "-g",         "25",
                        "-c:a",       "aac",
                        "-ac",        "1"});
    const fs::path cut = ts::testMediaDir() / ("sound-lead-3s-cut-at-1.5." + container);
    ts::makeOnce(cut, {"-ss", "1.5", "-i", lead.string(), "-c", "copy", "-avoid_negative_ts", "disabled"});
    return cut;
}

// Times that start late, kept from a longer recording's or with an offset put on them, convert
// whole, every picture once and the sound as long: ffmpeg's writer states a Matroska segment's
// duration as where its last block ends, others as the span from its first block on.
TEST(SourceTimes, TimesStartingLateConvertWhole)
{
    const fs::path broadcast = clip("ts", 6, "25", {"-preset", "ultrafast", "-g", "25", "-output_ts_offset", "1.5"});
    const fs::path copied = ts::testMediaDir() / "source-times-copied-with-its-times.mkv";
    ts::makeOnce(copied, {"-i", broadcast.string(), "-c", "copy", "-copyts"});
    const fs::path fromTen = lateMatroska("10");
    const fs::path spanned = ts::spanStatedCopy(fromTen);
    // The cut's pictures are what its MP4 twin, whose edit list states where they start, gives.
    ts::TempDir twinDir;
    ASSERT_EQ(convert(cutInSoundLead("mp4"), twinDir.path(), true, kFps).exitCode, 0);
    const ts::DecodedPictures twin = ts::decodePictures((twinDir.path() / "out.mp4").string());
    const double twinSeconds = ts::probeNumber((twinDir.path() / "out.mp4").string(), "", "duration");
    const std::vector<Case> cases = {
        {"Matroska, its times from 1.5 s", lateMatroska("1.5"), 6.0},
        {"Matroska, its times from 600 s", lateMatroska("600"), 6.0},
        {"WebM of VP8 and Opus, its times from 1.5 s", lateWebm(), 6.0},
        {"Matroska copied with its times from an MPEG-TS", copied, 6.0},
        {"Matroska stating its span, its times from 10 s", spanned, 6.0},
        {"Matroska cut inside a sound-only lead", cutInSoundLead("mkv"), twinSeconds, 0, twin},
    };
    for (const Case& c : cases) expectWhole(c);
}

// A range of such a file counts from its first picture, as its whole does, up to its end.
TEST(SourceTimes, ARangeOfTimesStartingLateRunsToTheirEnd)
{
    struct Range {
        const char* name;
        fs::path source;
        int begin, end;  // ms; -1: to the source's end
    };
    const std::vector<Range> ranges = {
        {"Matroska from 1.5 s, 2 s to 4 s", lateMatroska("1.5"), 2000, 4000},
        {"Matroska from 1.5 s, 2 s to its end", lateMatroska("1.5"), 2000, -1},
        {"Matroska from 600 s, 2 s to its end", lateMatroska("600"), 2000, -1},
        {"WebM from 1.5 s, 2 s to its end", lateWebm(), 2000, -1},
    };
    for (const Range& r : ranges) {
        const ts::DecodedPictures shown = ts::heldPictures(ts::decodePictures(r.source.string()), 6.0);
        const double seconds = (r.end < 0 ? 6.0 : r.end / 1000.0) - r.begin / 1000.0;
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const auto run = convert(r.source, dir.path(), oneThread, kFps,
                                     {"--begin", std::to_string(r.begin), "--end", std::to_string(r.end)});
            EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
            if (run.exitCode != 0) continue;
            const std::string out = (dir.path() / "out.mp4").string();
            EXPECT_NEAR(ts::probeNumber(out, "", "duration"), seconds, 1.0 / kFps + 0.001);
            const ts::PictureMatch match = ts::comparePictures(shown, out, r.begin / 1000.0);
            EXPECT_GE(match.worstPsnr, 28.0) << "at " << match.worstAt << " s of the output";
        }
    }
}

// A clock starts anew only where every stream jumps together: recordings joined end to end,
// in MPEG-PS as in MPEG-TS. A stream that pauses alone has a gap, however long: its last
// picture is held over it, in step with the sound that goes on.
TEST(SourceTimes, ClocksJoinOnlyWhereEveryStreamJumps)
{
    ts::TempDir made;
    // As ffmpeg writes an MPEG program stream by default: MPEG-1 video, MP2 sound.
    auto program = [&](double seconds, const std::string& offset, bool negated) {
        ts::ClipSpec spec;
        spec.width = 160;
        spec.height = 120;
        spec.seconds = seconds;
        spec.container = "mpg";
        spec.videoCodec = "mpeg1video";
        spec.audioCodec = "mp2";
        spec.channels = 1;
        spec.extraArgs = {"-output_ts_offset", offset};
        if (negated) spec.extraArgs.insert(spec.extraArgs.end(), {"-vf", "negate"});
        return ts::makeClip(spec);
    };
    // The video of a transport stream pausing alone from 2 s to `resume`, its sound going on.
    auto paused = [](double resume, double seconds) {
        const std::string keep = "select='lt(t,2)+gte(t," + std::to_string(resume) + ")'";
        return clip("ts", seconds, "25", {"-preset", "ultrafast", "-g", "25", "-vf", keep, "-fps_mode", "vfr"});
    };
    ts::DecodedPictures forward;
    const std::vector<Case> cases = {
        // Longer than the tail decoded to find where the streams end.
        {"MPEG-PS recordings joined, the second's clock an hour ahead",
         joined(program(6, "0", false), program(6, "3600", true), made / "forward.mpg", forward, 6.0), 12.0, 0, forward,
         2},
        // The pictures at 1.96 s and then at 11.84, 12.08 and 13.96 s.
        {"MPEG-TS, the video alone pausing 9.9 s", paused(11.84, 14), 14.0},
        {"MPEG-TS, the video alone pausing 10.1 s", paused(12.08, 14), 14.0},
        {"MPEG-TS, the video alone pausing 12 s", paused(13.96, 16), 16.0},
    };
    for (const Case& c : cases) expectWhole(c);
}

}  // namespace source_times_media_test
