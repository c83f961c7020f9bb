// Matroska files cut by stream copy between key frames, their pre-roll (the pictures and sound
// from the key frame before the cut on) stored before time 0, as FFmpeg wrote every such cut
// before 2013 and still does asked not to shift it. What lies before 0 is decoded for the
// pictures after it and not shown: both modes start the output with the picture at time 0, show
// every picture after it at its time, last the file's stated length, keep the sound from 0 whole
// and in step, and count a range from that time 0.
#include "tests/support/FileEndFixtures.h"
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/Programmes.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pre_roll_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kFrameRate = 25.0;  // the output's
constexpr double kFrame = 1.0 / kFrameRate;
constexpr double kSyncTolerance = 0.045;
constexpr double kToneTolerance = 0.045;
constexpr double kPsnrFloor = 28.0;
// testsrc2's pictures are 125 bright on average, a white one 235.
constexpr double kLit = 200.0;
constexpr double kBeep = 0.04;
constexpr int kWholeLength = 12;
// Where the cut is asked, between the programme's key frames, and how long it is.
constexpr double kCutAt = 2.28;
constexpr double kCutLength = 3.6;

const std::vector<std::string> kAac = {"-c:a", "aac"};
// PCM comes in Matroska as a block every 21 ms: dozens of them may come before a picture's.
const std::vector<std::string> kPcm = {"-c:a", "pcm_s16le"};
const std::vector<std::string> kMpeg2 = {"-c:v", "mpeg2video", "-b:v", "1500k", "-g", "100"};

struct Shape {
    const char* name;
    const char* file;
    std::vector<std::string> video;
    std::vector<std::string> sound = kAac;
    double cutAt = kCutAt;
    // 0: to the whole's end, where no picture of the cut lacks a B-frame its copy left out.
    double cutLength = kCutLength;
    int wholeLength = kWholeLength;
    // Beside its sound, an AC-3 copy of it and subtitles: the index names the subtitles' blocks,
    // the first of them long before the pictures' first key frame after the cut.
    bool subtitled = false;
};

// Subtitles that start after kCutAt, on the whole programme's clock.
constexpr const char* kSubtitles =
    "1\n00:00:03,100 --> 00:00:04,000\none\n\n"
    "2\n00:00:06,000 --> 00:00:07,000\ntwo\n\n"
    "3\n00:00:09,000 --> 00:00:10,000\nthree\n";

// The shape's length of the flash-and-beep programme at 25 pictures a second with two B-frames, written by
// FFmpeg as a Matroska file, and its stream copy from the shape's cut with the pre-roll kept
// before 0.
fs::path wholeOf(const Shape& shape)
{
    std::vector<std::string> output = shape.video;
    output.insert(output.end(), {"-bf", "2"});
    output.insert(output.end(), shape.sound.begin(), shape.sound.end());
    output.insert(output.end(), {"-f", "matroska"});
    return ts::programme(std::string(shape.file) + ".mkv", "320x240", shape.wholeLength, output);
}

// The whole programme the shape's cut is made of: with subtitles and a second sound, where the
// shape has them, the programme's own first.
fs::path cutSourceOf(const Shape& shape)
{
    const fs::path whole = wholeOf(shape);
    if (!shape.subtitled) return whole;
    const fs::path subtitles = ts::writeOnce(ts::testMediaDir() / (std::string(shape.file) + ".srt"), kSubtitles);
    const fs::path subtitled = ts::testMediaDir() / (std::string(shape.file) + "-with-subtitles.mkv");
    ts::makeOnce(subtitled, {"-i",     whole.string(), "-i",     subtitles.string(),
                             "-map",   "0:v",          "-map",   "0:a",
                             "-map",   "0:a",          "-map",   "1",
                             "-c:v",   "copy",         "-c:a:0", "copy",
                             "-c:a:1", "ac3",          "-c:s",   "srt",
                             "-f",     "matroska"});
    return subtitled;
}

