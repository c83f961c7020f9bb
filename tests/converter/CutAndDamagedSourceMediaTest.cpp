// Where a source's index, its stated length or its time stamps and its data disagree, a
// conversion reads what the data holds or fails: a cut file never converts to a shorter file
// that passes for complete, a damaged index never cuts the video short, a damaged time stamp
// never stretches or shortens it, and a run that fails before its first picture leaves no file.
#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cut_and_damaged_source_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

const char* mode(bool oneThread) { return oneThread ? "one thread" : "parallel"; }

ts::ProcessResult convert(const fs::path& source, const fs::path& dir, bool oneThread, const std::string& beginMs = "0",
                          const std::string& endMs = "-1")
{
    std::vector<std::string> args = {"--source",    source.string(),
                                     "--dest",      (dir / "out.mp4").string(),
                                     "--container", "mp4",
                                     "--size",      "160x120",
                                     "--vbitrate",  "300",
                                     "--begin",     beginMs,
                                     "--end",       endMs};
    if (!oneThread) {
        fs::create_directory(dir / "temp");
        args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
    }
    return ts::runProcess(ts::builtProgram("qcconv"), args);
}

double durationOf(const fs::path& file) { return std::stod(ts::probeValue(file.string(), "", "duration")); }

// 10 s with its index at the front, sync points every `keyInterval` pictures: cut at 40 %,
// the data stops at 4 s while the index lists all 10.
fs::path cutWithIndexAtFront(const fs::path& folder, int keyInterval)
{
    ts::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 10;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-preset", "ultrafast", "-g", std::to_string(keyInterval), "-movflags", "+faststart"};
    return ts::truncatedCopy(ts::makeClip(spec), folder, 0.4);
}

// 160x120 at 25 fps with the frame number drawn on it.
fs::path clip(const std::string& container, const std::string& video, const std::string& audio, double seconds,
              const std::vector<std::string>& extra = {})
{
    ts::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = seconds;
    spec.container = container;
    spec.videoCodec = video;
    spec.audioCodec = audio;
    spec.channels = 1;
    spec.extraArgs = extra;
    return ts::makeClip(spec);
}

// A copy of an FLV whose 71st video tag is stamped 4.6 hours in. Tags follow the 13-byte
// header, each an 11-byte head (type, size, time in 24 bits and a high byte), data and size.
fs::path wildTagTime(const fs::path& flv, const fs::path& folder)
{
    std::string bytes = ts::readFile(flv);
    int videoTags = 0;
    for (size_t pos = 13; pos + 11 <= bytes.size();) {
        auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[pos + i])); };
        if (byte(0) == 9 && videoTags++ == 70) {
            const uint32_t ms = 16560000;
            for (int i = 0; i < 3; ++i) bytes[pos + 4 + size_t(i)] = char(ms >> (16 - 8 * i));
            bytes[pos + 7] = char(ms >> 24);
            break;
        }
        pos += 11 + (byte(1) << 16 | byte(2) << 8 | byte(3)) + 4;
    }
    EXPECT_GT(videoTags, 70);
    ts::writeFile(folder / "wild.flv", bytes);
    return folder / "wild.flv";
}

