// Where a range starts and ends between two pictures, and where the output's frames are far
// longer than the source's: a range starts with the picture on screen at its start and keeps
// every picture at its time against the sound, ends at its end even inside a pause in the
// pictures, its sound with its last picture, and an output at a very low frame rate keeps all
// of its sound. Each case is converted by qcconv on one thread and through the parallel
// pipeline.
#include "tests/support/FileEndFixtures.h"
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/MidStreamFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace range_edges_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kFrame = 0.040;  // s, of the 25 fps outputs
constexpr double kBeepTolerance = 0.045;
// Garbage or a neighbouring picture lies far below; a faithful small encode far above.
constexpr double kPsnrFloor = 28.0;

// The encoder's defaults, B-frames included, as ordinary tools write.
const std::vector<std::string> kH264Aac = {"-c:v", "libx264", "-c:a", "aac"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A flash-and-beep clip of `seconds` over `background`, with `args` as ffmpeg's output options.
fs::path flashAndBeep(const std::string& name, const std::string& background, const std::vector<std::string>& args,
                      int seconds)
{
    const fs::path path = ts::testMediaDir() / ("ranges-" + name);
    std::vector<std::string> all = ts::flashAndBeepInputs(background, 22050);
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"-t", std::to_string(seconds)});
    ts::makeOnce(path, all);
    return path;
}

// 25 fps pictures with their numbers drawn on, and a steady tone.
fs::path numberedClip(double seconds)
{
    ts::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = seconds;
    return ts::makeClip(spec);
}

double probed(const std::string& file, const std::string& stream)
{
    const std::string value = ts::probeValue(file, stream, "duration");
    return value.empty() ? -1.0 : std::atof(value.c_str());
}

std::string modeName(bool oneThread) { return oneThread ? "one thread" : "parallel"; }

struct EndCase {
    std::string name;
    fs::path source;
    int begin;  // ms
    int end;
};

TEST(RangeEdges, ARangeEndingInAPauseOfThePicturesEndsThereSoundIncluded)
{
    const std::vector<EndCase> cases = {
        {"MKV without pictures from 5.3 to 6.7 s",
         flashAndBeep("pause-5.3-6.7.mkv", "testsrc2=s=160x120:r=25,lutyuv=y=val*0.3",
                      with(kH264Aac, {"-vf", "select='not(between(t,5.3,6.7))'", "-fps_mode", "passthrough"}), 8),
         3000, 6000},
        {"ASF without pictures from 2.907 to 4.007 s",
         flashAndBeep("pause-2.907-4.007.wmv", "testsrc2=s=160x120:r=25,lutyuv=y=val*0.3",
                      {"-vf", "select='not(between(t,2.907,4.007))'", "-fps_mode", "passthrough", "-c:v", "wmv2",
                       "-c:a", "wmav2"},
                      6),
         1765, 3089},
    };
    for (const EndCase& c : cases)
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(c.name + ", " + modeName(oneThread));
            ts::TempDir dir;
            const std::string out = ts::convertToSmallMp4(
                c.source, dir.path(), oneThread, {"--begin", std::to_string(c.begin), "--end", std::to_string(c.end)});
            const double range = (c.end - c.begin) / 1000.0;
            EXPECT_NEAR(probed(out, ""), range, kFrame) << "the range's length";
            EXPECT_LE(probed(out, "a:0"), range + kFrame) << "no sound after the range's end";
            // The range's first beep where it sounds in the source (the next one starts just
            // at its end, the MKV's).
            const double beep = std::ceil(c.begin / 1000.0 / ts::kFlashPeriod) * ts::kFlashPeriod - c.begin / 1000.0;
            const auto heard = ts::beepTimes(out);
            EXPECT_FALSE(heard.empty());
            if (!heard.empty()) {
                EXPECT_NEAR(heard[0], beep, kBeepTolerance);
            }
        }
}

