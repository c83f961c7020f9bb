// Recordings that begin mid-programme: a broadcast saved from its middle, a file split by bytes,
// a Matroska or a fragmented MP4 kept from a stream's middle. Their first pictures cannot be
// decoded before the first key frame, and their sound starts before it. Both modes start the
// output where the sound starts, hold the first decodable picture over the sound's lead and no
// longer, show every decodable picture at its time, and keep the sound whole and in step.
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/MidStreamFixtures.h"
#include "tests/support/PesTimes.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/Programmes.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace mid_stream_start_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kFrameRate = 25.0;  // the output's
constexpr double kFrame = 1.0 / kFrameRate;
constexpr double kSyncTolerance = 0.045;
constexpr double kPsnrFloor = 28.0;
// Where the tone is heard to start and end: within a frame of where it should.
constexpr double kToneTolerance = 0.045;
// testsrc2's pictures are 125 bright on average, a white one 235.
constexpr double kLit = 200.0;
constexpr double kBeep = 0.04;
// One AAC frame at 48 kHz, with a margin for where the silence is measured.
constexpr double kAacFrameMs = 25.0;

// The file without its first `percent` per cent, cut at a packet's boundary, as `tail -c` keeps it.
fs::path withoutHead(const fs::path& whole, int percent, const fs::path& folder)
{
    const std::string bytes = ts::readFile(whole);
    const size_t from = bytes.size() * size_t(percent) / 100 / 188 * 188;
    const fs::path target =
        folder / (whole.stem().string() + "-from-" + std::to_string(percent) + whole.extension().string());
    ts::writeFile(target, bytes.substr(from));
    return target;
}

double probed(const fs::path& file, const std::string& stream, const std::string& entry)
{
    return ts::probeNumber(file.string(), stream, entry);
}

// The time of the first key picture ffmpeg decodes from the file's start, on the file's clock:
// before it, an HEVC decoder shows what it makes of pictures whose references were cut away.
double firstPictureTime(const fs::path& file)
{
    const auto r =
        ts::runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-read_intervals", "%+10", "-show_entries",
                                   "frame=key_frame,best_effort_timestamp_time", "-of", "csv=p=0", file.string()});
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("1,", 0) == 0) return std::stod(line.substr(2));
    throw std::runtime_error("no key picture in the first 10 s of " + file.string());
}

struct Kept {
    const char* name;
    fs::path whole;  // the stream the file was kept from
    fs::path kept;   // the whole stream itself: the recording from its start
    // The pictures are timed by their places, a frame apart: the file stamps only some of them.
    bool stampedOnSome = false;
};

// The time of the kept file's first key picture on the whole stream's clock, found among the
// whole stream's pictures by what it shows: a program stream stamps only some of its pictures,
// and ffmpeg stamps the others with other pictures' times. The whole stream shows a picture a
// frame from its first.
double firstKeyPictureTime(const Kept& k, const ts::DecodedPictures& whole)
{
    const auto r = ts::runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "frame=key_frame", "-of", "csv=p=0", k.kept.string()});
    std::istringstream lines(r.output);
    size_t key = 0;
    for (std::string line; std::getline(lines, line) && line.rfind('1', 0) != 0;) ++key;
    const ts::DecodedPictures kept = ts::decodePictures(k.kept.string());
    if (key >= kept.pictures.size()) throw std::runtime_error("no key picture in " + k.kept.string());
    size_t same = 0;
    for (size_t i = 1; i < whole.pictures.size(); ++i)
        if (ts::psnr(whole.pictures[i], kept.pictures[key]) > ts::psnr(whole.pictures[same], kept.pictures[key]))
            same = i;
    return firstPictureTime(k.whole) + double(same) * kFrame;
}

// What the kept file must convert to, on its own clock: the output starts at the sound's start
// (before the first key frame), the first decodable picture shows from there, and the later
// ones at their times as the whole stream decoded from its start shows them.
struct Expected {
    double start = 0.0;
    double firstPicture = 0.0;
    double end = 0.0;
    ts::DecodedPictures pictures;  // from the output's start
    std::vector<double> flashes;   // on the file's clock
    std::vector<double> beeps;
};

bool lit(const std::vector<uint8_t>& picture)
{
    double sum = 0.0;
    for (uint8_t sample : picture) sum += sample;
    return !picture.empty() && sum / double(picture.size()) > kLit;
}

