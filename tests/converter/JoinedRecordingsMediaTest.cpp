// MPEG transport streams joined end to end as recorders and `cat` leave them: each recording's
// clock runs apart from the others', and the join must be followed wherever it lies, also where
// the opening's look at a few offsets of the file does not meet it. Each source is a run of
// flash-and-beep recordings over a quiet tone, converted on one thread and in parallel: the
// output lasts as long as its recordings together, every beep is heard with its flash, the
// sound has no hole the recordings do not have, and every picture is the source's. Recordings on
// one clock with a pause between them, their pictures going on off the output's frames, show
// each picture once.
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace joined_recordings_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kLengthTolerance = 0.1;
constexpr double kSyncTolerance = 0.045;
constexpr double kPsnrFloor = 28.0;
constexpr double kHoleToleranceMs = 50.0;
// An MP2 frame at 48 kHz lasts 24 ms: a recording's sound ends up to that much before its
// pictures, with a margin for where the silence is measured.
constexpr double kFrameHoleMs = 30.0;
// The level of the tone under the beeps, which shows holes in the sound.
constexpr double kTone = 0.05;

constexpr double kFrameRate = 25.0;

// Moving pictures of `size`, dark enough for the flashes to show.
std::string moving(const std::string& size) { return "testsrc2=s=" + size + ":r=25,lutyuv=y=val*0.3"; }

// How ffmpeg writes a recording's sound: MP2, as broadcasts carry it.
const std::vector<std::string> kRecordedSound = {"-c:a", "mp2", "-b:a", "192k", "-ac", "1"};

// One recording as a broadcast recorder writes it: MPEG-2 pictures with B-frames and MP2 sound.
// The multiplex is padded to `muxRate` bits a second, so that the recording takes the bytes of
// a broadcast's rate while its small pictures encode in a moment: where a join lies among the
// look's offsets is a matter of bytes.
struct Recording {
    int seconds = 10;
    double offset = 0.0;     // the clock's start, in s (MPEG-TS adds its own 1.4 s)
    double soundFrom = 0.0;  // the sound starts this long after the pictures
    const char* muxRate = "18000000";
    double picturesFrom = 0.0;  // the pictures start this long after the sound
    const char* size = "160x120";
};

fs::path record(const Recording& r)
{
    std::ostringstream name;
    name << "joins-tone-" << r.seconds << "s-at" << r.offset << "-sound" << int(r.soundFrom * 1000) << "-pictures"
         << int(r.picturesFrom * 1000) << "-" << r.muxRate << (r.size == std::string("160x120") ? "" : r.size) << ".ts";
    const fs::path target = ts::testMediaDir() / name.str();
    std::vector<std::string> args = ts::flashAndBeepInputs(moving(r.size), 48000, kTone);
    // The sound cut away at the start rather than delayed (-itsoffset): its beeps stay with
    // their flashes, and it starts that much after the pictures all the same.
    if (r.soundFrom > 0.0) args.insert(args.end(), {"-af", "atrim=start=" + std::to_string(r.soundFrom)});
    if (r.picturesFrom > 0.0) args.insert(args.end(), {"-vf", "trim=start=" + std::to_string(r.picturesFrom)});
    args.insert(args.end(), {"-c:v", "mpeg2video", "-q:v", "3", "-g", "12", "-bf", "2", "-t", std::to_string(r.seconds),
                             "-muxrate", r.muxRate, "-output_ts_offset", std::to_string(r.offset)});
    args.insert(args.end(), kRecordedSound.begin(), kRecordedSound.end());
    ts::makeOnce(target, args);
    return target;
}

// The recordings joined by `cat`, made once per build.
fs::path joined(const std::string& name, const std::vector<Recording>& recordings)
{
    const fs::path target = ts::testMediaDir() / (name + "-tone.ts");
    if (fs::exists(target)) return target;
    std::vector<fs::path> parts;
    for (const Recording& r : recordings) parts.push_back(record(r));
    // Tests run in parallel processes: the file appears whole or not at all.
    fs::path partial = target;
    partial += "." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        for (const fs::path& part : parts) out << std::ifstream(part, std::ios::binary).rdbuf();
    }
    fs::rename(partial, target);
    return target;
}