TEST(RangeEdges, ARangeStartingBetweenPicturesShowsThePictureOnScreenThere)
{
    const fs::path source = numberedClip(6);
    const ts::DecodedPictures pictures = ts::decodePictures(source.string());
    const double begin = 4.566;  // 6 ms after the 4.56 s picture, 34 ms before the next
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(modeName(oneThread));
        ts::TempDir dir;
        const std::string out =
            ts::convertToSmallMp4(source, dir.path(), oneThread, {"--fps", "25", "--begin", "4566", "--end", "5566"});
        const ts::PictureMatch match = ts::comparePictures(pictures, out, begin);
        EXPECT_GE(match.compared, 24);
        EXPECT_GE(match.worstPsnr, kPsnrFloor) << "at " << match.worstAt << " s of the output";
    }
}

TEST(RangeEdges, PicturesOfARangeStartingBetweenThemKeepTheirTimesAgainstTheSound)
{
    const fs::path source = flashAndBeep("10fps.mp4", "testsrc2=s=160x120:r=10,lutyuv=y=val*0.3", kH264Aac, 10);
    const double begin = 4.52;  // 20 ms after a picture, 80 ms before the next
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(modeName(oneThread));
        ts::TempDir dir;
        const std::string out =
            ts::convertToSmallMp4(source, dir.path(), oneThread, {"--fps", "25", "--begin", "4520"});
        const auto seen = ts::flashTimes(out), heard = ts::beepTimes(out);
        EXPECT_EQ(seen.size(), 2u);
        EXPECT_EQ(heard.size(), 2u);
        for (size_t i = 0; i < std::min(seen.size(), heard.size()); ++i) {
            const double at = 6.0 + ts::kFlashPeriod * double(i) - begin;
            EXPECT_NEAR(heard[i], at, kBeepTolerance) << "beep " << i;
            EXPECT_NEAR(seen[i], heard[i], kFrame) << "flash " << i;
        }
    }
}

// The source's picture that `grey` is most like.
size_t likestPicture(const ts::DecodedPictures& source, const std::vector<uint8_t>& grey)
{
    size_t best = 0;
    for (size_t i = 1; i < source.pictures.size(); ++i)
        if (ts::psnr(source.pictures[i], grey) > ts::psnr(source.pictures[best], grey)) best = i;
    return best;
}

// A range that ends where a picture ends ends with that picture, also where the output's frames
// are longer than the source's pictures and none of them has its middle in that picture, and
// also where that picture is the source's last, the range running to its end.
TEST(RangeEdges, ARangeEndingWhereAPictureEndsEndsWithItAtALowerRate)
{
    ts::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frameRate = "30000/1001";
    spec.seconds = 3.0;
    const fs::path source = ts::makeClip(spec);
    const ts::DecodedPictures pictures = ts::decodePictures(source.string());
    constexpr double kFrameMs = 40.0;
    // Where the source ends, as the window's job names it with the end handle at the bar's end.
    const double sourceEnd = std::floor(probed(source.string(), "") * 1e6) / 1000.0;
    const size_t count = pictures.times.size();
    const auto pictureEnd = [&](size_t i) { return i + 1 < count ? pictures.times[i + 1] * 1000.0 : sourceEnd; };
    struct Range {
        double begin;  // ms, in picture 30
        // Else to the end of the first picture from 45 on that no output frame's middle falls in.
        bool toSourceEnd;
        const char* name;
    };
    const std::vector<Range> ranges = {
        {1010.0, false, "9 ms into picture 30, to a picture's end inside the source"},
        {1026.0, true, "25 ms into picture 30, to the source's end"},
    };
    for (const Range& r : ranges) {
        const auto middleIn = [&](size_t i) {
            const double from = pictures.times[i] * 1000.0 - r.begin, to = pictureEnd(i) - r.begin;
            return std::floor(to / kFrameMs - 0.5) >= std::ceil(from / kFrameMs - 0.5);
        };
        size_t last = r.toSourceEnd ? count - 1 : 45;
        while (!r.toSourceEnd && last + 1 < count && middleIn(last)) ++last;
        if (!r.toSourceEnd) {
            ASSERT_LT(last + 1, count);
        }
        ASSERT_FALSE(middleIn(last)) << r.name;
        const double end = r.toSourceEnd ? sourceEnd : std::floor(pictures.times[last + 1] * 1e6) / 1000.0;
        char beginText[32], endText[32];
        std::snprintf(beginText, sizeof beginText, "%.0f", r.begin);
        std::snprintf(endText, sizeof endText, "%.3f", end);
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + ", " + modeName(oneThread) + ", to the end of picture " +
                         std::to_string(last) + " at " + endText);
            ts::TempDir dir;
            const std::string out = ts::convertToSmallMp4(source, dir.path(), oneThread,
                                                          {"--fps", "25", "--begin", beginText, "--end", endText});
            const ts::DecodedPictures output = ts::decodePictures(out);
            ASSERT_FALSE(output.pictures.empty());
            EXPECT_EQ(likestPicture(pictures, output.pictures.front()), 30u);
            EXPECT_EQ(likestPicture(pictures, output.pictures.back()), last) << "the range's last picture";
            EXPECT_EQ(output.pictures.size(), size_t(std::floor((end - r.begin) / kFrameMs + 0.5))) << "whole frames";
        }
    }
}