Expected expected(const Kept& k)
{
    Expected e;
    const ts::DecodedPictures whole = ts::decodePictures(k.whole.string());
    const double wholeFirst = firstPictureTime(k.whole);
    auto time = [&](size_t i) { return wholeFirst + (k.stampedOnSome ? double(i) * kFrame : whole.times[i]); };
    e.firstPicture = k.kept == k.whole ? wholeFirst
                     : k.stampedOnSome ? firstKeyPictureTime(k, whole)
                                       : firstPictureTime(k.kept);
    e.start = std::min(e.firstPicture, probed(k.kept, "a:0", "start_time"));
    e.end = ts::packetsEnd(k.kept.string());
    e.pictures = {whole.width, whole.height, whole.samples, {}, {}};
    for (size_t i = 0; i < whole.pictures.size(); ++i) {
        const double at = time(i);
        if (at < e.firstPicture - 0.001) continue;
        e.pictures.times.push_back(e.pictures.times.empty() ? 0.0 : at - e.start);
        e.pictures.pictures.push_back(whole.pictures[i]);
    }
    std::vector<double> flashes;
    if (k.stampedOnSome) {
        for (size_t i = 0; i < whole.pictures.size(); ++i)
            if (lit(whole.pictures[i]) && (i == 0 || !lit(whole.pictures[i - 1]))) flashes.push_back(time(i));
    } else {
        flashes = ts::flashTimes(k.whole.string(), kLit);
    }
    for (double t : flashes)
        if (t >= e.firstPicture - 0.001 && t < e.end) e.flashes.push_back(t);
    // A beep cut by the sound's start is heard from there.
    for (double t : ts::beepTimes(k.whole.string(), true))
        if (t >= e.start - kBeep && t < e.end) e.beeps.push_back(t);
    return e;
}

void expectConvertedInStep(const Kept& k)
{
    const Expected e = expected(k);
    if (k.kept != k.whole) {
        ASSERT_GT(e.firstPicture - e.start, 0.1) << k.name << ": the sound does not lead the first key frame";
    }
    double lengths[2] = {0.0, 0.0};
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(std::string(k.name) + (oneThread ? ", one thread" : ", parallel"));
        ts::TempDir dir;
        const std::string out = ts::convertToSmallMp4(k.kept, dir.path(), oneThread);
        ASSERT_FALSE(out.empty());
        const double length = lengths[oneThread] = probed(out, "", "duration");
        EXPECT_NEAR(length, e.end - e.start, kFrame + 0.001);

        const std::vector<size_t> misplaced =
            ts::misplacedPictures(e.pictures, ts::decodePictures(out), kFrameRate, kPsnrFloor);
        EXPECT_TRUE(misplaced.empty()) << misplaced.size() << " pictures not the source's at their time, the first at "
                                       << (misplaced.empty() ? 0.0 : double(misplaced.front()) * kFrame) << " s";
        ts::expectSameTimes(e.flashes, ts::flashTimes(out, kLit), e.start, kSyncTolerance, "flash");
        ts::expectSameTimes(e.beeps, ts::beepTimes(out, true), e.start, kSyncTolerance, "beep");

        const ts::ToneCourse tone = ts::toneCourse(out);
        EXPECT_NEAR(tone.startSeconds, 0.0, kToneTolerance);
        EXPECT_NEAR(tone.endSeconds, e.end - e.start, kToneTolerance);
        for (const ts::ToneHole& hole : tone.holes)
            ADD_FAILURE() << "a hole at " << hole.at << " s of " << hole.ms << " ms";
    }
    EXPECT_NEAR(lengths[0], lengths[1], kFrame + 0.001) << k.name << ": the modes differ in length";
}

const std::vector<std::string> kH264 = {"-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-c:a", "aac"};

std::vector<std::string> h264(std::vector<std::string> more)
{
    more.insert(more.begin(), kH264.begin(), kH264.end());
    return more;
}

fs::path kept(const ts::TempDir& made, const std::string& name, const std::string& bytes)
{
    ts::writeFile(made / name, bytes);
    return made / name;
}