fs::path preRollCut(const Shape& shape)
{
    const fs::path whole = cutSourceOf(shape);
    const fs::path cut = ts::testMediaDir() / (std::string(shape.file) + "-pre-roll-cut.mkv");
    std::vector<std::string> args = {"-ss", std::to_string(shape.cutAt), "-i", whole.string(), "-map", "0", "-c",
                                     "copy"};
    if (shape.cutLength > 0.0) args.insert(args.end(), {"-t", std::to_string(shape.cutLength)});
    args.insert(args.end(), {"-avoid_negative_ts", "disabled", "-f", "matroska"});
    ts::makeOnce(cut, args);
    return cut;
}

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all = {
        {"MPEG-4 Part 2 in groups of 250", "pre-roll-mpeg4-g250", {"-c:v", "mpeg4", "-q:v", "4", "-g", "250"}},
        {"H.264 in groups of 250", "pre-roll-h264-g250", {"-c:v", "libx264", "-preset", "veryfast", "-g", "250"}},
        {"H.264 in groups of 100, a key frame inside the cut",
         "pre-roll-h264-g100",
         {"-c:v", "libx264", "-preset", "veryfast", "-g", "100"}},
        // The cut's first picture comes 20 ms after 0, its sound's first block sooner.
        {"MPEG-2 with PCM cut at 0.5 s", "pre-roll-mpeg2-pcm-05", kMpeg2, kPcm, 0.5, 0.0},
        {"MPEG-2 with PCM cut at 4.5 s", "pre-roll-mpeg2-pcm-45", kMpeg2, kPcm, 4.5, 0.0},
        // A picture a second: some 50 blocks of sound come between two pictures.
        {"a slideshow with PCM",
         "pre-roll-slideshow-pcm",
         {"-c:v", "libx264", "-preset", "veryfast", "-r", "1", "-g", "250"},
         kPcm,
         2.5,
         0.0},
    };
    return all;
}

// Converted for a range only: whole, it is read from its start as the shapes above are.
const Shape& subtitledShape()
{
    static const Shape shape = {"H.264 in groups of 250 with AC-3 and subtitles",
                                "pre-roll-h264-g250-srt",
                                {"-c:v", "libx264", "-preset", "veryfast", "-g", "250"},
                                kAac,
                                kCutAt,
                                0.0,
                                kWholeLength,
                                true};
    return shape;
}

const Shape& shapeNamed(const std::string& file)
{
    if (file == subtitledShape().file) return subtitledShape();
    const auto& all = shapes();
    return *std::find_if(all.begin(), all.end(), [&](const Shape& shape) { return file == shape.file; });
}

double probed(const fs::path& file, const std::string& stream, const std::string& entry)
{
    return ts::probeNumber(file.string(), stream, entry);
}

// The time of the cut's first block at or after 0, in s: where its output starts, its first
// picture shown there where the sound comes first.
double firstTimeFromZero(const fs::path& cut)
{
    const ts::ProcessResult probe =
        ts::runProcess("ffprobe", {"-v", "error", "-show_entries", "packet=pts_time", "-of", "csv=p=0", cut.string()});
    double first = 0.0;
    bool found = false;
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        double pts = 0.0;
        if (std::sscanf(line.c_str(), "%lf", &pts) != 1 || pts < 0.0) continue;
        first = found ? std::min(first, pts) : pts;
        found = true;
    }
    return first;
}

// What converting the cut from `begin` (s of its clock) for `length` s must give, on the whole
// programme's clock: the picture on screen at the begin first, none of the pre-roll's, then
// each later one at its time; the flashes and beeps in between, and the tone to its end.
struct Expected {
    double from = 0.0;     // the begin, on the whole's clock
    double toneEnd = 0.0;  // on the output's clock
    ts::DecodedPictures pictures;
    std::vector<double> flashes;
    std::vector<double> beeps;
};

Expected expected(const Shape& shape, const fs::path& cut, double begin, double length)
{
    const fs::path whole = wholeOf(shape);
    Expected e;
    // The programme's pictures start a little after its sound (the muxer shifts the AAC priming
    // to 0): the cut's output starts, as the whole's does, with its first picture after its time 0.
    const double first = probed(whole, "v:0", "start_time");
    // From 0, the output starts where the cut's first stream does, at the whole's first picture
    // where both start at the cut.
    e.from = shape.cutAt + (begin > 0.0 ? first + begin : std::max(first, firstTimeFromZero(cut)));
    e.toneEnd = std::min(length, ts::packetsEnd(cut.string(), "a:0") - first - begin);
    const ts::DecodedPictures decoded = ts::decodePictures(whole.string());
    e.pictures = {decoded.width, decoded.height, decoded.samples, {}, {}};
    size_t shown = decoded.times.size();
    for (size_t i = 0; i < decoded.times.size(); ++i) {
        const double at = first + decoded.times[i];
        if (at < e.from - begin - 0.001) continue;
        if (shown == decoded.times.size() || at <= e.from + 0.001) shown = i;
    }
    for (size_t i = shown; i < decoded.times.size(); ++i) {
        e.pictures.times.push_back(i == shown ? 0.0 : first + decoded.times[i] - e.from);
        e.pictures.pictures.push_back(decoded.pictures[i]);
    }
    for (double t : ts::flashTimes(whole.string(), kLit))
        if (t >= e.from && t < e.from + length) e.flashes.push_back(t);
    for (double t : ts::beepTimes(whole.string(), true))
        if (t >= e.from - kBeep && t < e.from + length) e.beeps.push_back(t);
    return e;
}