// A range starting in a picture's second half, at the source's own rate: the output starts with
// that picture, the one on screen at the range's start, and shows each picture after it once, as
// long as the range, in both modes; split into two files, whose parts the parallel mode makes in
// slices of a second, every slice's start keeps that order too, also in a stream read front to
// back.
TEST(RangeEdges, ARangeStartingLateInAPictureShowsEveryPictureOnce)
{
    ts::ClipSpec mp4;
    mp4.width = 160;
    mp4.height = 120;
    mp4.seconds = 8.0;
    mp4.videoCodec = "libx264";
    ts::ClipSpec raw = mp4;
    raw.frameRate = "30000/1001";
    raw.seconds = 5.0;
    raw.audioCodec.clear();
    raw.container = "h264";
    ts::ClipSpec recording = mp4;
    recording.seconds = 10.0;
    recording.container = "ts";
    recording.extraArgs = {"-g", "50"};
    const fs::path whole = ts::makeClip(recording);
    // A recording joined in its middle: its times count from the first packet kept, off the
    // pictures' grid.
    const std::string bytes = ts::readFile(whole);
    const fs::path cut = ts::writeOnce(ts::testMediaDir() / "ranges-recording-from-37-percent.ts",
                                       bytes.substr(bytes.size() * 37 / 100 / 188 * 188));
    const double cutFrom = std::atof(ts::probeValue(cut.string(), "", "start_time").c_str()) -
                           std::atof(ts::probeValue(whole.string(), "v:0", "start_time").c_str());
    // 30 ms into the first picture from 3 s of the cut on.
    const int cutBegin = int(std::lround((std::ceil((cutFrom + 3.0) / 0.04) * 0.04 - cutFrom) * 1000.0)) + 30;
    struct Range {
        const char* name;
        fs::path source;
        const char* fps;
        int begin, end;  // ms
        bool split;      // into two files, the first of about a second
        fs::path whole;  // the pictures' source decoded from its start, and where the range's time 0 lies in it
        double wholeFrom;
    };
    const fs::path mp4File = ts::makeClip(mp4), rawFile = ts::makeClip(raw);
    const std::vector<Range> ranges = {
        {"MP4 at 25 fps, 10 ms before a picture", mp4File, "25", 3990, 5990, false, mp4File, 0.0},
        {"MP4 at 25 fps, 19 ms before a picture", mp4File, "25", 3981, 5990, false, mp4File, 0.0},
        {"raw H.264 at 29.97 fps, 2 ms into a picture", rawFile, "29.97", 2000, 4000, false, rawFile, 0.0},
        {"raw H.264 at 29.97 fps, 18 ms into a picture", rawFile, "29.97", 2020, 3520, false, rawFile, 0.0},
        {"MPEG-TS cut in its middle, 10 ms before a picture", cut, "25", cutBegin, cutBegin + 2000, false, whole,
         cutFrom},
        {"MP4 at 25 fps, 10 ms before a picture, split in two", mp4File, "25", 3990, 7990, true, mp4File, 0.0},
        // Read front to back, its slices taken in turn by one reader, each starting inside a
        // picture the slice before it has decoded and not shown.
        {"raw H.264 at 29.97 fps, 2 ms before a picture, split in two", rawFile, "29.97", 2000, 4000, true, rawFile,
         0.0},
        {"raw H.264 at 29.97 fps, 9 ms into a picture, split in two", rawFile, "29.97", 1510, 3510, true, rawFile, 0.0},
    };
    for (const Range& r : ranges) {
        const ts::DecodedPictures pictures = ts::decodePictures(r.whole.string());
        size_t shown = 0;  // the picture on screen at the range's start
        while (shown + 1 < pictures.times.size() && pictures.times[shown + 1] <= r.wholeFrom + r.begin / 1000.0 + 1e-6)
            ++shown;
        const double frameMs = 1000.0 / std::atof(r.fps);
        const size_t frames = size_t(std::floor((r.end - r.begin) / frameMs + 0.5));
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + ", " + modeName(oneThread));
            ts::TempDir dir;
            const fs::path second = dir.path() / "second.mp4";
            std::vector<std::string> options = {
                "--fps", r.fps, "--begin", std::to_string(r.begin), "--end", std::to_string(r.end)};
            if (r.split) options.insert(options.end(), {"--dest", second.string(), "--max-size", "40"});
            const std::string out = ts::convertToSmallMp4(r.source, dir.path(), oneThread, options);
            if (out.empty()) continue;
            ts::DecodedPictures output = ts::decodePictures(out);
            if (r.split) {
                const ts::DecodedPictures after = ts::decodePictures(second.string());
                EXPECT_FALSE(after.pictures.empty()) << "nothing in the second file";
                output.pictures.insert(output.pictures.end(), after.pictures.begin(), after.pictures.end());
            }
            EXPECT_EQ(output.pictures.size(), frames) << "the range's length";
            std::vector<size_t> numbers;
            for (const auto& picture : output.pictures) numbers.push_back(likestPicture(pictures, picture));
            std::vector<size_t> expected(numbers.size());
            for (size_t i = 0; i < expected.size(); ++i) expected[i] = shown + i;
            EXPECT_EQ(numbers, expected);
        }
    }
}