// A broadcast saved from its middle, cut where `tail -c` cuts it.
TEST(MidStreamStart, TransportStreamsCutAnywhereConvertInStep)
{
    ts::TempDir made;
    const fs::path avc = ts::programme("h264.ts", "640x360", 30, h264({"-f", "mpegts"}));
    const fs::path mpeg2 = ts::programme(
        "mpeg2.ts", "640x360", 30,
        {"-c:v", "mpeg2video", "-q:v", "4", "-g", "25", "-bf", "2", "-c:a", "mp2", "-b:a", "192k", "-f", "mpegts"});
    // FFmpeg's decoder makes pictures of what comes before the first IRAP picture, from
    // references it invents.
    const fs::path hevc = ts::programme(
        "hevc-open-groups.ts", "320x240", 12,
        {"-c:v", "libx265", "-preset", "ultrafast", "-b:v", "500k", "-x265-params",
         "keyint=50:min-keyint=50:scenecut=0:bframes=3:open-gop=1:log-level=error", "-c:a", "aac", "-f", "mpegts"});
    const std::vector<Kept> cases = {
        {"H.264 TS without its first 37 %", avc, withoutHead(avc, 37, made.path())},
        {"HEVC TS in open groups with 3 B-frames without its first 37 %", hevc, withoutHead(hevc, 37, made.path())},
        {"H.264 TS without its first 61 %", avc, withoutHead(avc, 61, made.path())},
        {"MPEG-2 TS with B-frames without its first 43 %", mpeg2, withoutHead(mpeg2, 43, made.path())},
        {"MPEG-2 TS with B-frames without its first 72 %", mpeg2, withoutHead(mpeg2, 72, made.path())},
    };
    for (const Kept& k : cases) expectConvertedInStep(k);
}

// `whole` with only some of its PES packets stamped.
fs::path stamped(const fs::path& whole, ts::StampedPes kept, const char* how, const fs::path& folder)
{
    std::string bytes = ts::readFile(whole);
    ts::unstampPes(bytes, kept);
    const fs::path target = folder / (whole.stem().string() + "-" + how + whole.extension().string());
    ts::writeFile(target, bytes);
    return target;
}

// MPEG-PS and TS stamp PES packets, not pictures: a packet may hold several pictures or a part of
// one, and writers stamp only some. Each picture shows once at its place, whole or cut anywhere.
TEST(MidStreamStart, StreamsStampedOnSomePicturesConvertInStep)
{
    ts::TempDir made;
    const fs::path hevc = ts::hevcProgramStreamStampedAhead();
    auto programme = [](const std::string& name, std::vector<std::string> video, const std::string& format) {
        video.insert(video.end(), {"-c:a", "mp2", "-b:a", "192k", "-f", format});
        return ts::programme(name, "320x240", 8, video);
    };
    const std::vector<std::string> x264 = {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "3", "-g", "50"};
    const fs::path avcPs =
        stamped(programme("h264-bframes.vob", x264, "vob"), ts::StampedPes::KeyPictures, "keys", made.path());
    const fs::path avcTs =
        stamped(programme("h264-bframes.ts", x264, "mpegts"), ts::StampedPes::EveryOtherPes, "halves", made.path());
    const fs::path mpeg2Ps =
        stamped(programme("mpeg2-bframes.vob", {"-c:v", "mpeg2video", "-q:v", "4", "-bf", "2", "-g", "50"}, "vob"),
                ts::StampedPes::KeyPictures, "keys", made.path());
    const std::vector<Kept> cases = {
        {"HEVC PS as ffmpeg writes it", hevc, hevc, true},
        {"HEVC PS as ffmpeg writes it without its first 11 %", hevc, withoutHead(hevc, 11, made.path()), true},
        {"H.264 PS stamped on its key pictures", avcPs, avcPs, true},
        {"H.264 PS stamped on its key pictures without its first 37 %", avcPs, withoutHead(avcPs, 37, made.path()),
         true},
        {"H.264 TS stamped on every other picture without its first 37 %", avcTs, withoutHead(avcTs, 37, made.path()),
         true},
        {"MPEG-2 PS stamped on its key pictures", mpeg2Ps, mpeg2Ps, true},
    };
    for (const Kept& k : cases) expectConvertedInStep(k);
}