struct JoinCase {
    const char* name;
    std::vector<Recording> recordings;
};

void expectWhole(const JoinCase& c, bool oneThread)
{
    SCOPED_TRACE(std::string(c.name) + (oneThread ? ", one thread" : ", parallel"));
    const fs::path source = joined(c.name, c.recordings);
    ts::TempDir dir;
    const std::string out = ts::convertToSmallMp4(source, dir.path(), oneThread);
    ASSERT_FALSE(out.empty());

    double seconds = 0.0;
    for (const Recording& r : c.recordings) seconds += r.seconds;
    EXPECT_NEAR(std::stod(ts::probeValue(out, "", "duration")), seconds, kLengthTolerance) << "the recordings' sum";

    // Every recording lasts whole periods: its flashes, and the beeps of the sound it has, sound
    // every period from the output's start.
    const auto seen = ts::flashTimes(out), heard = ts::beepTimes(out);
    double start = 0.0;
    for (const Recording& r : c.recordings) {
        for (double at = 0.0; at < r.seconds; at += ts::kFlashPeriod) {
            const double flash = start + at;
            auto near = [&](const std::vector<double>& times) {
                return std::any_of(times.begin(), times.end(),
                                   [&](double t) { return std::abs(t - flash) <= kSyncTolerance; });
            };
            if (at >= r.picturesFrom) {
                EXPECT_TRUE(near(seen)) << "no flash at " << flash << " s";
            }
            if (at >= r.soundFrom) {
                EXPECT_TRUE(near(heard)) << "no beep at " << flash << " s";
            }
        }
        start += r.seconds;
    }
    for (double beep : heard)
        EXPECT_NEAR(beep, std::round(beep / ts::kFlashPeriod) * ts::kFlashPeriod, kSyncTolerance)
            << "a beep out of place";

    // The tone goes on across every join, with the recordings' own gaps: a recording's sound
    // starting after its pictures, and the short ones its sound has where it starts and where
    // its last MP2 frame ends, up to a frame before its pictures do.
    const ts::ToneCourse tone = ts::toneCourse(out);
    std::vector<ts::ToneHole> gaps;
    std::vector<double> edges;  // where a recording's sound starts
    start = 0.0;
    for (const Recording& r : c.recordings) {
        if (start > 0.0 && r.soundFrom > 0.0) gaps.push_back({start, r.soundFrom * 1000.0});
        if (start > 0.0) edges.push_back(start + r.soundFrom);
        start += r.seconds;
    }
    size_t found = 0;
    for (const ts::ToneHole& hole : tone.holes) {
        const bool gap = std::any_of(gaps.begin(), gaps.end(), [&](const ts::ToneHole& g) {
            return std::abs(hole.at - g.at) <= kHoleToleranceMs / 1000.0 &&
                   std::abs(hole.ms - g.ms) <= kHoleToleranceMs;
        });
        const bool edge = hole.ms <= kFrameHoleMs && std::any_of(edges.begin(), edges.end(), [&](double at) {
                              return std::abs(hole.at - at) <= kFrameHoleMs / 1000.0;
                          });
        found += gap ? 1 : 0;
        EXPECT_TRUE(gap || edge) << "a hole in the sound at " << hole.at << " s of " << hole.ms << " ms";
    }
    EXPECT_EQ(found, gaps.size()) << "the recordings' gaps";

    // Every picture is the source's, decoded from its start, in the order of its recordings; a
    // recording whose pictures start after its sound shows the picture before until they do.
    ts::DecodedPictures want = ts::decodePictures(source.string());
    const ts::DecodedPictures got = ts::decodePictures(out);
    size_t first = 0;  // the recording's first picture in `want`
    for (const Recording& r : c.recordings) {
        if (first > 0 && r.picturesFrom > 0.0) {
            const auto held = want.pictures[first - 1];
            const auto repeats = size_t(std::lround(r.picturesFrom * kFrameRate));
            want.pictures.insert(want.pictures.begin() + std::ptrdiff_t(first), repeats, held);
            first += repeats;
        }
        first += size_t(std::lround((r.seconds - r.picturesFrom) * kFrameRate));
    }
    ASSERT_EQ(got.pictures.size(), want.pictures.size()) << "pictures";
    double worst = ts::kIdenticalPsnr;
    size_t worstAt = 0;
    for (size_t i = 0; i < got.pictures.size(); ++i)
        if (const double match = ts::psnr(got.pictures[i], want.pictures[i]); match < worst) {
            worst = match;
            worstAt = i;
        }
    EXPECT_GE(worst, kPsnrFloor) << "at picture " << worstAt;
}