// Converts `cut` in both modes, `range` added to qcconv's options: the output is `e`, `length` s
// long. `reads`, where given, gets the bytes each conversion read, the one thread's first.
void expectPreRollHidden(const fs::path& cut, const Expected& e, double length, const std::vector<std::string>& range,
                         std::vector<int64_t>* reads = nullptr)
{
    double lengths[2] = {0.0, 0.0};
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "parallel");
        ts::TempDir dir;
        const int64_t before = ts::bytesReadByProcess();
        const std::string out = ts::convertToSmallMp4(cut, dir.path(), oneThread, range);
        if (reads) reads->push_back(ts::bytesReadByProcess() - before);  // qcconv's, once it has ended
        ASSERT_FALSE(out.empty());
        const double got = lengths[oneThread] = probed(out, "", "duration");
        EXPECT_NEAR(got, length, kFrame + 0.001);

        const std::vector<size_t> misplaced =
            ts::misplacedPictures(e.pictures, ts::decodePictures(out), kFrameRate, kPsnrFloor);
        EXPECT_TRUE(misplaced.empty()) << misplaced.size() << " pictures not the source's at their time, the first at "
                                       << (misplaced.empty() ? 0.0 : double(misplaced.front()) * kFrame) << " s";
        ts::expectSameTimes(e.flashes, ts::flashTimes(out, kLit), e.from, kSyncTolerance, "flash");
        ts::expectSameTimes(e.beeps, ts::beepTimes(out, true), e.from, kSyncTolerance, "beep");

        const ts::ToneCourse tone = ts::toneCourse(out);
        EXPECT_NEAR(tone.startSeconds, 0.0, kToneTolerance);
        EXPECT_NEAR(tone.endSeconds, e.toneEnd, kToneTolerance);
        for (const ts::ToneHole& hole : tone.holes)
            ADD_FAILURE() << "a hole at " << hole.at << " s of " << hole.ms << " ms";
    }
    EXPECT_NEAR(lengths[0], lengths[1], kFrame + 0.001) << "the modes differ in length";
}

TEST(PreRoll, AMatroskaPreRollBeforeZeroIsDecodedAndNotShown)
{
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const fs::path cut = preRollCut(shape);
        const double length = probed(cut, "", "duration");
        const double stated =
            shape.cutLength > 0.0 ? shape.cutLength : probed(wholeOf(shape), "", "duration") - shape.cutAt;
        ASSERT_NEAR(length, stated, 0.2) << "the cut's stated length";
        expectPreRollHidden(cut, expected(shape, cut, 0.0, length), length, {});
    }
}

// A range inside the cut, before its first key frame at or after 0, or from 0: it counts from the
// cut's 0. One with subtitles lies after their first indexed block and before the pictures' first
// key frame after 0 (7.72 s).
TEST(PreRoll, ARangeInsideAMatroskaPreRollCutCountsFromItsTimeZero)
{
    struct Range {
        const char* file;
        double begin;
        double end;
    };
    for (const Range& range : {Range{"pre-roll-h264-g250", 0.7, 2.9}, Range{"pre-roll-mpeg2-pcm-05", 0.0, 2.9},
                               Range{"pre-roll-mpeg2-pcm-45", 0.0, 2.9}, Range{"pre-roll-slideshow-pcm", 0.0, 2.9},
                               Range{"pre-roll-h264-g250-srt", 5.0, 7.0}}) {
        const Shape& shape = shapeNamed(range.file);
        SCOPED_TRACE(shape.name);
        const fs::path cut = preRollCut(shape);
        expectPreRollHidden(cut, expected(shape, cut, range.begin, range.end - range.begin), range.end - range.begin,
                            {"--begin", std::to_string(std::lround(range.begin * 1000)), "--end",
                             std::to_string(std::lround(range.end * 1000))});
    }
}

// The bytes vfprobe reads to open `file`, then to open it again in the same process.
std::pair<int64_t, int64_t> openingReads(const fs::path& file)
{
    const ts::ProcessResult run = ts::runProcess(ts::builtProgram("vfprobe"), {file.string(), "--io", "--twice"});
    std::pair<int64_t, int64_t> reads = {-1, -1};
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        long long bytes = 0;
        if (std::sscanf(line.c_str(), "first opening: %lld", &bytes) == 1) reads.first = bytes;
        if (std::sscanf(line.c_str(), "second opening: %lld", &bytes) == 1) reads.second = bytes;
    }
    return reads;
}