// A range of an MPEG-2 program stream stamped only where its groups start, beginning in a group's
// two leading pictures (shown before its key picture, decoded after it): the search lands on the
// group before, in a PES packet that begins with the end of the picture before its key picture.
// The range starts with the picture on screen at its begin, then shows each picture once at its
// time, its flash with its beep.
TEST(MidStreamStart, RangesOfAStreamStampedWhereGroupsStartBeginWithThePictureOnScreen)
{
    ts::TempDir made;
    const fs::path whole = ts::programme(
        "mpeg2-groups-of-12.vob", "320x240", 5,
        {"-c:v", "mpeg2video", "-q:v", "4", "-bf", "2", "-g", "12", "-c:a", "mp2", "-b:a", "192k", "-f", "vob"});
    const fs::path keys = stamped(whole, ts::StampedPes::KeyPictures, "keys", made.path());
    const ts::DecodedPictures source = ts::decodePictures(whole.string());
    // Where the first picture lies on the clock a range is given on: the source's start.
    const double first = probed(whole, "v:0", "start_time") - probed(whole, "", "start_time");
    constexpr double kIntoPicture = 0.02;
    constexpr double kRange = 1.2;  // s, over the flash at 3 s
    struct Begin {
        size_t picture;  // the first of a group's leading pictures
        const char* name;
    };
    const std::vector<Begin> begins = {
        {46, "in the leading pictures of the fifth group"},
        {58, "in the leading pictures of the sixth group"},
        {70, "in the leading pictures of the seventh group"},
    };
    for (const Begin& b : begins) {
        ASSERT_LT(b.picture, source.pictures.size());
        const double begin = source.times[b.picture] + kIntoPicture;
        ts::DecodedPictures expected = {source.width, source.height, source.samples, {}, {}};
        for (size_t i = b.picture; i < source.pictures.size(); ++i) {
            expected.times.push_back(i == b.picture ? 0.0 : source.times[i] - begin);
            expected.pictures.push_back(source.pictures[i]);
        }
        const long beginMs = std::lround((first + begin) * 1000.0);
        const long endMs = beginMs + std::lround(kRange * 1000.0);
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(b.name) + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const std::string out = ts::convertToSmallMp4(
                keys, dir.path(), oneThread,
                {"--fps", "25", "--begin", std::to_string(beginMs), "--end", std::to_string(endMs)});
            ASSERT_FALSE(out.empty());
            const ts::DecodedPictures converted = ts::decodePictures(out);
            EXPECT_EQ(converted.pictures.size(), size_t(std::lround(kRange * kFrameRate)));
            const std::vector<size_t> misplaced = ts::misplacedPictures(expected, converted, kFrameRate, kPsnrFloor);
            EXPECT_TRUE(misplaced.empty())
                << misplaced.size() << " pictures not the source's at their time, the first at "
                << (misplaced.empty() ? 0.0 : double(misplaced.front()) * kFrame) << " s";
            const std::vector<double> flashes = ts::flashTimes(out, kLit), beeps = ts::beepTimes(out, true);
            ASSERT_EQ(flashes.size(), 1u);
            ASSERT_EQ(beeps.size(), 1u);
            EXPECT_NEAR(flashes[0], beeps[0], kSyncTolerance);
            for (const ts::ToneHole& hole : ts::toneCourse(out).holes)
                ADD_FAILURE() << "a hole at " << hole.at << " s of " << hole.ms << " ms";
        }
    }
}