// A second recording an hour ahead whose sound starts after its pictures, or before them: the
// streams' jumps lie megabytes apart in the file, at a camcorder's rate further apart than the
// opening's look reads at one place, and seconds apart in their content.
TEST(JoinedRecordings, SoundBehindItsPicturesAtTheJoin)
{
    const char* const camcorder = "24000000";
    const char* const dense = "40000000";
    const std::vector<JoinCase> cases = {
        {"joins-sound-0.6s-behind", {{10, 0}, {10, 3600, 0.6}}},
        {"joins-sound-1.5s-behind", {{10, 0}, {10, 3600, 1.5}}},
        {"joins-24m-sound-3s-behind", {{12, 0, 0.0, camcorder}, {12, 3600, 3.0, camcorder}}},
        {"joins-40m-sound-1s-behind", {{12, 0, 0.0, dense}, {12, 3600, 1.0, dense}}},
        {"joins-24m-sound-8s-behind", {{12, 0, 0.0, camcorder}, {12, 3600, 8.0, camcorder}}},
        {"joins-24m-pictures-4s-behind", {{12, 0, 0.0, camcorder}, {12, 3600, 0.0, camcorder, 4.0}}},
        {"joins-24m-pictures-8s-behind", {{12, 0, 0.0, camcorder}, {12, 3600, 0.0, camcorder, 8.0}}},
    };
    for (const JoinCase& c : cases)
        for (bool oneThread : {true, false}) expectWhole(c, oneThread);
}

// Short recordings between two long ones fall between two of the offsets the opening looks at.
// Their clocks go forward from one to the next, or each starts again as MPEG-TS starts it.
TEST(JoinedRecordings, ShortRecordingsBetweenLongOnes)
{
    const char* const dense = "40000000";
    const char* const thin = "4000000";
    const std::vector<JoinCase> cases = {
        {"joins-short-forward",
         {{16, 0, 0.0, dense},
          {2, 5000, 0.0, thin},
          {4, 9000, 0.0, thin},
          {6, 13000, 0.0, thin},
          {16, 20000, 0.0, dense}}},
        {"joins-short-restarting",
         {{16, 0, 0.0, dense}, {2, 0, 0.0, thin}, {4, 0, 0.0, thin}, {6, 0, 0.0, thin}, {16, 0, 0.0, dense}}},
    };
    for (const JoinCase& c : cases)
        for (bool oneThread : {true, false}) expectWhole(c, oneThread);
}

// What the opening estimates the source's length at, in s (vfprobe's video duration).
double openingsLength(const fs::path& source)
{
    const auto run = ts::runProcess(ts::builtProgram("vfprobe"), {source.string()});
    const auto at = run.output.find("video 0: ");
    if (run.exitCode != 0 || at == std::string::npos) return -1.0;
    return std::stod(run.output.substr(at + 9)) / 1000.0;
}

// A short recording whose clock lies apart from the clock around it, which goes on as if it were
// not there: the opening's look at a few offsets finds one clock throughout. The parallel
// pipeline then cuts the source into slices by time, and the slice whose reading meets the
// recording must take it and go on to the end.
TEST(JoinedRecordings, ARecordingTheOpeningDoesNotMeet)
{
    const char* const rate = "2000000";
    const char* const thin = "1000000";
    const std::vector<JoinCase> cases = {
        {"joins-unseen-ahead", {{42, 0, 0.0, rate}, {2, 5000, 0.0, thin}, {40, 42, 0.0, rate}}},
        {"joins-unseen-restarting", {{42, 0, 0.0, rate}, {2, 0, 0.0, thin}, {40, 42, 0.0, rate}}},
    };
    for (const JoinCase& c : cases) {
        // Else the row no longer shows what it is for.
        ASSERT_NEAR(openingsLength(joined(c.name, c.recordings)), 82.0, kLengthTolerance) << c.name;
        for (bool oneThread : {true, false}) expectWhole(c, oneThread);
    }
}