// The longest stretch (s) of silence inside the sound of `file`, and where its sound ends.
struct SoundSpan {
    double longestQuiet = 0.0;
    double end = 0.0;
};
SoundSpan soundSpan(const std::string& file)
{
    constexpr int kRate = 8000;
    const auto r = ts::runProcess("ffmpeg", {"-v", "error", "-i", file, "-map", "0:a", "-ac", "1", "-ar",
                                             std::to_string(kRate), "-f", "s16le", "-"});
    SoundSpan span;
    int64_t lastLoud = -1, quietFrom = 0;
    for (size_t i = 0; i + 1 < r.output.size(); i += 2) {
        const int16_t v = int16_t(uint8_t(r.output[i]) | uint8_t(r.output[i + 1]) << 8);
        if (std::abs(int(v)) < 300) continue;
        const int64_t at = int64_t(i / 2);
        if (lastLoud >= 0) span.longestQuiet = std::max(span.longestQuiet, double(at - quietFrom) / kRate);
        lastLoud = at;
        quietFrom = at + 1;
    }
    span.end = double(lastLoud + 1) / kRate;
    return span;
}

TEST(RangeEdges, AVeryLowFrameRateKeepsTheWholeSound)
{
    const fs::path source = numberedClip(14);
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(modeName(oneThread));
        ts::TempDir dir;
        const std::string out = ts::convertToSmallMp4(source, dir.path(), oneThread, {"--fps", "0.1"});
        EXPECT_NEAR(probed(out, ""), 14.0, 0.1) << "as long as the source";
        const SoundSpan sound = soundSpan(out);
        EXPECT_NEAR(sound.end, 14.0, 0.1) << "the tone to the source's end";
        EXPECT_LT(sound.longestQuiet, 0.005) << "no hole in the tone";
    }
}

