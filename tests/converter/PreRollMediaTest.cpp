// Matroska files cut by stream copy between key frames, their pre-roll (the pictures and sound
// from the key frame before the cut on) stored before time 0, as FFmpeg wrote every such cut
// before 2013 and still does asked not to shift it. What lies before 0 is decoded for the
// pictures after it and not shown: both modes start the output with the picture at time 0, show
// every picture after it at its time, last the file's stated length, keep the sound from 0 whole
// and in step, and count a range from that time 0.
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
#include <filesystem>
#include <string>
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
// Where the cut is asked, between the programme's key frames, and how long it is.
constexpr double kCutAt = 2.28;
constexpr double kCutLength = 3.6;

struct Shape {
    const char* name;
    const char* file;
    std::vector<std::string> video;
};

// 12 s of the flash-and-beep programme at 25 pictures a second with two B-frames and AAC sound,
// written by FFmpeg as a Matroska file, and its stream copy from kCutAt with the pre-roll kept
// before 0.
fs::path wholeOf(const Shape& shape)
{
    std::vector<std::string> output = shape.video;
    output.insert(output.end(), {"-bf", "2", "-c:a", "aac", "-f", "matroska"});
    return ts::programme(std::string(shape.file) + ".mkv", "320x240", 12, output);
}

fs::path preRollCut(const Shape& shape)
{
    const fs::path whole = wholeOf(shape);
    const fs::path cut = ts::testMediaDir() / (std::string(shape.file) + "-pre-roll-cut.mkv");
    ts::makeOnce(cut, {"-ss", std::to_string(kCutAt), "-i", whole.string(), "-c", "copy", "-t",
                       std::to_string(kCutLength), "-avoid_negative_ts", "disabled", "-f", "matroska"});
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
    };
    return all;
}

double probed(const fs::path& file, const std::string& stream, const std::string& entry)
{
    return ts::probeNumber(file.string(), stream, entry);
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

Expected expected(const fs::path& whole, const fs::path& cut, double begin, double length)
{
    Expected e;
    // The programme's pictures start a little after its sound (the muxer shifts the AAC priming
    // to 0): the cut's output starts, as the whole's does, with its first picture after its time 0.
    const double first = probed(whole, "v:0", "start_time");
    e.from = kCutAt + first + begin;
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
// long.
void expectPreRollHidden(const fs::path& cut, const Expected& e, double length, const std::vector<std::string>& range)
{
    double lengths[2] = {0.0, 0.0};
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "parallel");
        ts::TempDir dir;
        const std::string out = ts::convertToSmallMp4(cut, dir.path(), oneThread, range);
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
        ASSERT_NEAR(length, kCutLength, 0.2) << "the cut's stated length";
        expectPreRollHidden(cut, expected(wholeOf(shape), cut, 0.0, length), length, {});
    }
}

// A range inside the cut, before its first key frame at or after 0: it counts from the cut's 0.
TEST(PreRoll, ARangeInsideAMatroskaPreRollCutCountsFromItsTimeZero)
{
    const Shape& shape = shapes()[1];
    const fs::path cut = preRollCut(shape);
    constexpr double kBegin = 0.7, kEnd = 2.9;
    expectPreRollHidden(
        cut, expected(wholeOf(shape), cut, kBegin, kEnd - kBegin), kEnd - kBegin,
        {"--begin", std::to_string(std::lround(kBegin * 1000)), "--end", std::to_string(std::lround(kEnd * 1000))});
}

}  // namespace pre_roll_media_test