// A copy of a DVD folder whose 71st video PES header is stamped 4.6 hours later: its
// presentation and decoding times, each 33 bits spread over five bytes between marker bits.
fs::path wildPesTime(const fs::path& disc, const fs::path& folder)
{
    fs::copy(disc, folder, fs::copy_options::recursive);
    const fs::path vob = folder / "VIDEO_TS" / "VTS_01_1.VOB";
    std::string bytes = ts::readFile(vob);
    auto later = [&](size_t at) {
        auto b = [&](size_t i) { return int64_t(uint8_t(bytes[at + i])); };
        int64_t t = (b(0) >> 1 & 7) << 30 | b(1) << 22 | (b(2) >> 1) << 15 | b(3) << 7 | b(4) >> 1;
        t += int64_t(16560) * 90000;
        bytes[at] = char((b(0) & 0xF1) | (t >> 29 & 0x0E));
        bytes[at + 1] = char(t >> 22);
        bytes[at + 2] = char((t >> 14 & 0xFE) | 1);
        bytes[at + 3] = char(t >> 7);
        bytes[at + 4] = char((t << 1 & 0xFE) | 1);
    };
    const std::string video("\0\0\1\xE0", 4);
    int headers = 0;
    for (size_t at = bytes.find(video); at != std::string::npos; at = bytes.find(video, at + 4)) {
        const int times = uint8_t(bytes[at + 7]) >> 6;
        if (times < 2 || headers++ < 70) continue;
        later(at + 9);
        if (times == 3) later(at + 14);
        break;
    }
    EXPECT_GT(headers, 70);
    ts::writeFile(vob, bytes);
    return folder / "VIDEO_TS";
}

// Two Matroska recordings joined byte for byte: the second one's times start again at 0.
fs::path joined(const fs::path& first, const fs::path& second, const fs::path& folder)
{
    ts::writeFile(folder / "joined.mkv", ts::readFile(first) + ts::readFile(second));
    return folder / "joined.mkv";
}

// With one sync point only, the end found by decoding is where the data stops.
TEST(CutAndDamagedSource, ACutFileFailsInsteadOfConvertingShort)
{
    ts::TempDir cut;
    const fs::path source = cutWithIndexAtFront(cut.path(), 300);
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(mode(oneThread));
        ts::TempDir dir;
        const auto run = convert(source, dir.path(), oneThread);
        EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
        EXPECT_FALSE(fs::exists(dir / "out.mp4")) << "a failed run leaves no partial file";
    }
}

TEST(CutAndDamagedSource, ARunFailingBeforeItsFirstPictureLeavesNoFile)
{
    ts::TempDir cut;
    const fs::path source = cutWithIndexAtFront(cut.path(), 50);
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(mode(oneThread));
        ts::TempDir dir;
        // The range starts where the data has already stopped.
        const auto run = convert(source, dir.path(), oneThread, "6000");
        EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
        EXPECT_FALSE(fs::exists(dir / "out.mp4"));
    }
}

// A phone clip of 14 s whose index sends some late chunks of its video past the file's end:
// everything after them is still there and is converted.
TEST(CutAndDamagedSource, ADamagedIndexDoesNotCutTheVideoShort)
{
    ts::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frameRate = "30";
    spec.seconds = 14;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-preset", "ultrafast", "-g", "300"};
    std::string bytes = ts::readFile(ts::makeClip(spec));
    // The first chunk offset table is the video's; four entries at 80 % of it point nowhere.
    const size_t table = bytes.find("stco", bytes.find("moov"));
    ASSERT_NE(table, std::string::npos);
    const size_t entries = size_t(uint8_t(bytes[table + 10])) << 8 | uint8_t(bytes[table + 11]);
    ASSERT_GT(entries, 20u);
    const size_t damaged = table + 12 + 4 * (entries * 8 / 10);
    for (size_t i = 0; i < 16; ++i) bytes[damaged + i] = char(0xA5);
    ts::TempDir dir;
    const fs::path source = dir / "damaged.mp4";
    ts::writeFile(source, bytes);
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(mode(oneThread));
        ts::TempDir out;
        const auto run = convert(source, out.path(), oneThread);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_GT(durationOf(out / "out.mp4"), 13.5);
    }
}