// A source's pictures decoded from its start, and when the first of them starts on the source's
// own clock, which a range's times count on.
struct ShownSource {
    fs::path path;
    ts::DecodedPictures pictures;
    double firstPicture = 0.0;  // s
};
ShownSource shownSource(const fs::path& path)
{
    const double first = std::atof(ts::probeValue(path.string(), "v:0", "start_time").c_str()) -
                         std::atof(ts::probeValue(path.string(), "", "start_time").c_str());
    return {path, ts::decodePictures(path.string()), first};
}

TEST(RangeEdges, ARangeStartsOnThePictureShownAndItsSoundEndsWithTheLastPicture)
{
    // x264 with B-frames over a steady AAC tone, as a camera writes.
    const fs::path camera = ts::testMediaDir() / "ranges-r25.mp4";
    ts::makeOnce(camera, {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=12", "-f", "lavfi", "-i", "sine=d=12", "-c:v",
                          "libx264", "-c:a", "aac"});
    // Cinepak at 12 fps whose first picture starts 12 ms after its sound.
    const fs::path pictures = ts::testMediaDir() / "ranges-cinepak-12fps.mkv";
    ts::makeOnce(pictures, {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=12:d=4", "-c:v", "cinepak"});
    const fs::path late = ts::testMediaDir() / "ranges-cinepak-12fps-after-sound.mkv";
    ts::makeOnce(late, {"-itsoffset", "0.012", "-i", pictures.string(), "-f", "lavfi", "-i", "sine=d=4", "-map", "0:v",
                        "-map", "1:a", "-c:v", "copy", "-c:a", "flac"});
    const ShownSource fromCamera = shownSource(camera), afterSound = shownSource(late);
    // One frame of the output's AAC at 44.1 kHz.
    constexpr double kAudioFrame = 1024.0 / 44100.0;
    struct Range {
        const ShownSource& source;
        int begin;  // ms
        int end;
        const char* name;
    };
    const std::vector<Range> ranges = {
        {fromCamera, 4592, 6000, "32 ms into the 4.56 s picture; 35.2 frames long"},
        {fromCamera, 5544, 7000, "24 ms into the 5.52 s picture; 36.4 frames long"},
        {fromCamera, 5740, 7750, "20 ms into the 5.72 s picture, halfway; 50.25 frames long"},
        {fromCamera, 5524, 6953, "4 ms into the 5.52 s picture; 35.7 frames long"},
        {afterSound, 2170, 3600, "pictures 12 ms after the sound, 75 ms into the 2.095 s one; 35.75 frames long"},
    };
    for (const Range& r : ranges)
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + ", " + modeName(oneThread));
            ts::TempDir dir;
            const std::string out = ts::convertToSmallMp4(
                r.source.path, dir.path(), oneThread,
                {"--fps", "25", "--begin", std::to_string(r.begin), "--end", std::to_string(r.end)});
            const ts::PictureMatch match =
                ts::compareShownPictures(r.source.pictures, out, r.begin / 1000.0 - r.source.firstPicture);
            EXPECT_GE(match.compared, 35);
            EXPECT_GE(match.worstPsnr, kPsnrFloor) << "at " << match.worstAt << " s of the output";
            const double range = (r.end - r.begin) / 1000.0;
            EXPECT_NEAR(probed(out, "v:0"), range, kFrame / 2 + 0.001) << "whole frames to the nearest";
            const SoundSpan sound = soundSpan(out);
            EXPECT_NEAR(sound.end, range, kAudioFrame) << "the tone to the range's end";
            EXPECT_NEAR(probed(out, "a:0"), range, kAudioFrame) << "the sound's end";
            EXPECT_LT(sound.longestQuiet, 0.005) << "no hole in the tone";
        }
}