// The pictures of `files` one after the other, each at its place on the output's frames.
ts::DecodedPictures inTurn(const std::vector<std::string>& files)
{
    ts::DecodedPictures all;
    for (const std::string& file : files) {
        const ts::DecodedPictures one = ts::decodePictures(file);
        all.pictures.insert(all.pictures.end(), one.pictures.begin(), one.pictures.end());
    }
    for (size_t i = 0; i < all.pictures.size(); ++i) all.times.push_back(double(i) / kFrameRate);
    return all;
}

// Recordings joined end to end, converted into two files with a limit of about half the whole
// output each: the one-thread mode changes files where the limit is reached, the parallel one
// between its parts, which must be cut for a source read front to back as for any other. Both
// files are written, and together they show every picture once, in order.
TEST(JoinedRecordings, SplitIntoTwoFilesBySizeHoldsEveryPictureOnceInOrder)
{
    const char* const thin = "2000000";
    const std::vector<JoinCase> cases = {
        {"joins-split-two", {{10, 0, 0.0, thin}, {10, 3600, 0.0, thin}}},
        {"joins-split-three", {{8, 0, 0.0, thin}, {8, 3600, 0.0, thin}, {8, 7200, 0.0, thin}}},
    };
    for (const JoinCase& c : cases) {
        const fs::path source = joined(c.name, c.recordings);
        ts::DecodedPictures want = ts::decodePictures(source.string());
        // The recordings' clocks lie hours apart: their pictures follow each other on the output's.
        for (size_t i = 0; i < want.times.size(); ++i) want.times[i] = double(i) / kFrameRate;
        double seconds = 0.0;
        for (const Recording& r : c.recordings) seconds += r.seconds;
        // 160x120 at 300 kbit/s with its sound: about 60 KB a second, so 55 % of the whole.
        const std::string limitKB = std::to_string(int(0.55 * 60.0 * seconds));
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const fs::path second = dir.path() / "second.mp4";
            const std::string out = ts::convertToSmallMp4(source, dir.path(), oneThread,
                                                          {"--dest", second.string(), "--max-size", limitKB});
            if (out.empty()) continue;
            if (!fs::exists(second)) {
                ADD_FAILURE() << "the second file was not written";
                continue;
            }
            const ts::DecodedPictures first = ts::decodePictures(out);
            EXPECT_GT(first.pictures.size(), 0u);
            EXPECT_LT(first.pictures.size(), want.pictures.size()) << "every picture in the first file";
            const ts::DecodedPictures got = inTurn({out, second.string()});
            EXPECT_EQ(got.pictures.size(), want.pictures.size()) << "pictures in both files";
            const std::vector<size_t> misplaced = ts::misplacedPictures(want, got, kFrameRate, kPsnrFloor);
            EXPECT_TRUE(misplaced.empty()) << misplaced.size() << " pictures shown twice, skipped or out of order, "
                                           << "the first at " << (misplaced.empty() ? 0 : misplaced.front());
        }
    }
}

// A recording whose pictures alone stop at 2 s and go on 12 s and `offGridMs` later, its sound
// going on throughout. MPEG-2 keeps its pictures on its frame rate's grid; x264 takes them on a
// clock of 90 kHz.
fs::path picturesPausing(int offGridMs)
{
    const fs::path target = ts::testMediaDir() / ("pictures-pausing-12s-" + std::to_string(offGridMs) + "ms-off.ts");
    std::vector<std::string> args = ts::flashAndBeepInputs(moving("320x240"), 48000, kTone);
    const std::string shift = std::to_string(offGridMs / 1000.0);
    args.insert(args.end(), {"-vf", "select='lt(t,2)+gte(t,14)',settb=1/90000,setpts='PTS+gte(T,14)*" + shift + "/TB'",
                             "-fps_mode", "passthrough", "-enc_time_base", "1:90000", "-c:v", "libx264", "-preset",
                             "ultrafast", "-g", "25", "-t", "18"});
    args.insert(args.end(), kRecordedSound.begin(), kRecordedSound.end());
    ts::makeOnce(target, args);
    return target;
}