// A live recording written to a pipe and kept from a cluster that starts between key frames.
TEST(MidStreamStart, MatroskaKeptFromAClusterConvertsInStep)
{
    ts::TempDir made;
    const fs::path clustered = ts::programme("piped-1s-clusters.mkv", "640x360", 30,
                                             h264({"-cluster_time_limit", "1000", "-f", "matroska"}), true);
    const fs::path piped = ts::programme("piped.mkv", "320x240", 30, h264({"-f", "matroska"}), true);
    // Encoders' defaults, B-frames included, where FFmpeg's look at the streams ends before the
    // first key frame.
    const std::vector<std::string> oneSecond = {"-c:a", "aac", "-cluster_time_limit", "1000", "-f", "matroska"};
    auto encoded = [&](std::vector<std::string> video) {
        video.insert(video.end(), oneSecond.begin(), oneSecond.end());
        return video;
    };
    const fs::path bFrames = ts::programme("piped-bframes.mkv", "320x240", 30,
                                           encoded({"-c:v", "libx264", "-preset", "veryfast", "-g", "50"}), true);
    const fs::path hevc =
        ts::programme("piped-hevc-open-groups.mkv", "320x240", 20,
                      encoded({"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                               "keyint=50:min-keyint=50:bframes=3:open-gop=1:scenecut=0:log-level=error"}),
                      true);
    const std::vector<Kept> cases = {
        {"Matroska of 1 s clusters from 9 s", clustered,
         kept(made, "from-9s.mkv", ts::matroskaFromCluster(ts::readFile(clustered), 9.0))},
        {"Matroska of the muxer's own clusters from 12 s", piped,
         kept(made, "from-12s.mkv", ts::matroskaFromCluster(ts::readFile(piped), 12.0))},
        {"H.264 with B-frames from 9 s", bFrames,
         kept(made, "bframes-from-9s.mkv", ts::matroskaFromCluster(ts::readFile(bFrames), 9.0))},
        {"HEVC in open groups with B-frames from 5 s", hevc,
         kept(made, "hevc-from-5s.mkv", ts::matroskaFromCluster(ts::readFile(hevc), 5.0))},
    };
    for (const Kept& k : cases) expectConvertedInStep(k);
}

// A stream's fragments saved from its middle, the first of them between key frames.
TEST(MidStreamStart, FragmentedMp4KeptFromAFragmentConvertsInStep)
{
    ts::TempDir made;
    const fs::path fragmented =
        ts::programme("fragments-1s.mp4", "320x240", 60,
                      h264({"-movflags", "empty_moov+default_base_moof", "-frag_duration", "1000000", "-f", "mp4"}));
    expectConvertedInStep({"Fragmented MP4 from 41 s", fragmented,
                           kept(made, "from-41s.mp4", ts::mp4FromFragment(ts::readFile(fragmented), 41.0))});
}

// A recording kept from its middle whose first key frame lies beyond FFmpeg's first look at the
// file, by its bytes at a broadcast's rate or by its time with a recorder's long groups: the
// video is found and converts as any other kept from a middle.
TEST(MidStreamStart, AFirstKeyFrameBeyondTheFirstLookConvertsInStep)
{
    for (const ts::KeptRecording& r : ts::farKeyFrameRecordings()) expectConvertedInStep({r.name, r.whole, r.kept});
}

// A recording kept from its middle, 7.5 s of it between key frames, and a recording whose clock is
// an hour ahead joined on after it, as a recorder that joins late and restarts leaves them: the
// first key frame lies past the join, inside the search for it. Both modes convert it, the sound
// from its start, the second recording's pictures and sound in step after it, the whole as long
// as the two together.
TEST(MidStreamStart, AFirstKeyFramePastAJoinConvertsInStep)
{
    const std::vector<std::string> x264 = {"-c:v", "libx264",       "-preset", "veryfast", "-b:v",
                                           "1M",   "-sc_threshold", "0",       "-c:a",     "aac"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), x264.begin(), x264.end());
        return more;
    };
    const fs::path first = ts::programme("long-group.ts", "320x240", 8, with({"-g", "250", "-f", "mpegts"}));
    const fs::path later = ts::programme("an-hour-later.ts", "320x240", 10,
                                         with({"-g", "50", "-output_ts_offset", "3600", "-f", "mpegts"}));
    const fs::path kept = ts::keptAfterFirstKeyFrame(first, 12);
    ts::TempDir made;
    const fs::path source = made / "kept-then-joined.ts";
    ts::writeFile(source, ts::readFile(kept) + ts::readFile(later));
    const std::vector<double> laterFlashes = ts::flashTimes(later.string(), kLit);
    ASSERT_EQ(laterFlashes.size(), 5u);

    double lengths[2] = {0.0, 0.0};
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "parallel");
        ts::TempDir dir;
        const std::string out = ts::convertToSmallMp4(source, dir.path(), oneThread);
        ASSERT_FALSE(out.empty());
        const double length = lengths[oneThread] = probed(out, "", "duration");
        EXPECT_GT(length, 17.0);
        EXPECT_LT(length, 18.0);
        // The later recording's flashes, each with its beep; the kept one's beeps before them.
        const std::vector<double> flashes = ts::flashTimes(out, kLit), beeps = ts::beepTimes(out, true);
        ASSERT_EQ(flashes.size(), laterFlashes.size());
        for (double flash : flashes)
            EXPECT_TRUE(std::any_of(beeps.begin(), beeps.end(),
                                    [&](double beep) { return std::abs(beep - flash) <= kSyncTolerance; }))
                << "no beep with the flash at " << flash << " s";
        EXPECT_EQ(beeps.size(), flashes.size() + 4) << "the kept recording's beeps at 1, 3, 5 and 7 s";
        // The kept recording's sound ends up to an AAC frame before its pictures: the one hole
        // the source has, at the join, a second before the first flash.
        const double join = flashes.front() - 1.0;
        const ts::ToneCourse tone = ts::toneCourse(out);
        EXPECT_NEAR(tone.startSeconds, 0.0, kToneTolerance);
        for (const ts::ToneHole& hole : tone.holes)
            if (hole.ms > kAacFrameMs || std::abs(hole.at - join) > kToneTolerance)
                ADD_FAILURE() << "a hole at " << hole.at << " s of " << hole.ms << " ms, the join at " << join << " s";
    }
    EXPECT_NEAR(lengths[0], lengths[1], kFrame + 0.001) << "the modes differ in length";
}

}  // namespace mid_stream_start_media_test