// 25 fps pictures `lateUs` after the 40 ms grid of their sound's clock, in an MP4 whose track
// and edit list keep microseconds (a lossless sound keeps time 0 where it starts).
fs::path picturesLate(int lateUs)
{
    const fs::path path = ts::testMediaDir() / ("ranges-pictures-" + std::to_string(lateUs) + "us-late.mp4");
    const std::string pictures = "testsrc2=s=160x120:r=25:d=5,settb=1/1000000,setpts=PTS+" + std::to_string(lateUs);
    const std::vector<std::string> microseconds = {"-enc_time_base", "-1", "-video_track_timescale", "1000000",
                                                   "-use_editlist",  "1",  "-movie_timescale",       "1000000",
                                                   "-copyts"};
    ts::makeOnce(path, with({"-f", "lavfi", "-i", pictures, "-f", "lavfi", "-i", "sine=d=5", "-c:v", "libx264", "-bf",
                             "0", "-fps_mode", "passthrough", "-c:a", "alac"},
                            microseconds));
    return path;
}

TEST(RangeEdges, ARangeStartsOnThePictureItsMillisecondNames)
{
    struct Range {
        int lateUs;
        int end;  // ms; the range starts at 3000
        const char* name;
    };
    const std::vector<Range> ranges = {
        {73, 4000, "pictures 73 us late: the 3.000073 s one opens it"},
        {0, 4000, "pictures on the grid"},
        {3000, 4000, "pictures 3 ms late: the 2.963 s one, on screen for 3 ms, opens it"},
        {73, 3001, "pictures 73 us late, a range of a millisecond: one frame, the 3.000073 s picture"},
    };
    for (const Range& r : ranges) {
        const ShownSource source = shownSource(picturesLate(r.lateUs));
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + ", " + modeName(oneThread));
            ts::TempDir dir;
            const std::string out = ts::convertToSmallMp4(
                source.path, dir.path(), oneThread, {"--fps", "25", "--begin", "3000", "--end", std::to_string(r.end)});
            const ts::PictureMatch match = ts::compareShownPictures(source.pictures, out, 3.0 - source.firstPicture);
            EXPECT_EQ(match.compared, std::max(1, (r.end - 3000) / 40));
            EXPECT_GE(match.worstPsnr, kPsnrFloor) << "at " << match.worstAt << " s of the output";
        }
    }
}