// A pre-roll cut of some length reads about what the same cut into an MP4 (an edit list) reads:
// its pre-roll lies in its first cluster, the rest is an ordinary file with its index. Where its
// writer left no index, it reads about what the indexed cut reads, sought by its clusters. Opened,
// opened again, and converted from a range deep in it in both modes, neither reading it whole nor
// from its start; its pictures and sound there are the source's.
TEST(PreRoll, AMatroskaPreRollCutIsOpenedAndSoughtReadingAboutWhatItsMp4Reads)
{
    // A minute at a steady 2 Mbit/s, so that the bytes read are the source's more than the
    // program's own, cut 1.5 s after a key frame.
    const Shape shape = {"H.264 in groups of 50 at 2 Mbit/s",
                         "pre-roll-h264-g50-2M",
                         {"-c:v", "libx264", "-preset", "veryfast", "-g", "50", "-b:v", "2M", "-minrate", "2M",
                          "-maxrate", "2M", "-bufsize", "1M", "-x264-params", "nal-hrd=cbr"},
                         kAac,
                         25.5,
                         0.0,
                         60};
    const fs::path cut = preRollCut(shape);
    const fs::path twin = ts::testMediaDir() / "pre-roll-h264-g50-2M-twin.mp4";
    ts::makeOnce(twin, {"-ss", std::to_string(shape.cutAt), "-i", wholeOf(shape).string(), "-c", "copy"});
    // Reading the cut whole once more than its twin reads it would pass this.
    const auto margin = int64_t(fs::file_size(cut) / 2);

    const double length = probed(cut, "", "duration");
    const double begin = std::floor(length * 0.9), end = begin + 2.0;
    const std::vector<std::string> range = {"--begin", std::to_string(std::lround(begin * 1000)), "--end",
                                            std::to_string(std::lround(end * 1000))};
    struct Reads {
        std::pair<int64_t, int64_t> opened;
        std::vector<int64_t> range;  // the one thread's first
    };
    Reads twinReads = {openingReads(twin), {}};
    ASSERT_GT(twinReads.opened.first, 0);
    ASSERT_GE(twinReads.opened.second, 0);
    for (bool oneThread : {true, false}) {
        ts::TempDir dir;
        const int64_t before = ts::bytesReadByProcess();
        ASSERT_FALSE(ts::convertToSmallMp4(twin, dir.path(), oneThread, range).empty());
        twinReads.range.push_back(ts::bytesReadByProcess() - before);
    }

    struct Row {
        const char* name;
        fs::path file;
        const Reads* against;  // what it reads about as much as
        const char* what;
    };
    Reads indexedReads;
    const Row rows[] = {
        {"indexed", cut, &twinReads, "its MP4 twin"},
        // As a writer stopped before its index leaves it, or one that writes none.
        {"its index made padding",
         ts::writeOnce(ts::testMediaDir() / "pre-roll-h264-g50-2M-void-cues.mkv",
                       ts::matroskaWithoutCues(ts::readFile(cut), true)),
         &indexedReads, "the indexed cut"},
        {"without an index",
         ts::writeOnce(ts::testMediaDir() / "pre-roll-h264-g50-2M-no-cues.mkv",
                       ts::matroskaWithoutCues(ts::readFile(cut), false)),
         &indexedReads, "the indexed cut"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Reads& against = *row.against;
        Reads reads = {openingReads(row.file), {}};
        EXPECT_LT(reads.opened.first, against.opened.first + margin)
            << row.what << "'s opening read " << against.opened.first;
        EXPECT_LT(reads.opened.second, against.opened.second + margin)
            << row.what << "'s second opening read " << against.opened.second;

        expectPreRollHidden(row.file, expected(shape, row.file, begin, end - begin), end - begin, range, &reads.range);
        ASSERT_EQ(reads.range.size(), 2u);
        ASSERT_EQ(against.range.size(), 2u);
        EXPECT_LT(reads.range[0], against.range[0] + margin)
            << "one thread; " << row.what << "'s range read " << against.range[0];
        EXPECT_LT(reads.range[1], against.range[1] + margin)
            << "parallel; " << row.what << "'s range read " << against.range[1];
        if (row.file == cut) indexedReads = reads;
    }
}

}  // namespace pre_roll_media_test