// Files that state their length fail like a cut MP4 when the data stops short of it.
TEST(CutAndDamagedSource, ACutFileThatStatesItsLengthFails)
{
    struct Case {
        const char* name;
        fs::path whole;
    };
    const std::vector<Case> cases = {
        {"AVI, its header counting the frames", clip("avi", "mpeg4", "libmp3lame", 11.26)},
        {"FLV, its metadata giving the duration", clip("flv", "flv1", "libmp3lame", 5.56)},
        {"Matroska, its segment's size and its index stated",
         clip("mkv", "libx264", "aac", 10.0, {"-preset", "ultrafast"})},
    };
    for (const Case& c : cases) {
        ts::TempDir cut;
        const fs::path source = ts::truncatedCopy(c.whole, cut.path(), 0.5);
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + ", " + mode(oneThread));
            ts::TempDir dir;
            const auto run = convert(source, dir.path(), oneThread);
            EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
            EXPECT_NE(run.output.find("OnError 52"), std::string::npos) << run.output;
        }
    }
}

// Each output shows the source's pictures at their times, decoded from the start, for as long
// as the source (or the range) lasts: not longer, not shorter.
TEST(CutAndDamagedSource, DamagedOrRestartingTimesConvertWhatTheSourceShows)
{
    ts::TempDir made;
    const fs::path flv = clip("flv", "flv1", "libmp3lame", 5.56);
    const fs::path first = clip("mkv", "libx264", "aac", 5, {"-preset", "ultrafast", "-g", "25"});
    const fs::path second = clip("mkv", "libx264", "aac", 4, {"-preset", "ultrafast", "-g", "25", "-vf", "negate"});
    const fs::path asf = clip("asf", "libx264", "wmav2", 4, {"-preset", "ultrafast", "-bf", "3", "-g", "30"});
    ts::DvdSpec dvd;
    dvd.titleSeconds = {6};
    dvd.subtitles = false;
    const fs::path disc = ts::makeDvdFolder(dvd);
    ts::DecodedPictures recordings = ts::decodePictures(first.string());
    const ts::DecodedPictures later = ts::decodePictures(second.string());
    for (size_t i = 0; i < later.times.size(); ++i) {
        recordings.times.push_back(5.0 + later.times[i]);
        recordings.pictures.push_back(later.pictures[i]);
    }
    struct Case {
        const char* name;
        fs::path source;
        ts::DecodedPictures pictures;  // what the source shows
        double seconds;
        std::string endMs = "-1";
        // Frames the output may be off by: ASF keeps decoding times only, so a picture can
        // carry the time of one decoded after it (the decoder's reordering delay).
        int leeway = 0;
    };
    const std::vector<Case> cases = {
        {"FLV with one tag stamped 4.6 hours in", wildTagTime(flv, made.path()), ts::decodePictures(flv.string()),
         5.56},
        {"Matroska recordings joined", joined(first, second, made.path()), recordings, 9.0},
        {"DVD with one picture stamped 4.6 hours later", wildPesTime(disc, made / "dvd"),
         ts::decodePictures((disc / "VIDEO_TS" / "VTS_01_1.VOB").string()), 6.0},
        {"ASF with B-frames, a range from the start", asf, ts::decodePictures(asf.string()), 1.324, "1324", 1},
    };
    constexpr double kFrame = 0.04;
    for (const Case& c : cases) {
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + ", " + mode(oneThread));
            ts::TempDir dir;
            const auto run = convert(c.source, dir.path(), oneThread, "0", c.endMs);
            EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
            if (run.exitCode != 0) continue;
            const ts::DecodedPictures out = ts::decodePictures((dir / "out.mp4").string());
            const double lasts = out.times.back() + kFrame;
            EXPECT_NEAR(lasts, c.seconds, (c.leeway + 1) * kFrame + 0.001);
            ts::PictureMatch best;
            for (int off = -c.leeway; off <= c.leeway; ++off) {
                const ts::PictureMatch match =
                    ts::comparePictures(c.pictures, (dir / "out.mp4").string(), off * kFrame);
                if (off == -c.leeway || match.worstPsnr > best.worstPsnr) best = match;
            }
            EXPECT_GE(best.worstPsnr, 28.0) << "at " << best.worstAt << " s of the output";
        }
    }
}

}  // namespace cut_and_damaged_source_media_test