// A range deep in a Matroska file reads about what the same streams in an MP4 read: in an
// ordinary one, whose index names its pictures' key frames only, where reading its sound from the
// file's start would read most of it; in one written live or left by a killed writer, which
// names no index, or one whose segment states its size but that has no index (left out, or
// turned into padding), where the demuxer would read everything before the range to find its key
// frames; and in a live one kept from a cluster between key frames. Its pictures and its sound
// are the source's there, the sound whole and in step with the pictures.
TEST(RangeEdges, ARangeDeepInAMatroskaReadsAboutWhatItReadsInAnMp4)
{
    // A minute at a steady 2 Mbit/s, so that the bytes read are the source's more than the
    // program's own; key frames every 2 s, B-frames, a quiet tone under the beeps.
    constexpr int kSeconds = 60;
    std::vector<std::string> args = ts::flashAndBeepInputs("testsrc2=s=320x240:r=25,lutyuv=y=val*0.3", 48000, 0.05);
    args.insert(args.end(), {"-c:v",        "libx264", "-preset",  "veryfast", "-g",
                             "50",          "-b:v",    "2M",       "-minrate", "2M",
                             "-maxrate",    "2M",      "-bufsize", "1M",       "-x264-params",
                             "nal-hrd=cbr", "-c:a",    "aac",      "-t",       std::to_string(kSeconds)});
    const fs::path matroska = ts::testMediaDir() / "ranges-deep-2M.mkv";
    ts::makeOnce(matroska, args);
    const fs::path mp4 = ts::testMediaDir() / "ranges-deep-2M.mp4";
    ts::makeOnce(mp4, {"-i", matroska.string(), "-c", "copy"});
    const fs::path live = ts::testMediaDir() / "ranges-deep-2M-live.mkv";
    ts::makeOnceThroughPipe(live, with(args, {"-f", "matroska"}));
    const fs::path killed = ts::writeOnce(ts::testMediaDir() / "ranges-deep-2M-killed.mkv",
                                          ts::matroskaCrashedInLastCluster(ts::readFile(matroska), true));
    const fs::path noCues = ts::writeOnce(ts::testMediaDir() / "ranges-deep-2M-no-cues.mkv",
                                          ts::matroskaWithoutCues(ts::readFile(matroska), false));
    const fs::path voidCues = ts::writeOnce(ts::testMediaDir() / "ranges-deep-2M-void-cues.mkv",
                                            ts::matroskaWithoutCues(ts::readFile(matroska), true));
    const fs::path kept = ts::writeOnce(ts::testMediaDir() / "ranges-deep-2M-live-from-9s.mkv",
                                        ts::matroskaFromCluster(ts::readFile(live), 9.0));
    // The sound's first 21 ms are its encoder's priming: the range's times count from the first
    // picture. The kept file's count from its sound's start, which leads its first key frame.
    const ts::DecodedPictures pictures = ts::decodePictures(matroska.string());
    struct Row {
        const char* name;
        fs::path file;
        double startsAt;  // s: where the file's time 0 lies on the whole recording's
    };
    const std::vector<Row> rows = {
        {"ordinary", matroska, 0.0},
        {"written live", live, 0.0},
        {"left by a killed writer", killed, 0.0},
        {"its segment's size stated, without an index", noCues, 0.0},
        {"its index turned into padding", voidCues, 0.0},
        {"written live, kept from a cluster between key frames", kept,
         std::stod(ts::probeValue(kept, "a:0", "start_time")) - std::stod(ts::probeValue(live, "v:0", "start_time"))},
    };
    // 2 s from 89 % of the way, a flash and its beep half a second in; each output frame's
    // middle halfway between two of the source's pictures.
    constexpr int kBegin = 53520, kEnd = 55520;
    const double range = (kEnd - kBegin) / 1000.0;
    for (bool oneThread : {true, false}) {
        auto convert = [&](const fs::path& file, int begin, const ts::TempDir& dir, int64_t& bytes) {
            const int64_t before = ts::bytesReadByProcess();
            const std::string out = ts::convertToSmallMp4(
                file, dir.path(), oneThread,
                {"--fps", "25", "--begin", std::to_string(begin), "--end", std::to_string(begin + kEnd - kBegin)});
            bytes = ts::bytesReadByProcess() - before;  // qcconv's, once it has ended
            return out;
        };
        ts::TempDir mp4Dir;
        int64_t mp4Read = 0;
        convert(mp4, kBegin, mp4Dir, mp4Read);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + modeName(oneThread));
            // The same place in the recording, to the file's millisecond.
            const int begin = int(std::lround(kBegin - row.startsAt * 1000.0));
            const double beginOnWhole = row.startsAt + begin / 1000.0;
            ts::TempDir dir;
            int64_t read = 0;
            const std::string out = convert(row.file, begin, dir, read);
            ASSERT_FALSE(out.empty());
            EXPECT_LT(read, 2 * mp4Read) << "the MP4's range read " << mp4Read << " bytes";

            const ts::PictureMatch match = ts::compareShownPictures(pictures, out, beginOnWhole);
            EXPECT_GE(match.compared, 49);
            EXPECT_GE(match.worstPsnr, kPsnrFloor) << "at " << match.worstAt << " s of the output";
            const auto seen = ts::flashTimes(out), heard = ts::beepTimes(out);
            EXPECT_EQ(seen.size(), 1u);
            EXPECT_EQ(heard.size(), 1u);
            if (seen.size() == 1 && heard.size() == 1) {
                EXPECT_NEAR(seen[0], 54.0 - beginOnWhole, kFrame);
                EXPECT_NEAR(heard[0], seen[0], kBeepTolerance) << "the sound in step with the pictures";
            }
            const ts::ToneCourse tone = ts::toneCourse(out);
            EXPECT_NEAR(tone.startSeconds, 0.0, 0.005);
            EXPECT_NEAR(tone.endSeconds, range, 0.03);
            EXPECT_TRUE(tone.holes.empty()) << "a hole at " << tone.holes.front().at << " s";
        }
    }
}

}  // namespace range_edges_media_test