// Pictures that go on after a pause on the clock of the pictures before it, a whole number of
// pictures and a half later: each lies just halfway between two output frames, and both modes
// must give each of them the same one, so that none shows twice and none is skipped. Recordings
// joined by `cat` with a gap of half a second, as a recorder restarted at once leaves them, and,
// on the other side, 10 ms later; and one recording whose pictures alone pause for 12 s. The
// output shows the source's pictures and sound in step, the pause's picture held and its
// silence kept.
TEST(JoinedRecordings, PicturesHalfwayBetweenOutputFramesShowOnce)
{
    const char* const thin = "2000000";
    const Recording first{12, 0.0, 0.0, thin, 0.0, "320x240"};
    auto after = [&](const std::string& name, double offset) {
        return joined(name, {first, {12, offset, 0.0, thin, 0.0, "320x240"}});
    };
    struct Case {
        const char* name;
        fs::path source;
    };
    const std::vector<Case> cases = {
        {"a recording 0.5 s after the one before", after("joins-gap-0.5s", 12.5)},
        {"a recording 0.51 s after the one before", after("joins-gap-0.51s", 12.51)},
        {"pictures pausing 12 s, going on 20 ms off the frames", picturesPausing(20)},
    };
    for (const Case& c : cases) {
        const std::string source = c.source.string();
        const double origin = std::stod(ts::probeValue(source, "", "start_time"));
        const ts::DecodedPictures want = ts::decodePictures(source);
        const auto flashes = ts::flashTimes(source), beeps = ts::beepTimes(source);
        const ts::ToneCourse tone = ts::toneCourse(source);
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const std::string out = ts::convertToSmallMp4(c.source, dir.path(), oneThread);
            ASSERT_FALSE(out.empty());
            EXPECT_NEAR(std::stod(ts::probeValue(out, "", "duration")),
                        std::stod(ts::probeValue(source, "", "duration")), kLengthTolerance);

            const std::vector<size_t> misplaced =
                ts::misplacedPictures(want, ts::decodePictures(out), kFrameRate, kPsnrFloor);
            EXPECT_TRUE(misplaced.empty()) << misplaced.size() << " pictures shown twice or skipped, the first at "
                                           << (misplaced.empty() ? 0.0 : misplaced.front() / kFrameRate) << " s";

            ts::expectSameTimes(flashes, ts::flashTimes(out), origin, kSyncTolerance, "flash");
            ts::expectSameTimes(beeps, ts::beepTimes(out), origin, kSyncTolerance, "beep");

            // The source's holes in the tone, and no other.
            const ts::ToneCourse heardTone = ts::toneCourse(out);
            auto sameHole = [](const ts::ToneHole& a, const ts::ToneHole& b, double shift) {
                return std::abs(a.at - b.at - shift) <= kHoleToleranceMs / 1000.0 &&
                       std::abs(a.ms - b.ms) <= kHoleToleranceMs;
            };
            for (const ts::ToneHole& hole : heardTone.holes)
                EXPECT_TRUE(std::any_of(tone.holes.begin(), tone.holes.end(),
                                        [&](const ts::ToneHole& h) { return sameHole(h, hole, origin); }))
                    << "a hole at " << hole.at << " s of " << hole.ms << " ms";
            for (const ts::ToneHole& hole : tone.holes)
                EXPECT_TRUE(hole.ms <= kFrameHoleMs ||
                            std::any_of(heardTone.holes.begin(), heardTone.holes.end(),
                                        [&](const ts::ToneHole& h) { return sameHole(hole, h, origin); }))
                    << "the source's hole at " << hole.at - origin << " s of " << hole.ms << " ms";
        }
    }
}

}  // namespace joined_recordings_media_test
