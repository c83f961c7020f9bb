// Where a source file ends tells whether it is whole. A file that ends inside a unit of its
// container (a chunk, a box, a cluster, a packet, a tag) was cut, however little is missing, and
// is refused before anything is converted; one that ends on a unit's boundary converts whole,
// even where loose metadata promises more than it holds.
#include "tests/support/FileEndFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace source_end_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kSeconds = 4.0;
constexpr double kFrame = 0.04;

// 160x120 at 25 fps with the frame number drawn on it and a tone.
fs::path clip(const std::string& container, const std::string& video, const std::string& audio,
              std::vector<std::string> extra = {})
{
    return ts::makeClip({.width = 160,
                         .height = 120,
                         .seconds = kSeconds,
                         .videoCodec = video,
                         .audioCodec = audio,
                         .channels = 1,
                         .container = container,
                         .extraArgs = std::move(extra)});
}

fs::path withBytes(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    ts::writeFile(folder / name, bytes);
    return folder / name;
}

// A copy that lacks the last `seconds` of the clip's bytes and, where the container keeps an
// index after its data (`indexTag`), the index too: data lost at the end of a copy.
fs::path lacking(const fs::path& whole, const fs::path& folder, const std::string& name, double seconds,
                 const std::string& indexTag = {})
{
    const std::string bytes = ts::readFile(whole);
    size_t dataEnd = bytes.size();
    if (!indexTag.empty()) dataEnd = bytes.rfind(indexTag);
    EXPECT_NE(dataEnd, std::string::npos) << name;
    const auto gone = size_t(double(bytes.size()) * seconds / kSeconds);
    return withBytes(folder, name, bytes.substr(0, dataEnd - gone));
}

// FLV tags follow a 13-byte header: an 11-byte head (type, data size in 24 bits, time), the
// data and the tag's own size. Calls `visit` with each tag's offset and the offset past it.
template <typename Visit>
void eachFlvTag(const std::string& bytes, Visit visit)
{
    for (size_t pos = 13; pos + 11 <= bytes.size();) {
        auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[pos + i])); };
        const size_t next = pos + 11 + (byte(1) << 16 | byte(2) << 8 | byte(3)) + 4;
        if (next > bytes.size() || !visit(pos, next)) break;
        pos = next;
    }
}

// The FLV's metadata duration, a big-endian double after its name, made `extra` seconds longer.
fs::path overstated(const fs::path& flv, const fs::path& folder, double extra)
{
    std::string bytes = ts::readFile(flv);
    const size_t at = bytes.find("duration");
    EXPECT_NE(at, std::string::npos);
    const size_t value = at + 9;  // after the name and the number's type byte
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | uint8_t(bytes[value + size_t(i)]);
    double seconds = 0.0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    EXPECT_NEAR(seconds, kSeconds, 0.1);
    seconds += extra;
    std::memcpy(&bits, &seconds, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes[value + size_t(i)] = char(bits >> (56 - 8 * i));
    return withBytes(folder, "overstated.flv", bytes);
}

// A recorder stopped after `seconds`: the tags up to there, the metadata still saying more.
fs::path stoppedOnATag(const fs::path& flv, const fs::path& folder, double seconds)
{
    const std::string bytes = ts::readFile(flv);
    size_t end = 0;
    eachFlvTag(bytes, [&](size_t pos, size_t next) {
        auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[pos + i])); };
        const uint32_t ms = byte(4) << 16 | byte(5) << 8 | byte(6) | byte(7) << 24;
        if (ms > seconds * 1000.0) return false;
        end = next;
        return true;
    });
    return withBytes(folder, "stopped.flv", bytes.substr(0, end));
}

// An FLV whose last tag lost its last `bytes` bytes.
fs::path lastTagShort(const fs::path& flv, const fs::path& folder, size_t bytes)
{
    const std::string whole = ts::readFile(flv);
    return withBytes(folder, "short-tag.flv", whole.substr(0, whole.size() - bytes));
}

// A copy of `file` made by `change`, which takes and gives the file's bytes.
template <typename Change>
fs::path changed(const fs::path& file, const fs::path& folder, const std::string& name, Change change)
{
    return withBytes(folder, name, change(ts::readFile(file)));
}

// 8 s as a recorder writes Matroska to a pipe: the segment's size unknown, each cluster sized,
// no index.
fs::path pipeWritten(const fs::path& folder)
{
    const ts::ProcessResult made = ts::runProcess(
        "ffmpeg", {"-v",       "error",    "-nostdin", "-f",           "lavfi", "-i",      "testsrc2=s=160x120:r=30",
                   "-f",       "lavfi",    "-i",       "sine=r=48000", "-c:v",  "libx264", "-preset",
                   "veryfast", "-g",       "60",       "-c:a",         "aac",   "-t",      "8",
                   "-f",       "matroska", "-"});
    EXPECT_EQ(made.exitCode, 0) << made.errors;
    return withBytes(folder, "piped.mkv", made.output);
}

struct Conversion {
    ts::ProcessResult result;
    bool leftSomething = false;  // an output or a part file remains
};

Conversion convert(const fs::path& source, bool oneThread, const fs::path& dir)
{
    std::vector<std::string> args = {
        "--source", source.string(), "--dest", (dir / "out.mp4").string(), "--container", "mp4", "--size",
        "160x120",  "--vbitrate",    "300"};
    const fs::path temp = dir / "temp";
    fs::create_directory(temp);
    if (!oneThread) args.insert(args.end(), {"--threads", "2", "--temp", temp.string() + "/"});
    Conversion run{ts::runProcess(ts::builtProgram("qcconv"), args)};
    run.leftSomething = fs::exists(dir / "out.mp4") || !fs::is_empty(temp);
    return run;
}

bool reportedProgress(const std::string& output)
{
    for (size_t at = output.find("OnProcess "); at != std::string::npos; at = output.find("OnProcess ", at + 1))
        if (std::stoi(output.substr(at + 10)) > 0) return true;
    return false;
}

struct Case {
    const char* name;
    fs::path source;
    std::optional<fs::path> whole;  // what the source shows; none: refused as cut
    double seconds = kSeconds;
    bool toneHeard = false;  // its tone is heard without a hole from the start to its end
};

// Each source converted on one thread and in parallel: a whole one to pictures that match what
// it shows, to its length; a cut one refused before anything is converted.
void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const std::optional<ts::DecodedPictures> shown =
            c.whole ? std::optional(ts::decodePictures(c.whole->string())) : std::nullopt;
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const Conversion run = convert(c.source, oneThread, dir.path());
            const std::string& output = run.result.output;
            if (!shown) {
                EXPECT_EQ(run.result.exitCode, 1) << output << run.result.errors;
                EXPECT_NE(output.find("OnError 52"), std::string::npos) << output;
                EXPECT_FALSE(reportedProgress(output)) << "refused before converting anything\n" << output;
                EXPECT_FALSE(run.leftSomething);
                continue;
            }
            EXPECT_EQ(run.result.exitCode, 0) << output << run.result.errors;
            if (run.result.exitCode != 0) continue;
            const ts::DecodedPictures out = ts::decodePictures((dir / "out.mp4").string());
            ASSERT_FALSE(out.times.empty());
            EXPECT_NEAR(out.times.back() + kFrame, c.seconds, kFrame + 0.001);
            const ts::PictureMatch match = ts::comparePictures(*shown, (dir / "out.mp4").string(), 0.0);
            EXPECT_GE(match.worstPsnr, 28.0) << "at " << match.worstAt << " s of the output";
            if (!c.toneHeard) continue;
            const ts::ToneCourse heard = ts::toneCourse((dir / "out.mp4").string());
            EXPECT_NEAR(heard.startSeconds, 0.0, kFrame) << "the tone from the start";
            EXPECT_NEAR(heard.endSeconds, c.seconds, 2 * kFrame) << "the tone to the end";
            EXPECT_TRUE(heard.holes.empty()) << "a hole at " << heard.holes.front().at << " s";
        }
    }
}

TEST(SourceEnd, WholeFilesConvertWholeAndCutOnesAreRefusedAtTheStart)
{
    ts::TempDir made;
    const fs::path flv = clip("flv", "flv1", "libmp3lame", {"-ar", "44100"});
    const fs::path mp4 = clip("mp4", "libx264", "aac", {"-preset", "ultrafast", "-movflags", "+faststart"});
    const fs::path mkv = clip("mkv", "libx264", "aac", {"-preset", "ultrafast"});
    const fs::path avi = clip("avi", "libxvid", "libmp3lame");
    const fs::path wmv = clip("wmv", "wmv2", "wmav2");
    const std::vector<Case> cases = {
        {"FLV whose metadata says 3 s more", overstated(flv, made.path(), 3.0), flv},
        {"FLV of a recorder stopped on a tag", stoppedOnATag(flv, made.path(), 3.0), flv, 3.04},
        {"MP4, index at the front", mp4, mp4},
        {"Matroska", mkv, mkv},
        {"AVI", avi, avi},
        {"WMV", wmv, wmv},
        {"FLV, the last tag short by 20 bytes", lastTagShort(flv, made.path(), 20), std::nullopt},
        {"MP4 without 0.3 s", lacking(mp4, made.path(), "short.mp4", 0.3), std::nullopt},
        {"Matroska without 0.3 s", lacking(mkv, made.path(), "short.mkv", 0.3), std::nullopt},
        {"AVI without its index and 0.3 s", lacking(avi, made.path(), "short.avi", 0.3, "idx1"), std::nullopt},
        {"WMV without 0.1 s", lacking(wmv, made.path(), "short.wmv", 0.1), std::nullopt},
        {"FLV cut at 90 %", ts::truncatedCopy(flv, made.path(), 0.9), std::nullopt},
        {"MP4 cut at 90 %", ts::truncatedCopy(mp4, made.path(), 0.9), std::nullopt},
        {"Matroska cut at 90 %", ts::truncatedCopy(mkv, made.path(), 0.9), std::nullopt},
        {"AVI cut at 90 %", ts::truncatedCopy(avi, made.path(), 0.9), std::nullopt},
        {"WMV cut at 90 %", ts::truncatedCopy(wmv, made.path(), 0.9), std::nullopt},
    };
    runCases(cases);
}

// Bytes after a file's last unit that start no unit of its container (a note, padding) are no
// cut, nor is an FLV's last tag size left out or a script tag after its last frame: all convert
// whole. A unit begun and not finished is still refused, whatever follows it.
TEST(SourceEnd, WhatFollowsTheLastUnitIsNoCut)
{
    ts::TempDir made;
    const fs::path& at = made.path();
    const fs::path flv = clip("flv", "flv1", "libmp3lame", {"-ar", "44100"});
    const fs::path flvH264 = clip("flv", "libx264", "aac");
    const fs::path mp4 = clip("mp4", "libx264", "aac", {"-preset", "ultrafast", "-movflags", "+faststart"});
    const fs::path mov = clip("mov", "libx264", "aac", {"-preset", "ultrafast"});
    const fs::path wmv = clip("wmv", "wmv2", "wmav2");
    const fs::path mkvLive = clip("mkv", "libx264", "aac", {"-live", "1", "-cluster_time_limit", "1000"});
    auto noted = [&](const fs::path& file, const std::string& name) { return changed(file, at, name, ts::withNote); };
    const std::vector<Case> cases = {
        {"MP4 with a note after it", noted(mp4, "note.mp4"), mp4},
        {"QuickTime with a note after it", noted(mov, "note.mov"), mov},
        {"FLV with a note after it", noted(flv, "note.flv"), flv},
        {"FLV of H.264 with a note after it", noted(flvH264, "note-h264.flv"), flvH264},
        {"WMV with a note after it", noted(wmv, "note.wmv"), wmv},
        {"MP4 with zeros after it", changed(mp4, at, "zeros.mp4", ts::withZeros), mp4},
        {"Matroska written live with zeros after it", changed(mkvLive, at, "zeros.mkv", ts::withZeros), mkvLive},
        {"FLV without its last tag size", changed(flv, at, "unsized.flv", ts::flvWithoutLastTagSize), flv},
        {"FLV of H.264 without its last tag size", changed(flvH264, at, "unsized-h264.flv", ts::flvWithoutLastTagSize),
         flvH264},
        {"FLV with a script tag after its last frame", changed(flv, at, "script.flv", ts::flvWithScriptTagAfter), flv},
        {"FLV of H.264 with a script tag after its last frame",
         changed(flvH264, at, "script-h264.flv", ts::flvWithScriptTagAfter), flvH264},
        {"MP4 cut at 90 %, a note after it", noted(ts::truncatedCopy(mp4, at, 0.9), "cut-note.mp4"), std::nullopt},
        {"WMV cut at 90 %, a note after it", noted(ts::truncatedCopy(wmv, at, 0.9), "cut-note.wmv"), std::nullopt},
    };
    runCases(cases);
}

// Files that state less than a whole file does convert whole: Matroska and WebM written live
// (no duration, no index, as a browser's recorder and streaming tools write them), and a
// screencast whose stated end lies past its last picture.
TEST(SourceEnd, LiveWrittenFilesAndStillScreencastsConvertWhole)
{
    ts::TempDir made;
    const std::vector<std::string> live = {"-live", "1", "-cluster_time_limit", "1000"};
    const fs::path webmVp8 = clip("webm", "libvpx", "libopus", live);
    const fs::path webmVp9 = clip("webm", "libvpx-vp9", "libopus", live);
    const fs::path mkvLive = clip("mkv", "libx264", "aac", live);
    // A recording copied to Matroska live, then its segment's and clusters' sizes made unknown
    // as a recorder stopped abruptly leaves them. Its sound is MP2, as broadcast recordings
    // carry it: AAC from a transport stream cannot start a live Matroska file.
    const fs::path recording = clip("ts", "libx264", "mp2", {"-preset", "ultrafast", "-g", "25"});
    const fs::path copied = made.path() / "copied.mkv";
    ts::makeOnce(copied, {"-i", recording.string(), "-c", "copy", "-live", "1"});
    const fs::path stopped = changed(copied, made.path(), "stopped.mkv", ts::matroskaOfUnknownSizes);
    // A live WebM whose recorder crashed: its segment's and clusters' sizes unknown, as it left
    // them, its last block unfinished. Stating no length, it lacks none: it converts as ffmpeg
    // decodes it, to its last whole block. Clusters of 1 s over 20 s: its last ones are searched
    // from its end.
    const fs::path crashing = ts::makeClip({.width = 160,
                                            .height = 120,
                                            .seconds = 20.0,
                                            .videoCodec = "libvpx",
                                            .audioCodec = "libopus",
                                            .sampleRate = 48000,
                                            .channels = 1,
                                            .container = "webm",
                                            .extraArgs = {"-deadline", "realtime", "-cpu-used", "8", "-b:v", "2M",
                                                          "-live", "1", "-cluster_time_limit", "1000"}});
    const fs::path crashed = changed(crashing, made.path(), "crashed.webm", ts::matroskaOfUnknownSizes);
    const fs::path crashedShort = changed(crashed, made.path(), "crashed-300.webm", [](std::string bytes) {
        bytes.resize(bytes.size() - 300);
        return bytes;
    });
    const fs::path crashedHalf = ts::truncatedCopy(crashed, made.path(), 0.5);
    const fs::path stoppedCut = ts::truncatedCopy(stopped, made.path(), 0.9);
    // A segment of unknown size states no length, so a file cut in a cluster that states its
    // size (as ffmpeg's muxer writes them to a pipe, or to a file until it ends) lacks none.
    const fs::path piped = pipeWritten(made.path());
    const fs::path ordinary = ts::makeClip({.width = 160,
                                            .height = 120,
                                            .seconds = 8.0,
                                            .videoCodec = "libx264",
                                            .audioCodec = "aac",
                                            .sampleRate = 48000,
                                            .channels = 1,
                                            .container = "mkv",
                                            .extraArgs = {"-preset", "veryfast", "-g", "60"}});
    auto killed = [&](const std::string& name, bool onABlock) {
        return changed(ordinary, made.path(), name,
                       [&](std::string bytes) { return ts::matroskaCrashedInLastCluster(std::move(bytes), onABlock); });
    };
    const fs::path killedInBlock = killed("killed.mkv", false);
    const fs::path killedOnBlock = killed("killed-on-block.mkv", true);
    const fs::path mkvLiveCut = ts::truncatedCopy(mkvLive, made.path(), 0.9);
    const fs::path pipedCut = ts::truncatedCopy(piped, made.path(), 0.6);
    auto shownUntil = [](const fs::path& file) { return ts::decodePictures(file.string()).times.back() + kFrame; };
    // The screen stays still for the last 1.5 s: the encoder leaves those pictures empty (no key
    // picture among them, as a screen recorder sets it), the stream's last page counts them.
    const fs::path theora = ts::testMediaDir() / "still-ended-screencast.ogg";
    ts::makeOnce(
        theora, {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=4", "-vf",
                 "trim=end=2.5,tpad=stop_mode=clone:stop_duration=1.5", "-c:v", "libtheora", "-q:v", "7", "-g", "250"});
    const fs::path screencast = changed(theora, made.path(), "screencast.ogg", ts::oggWithSkeleton);
    const ts::DecodedPictures pictures = ts::decodePictures(theora.string());
    ASSERT_FALSE(pictures.times.empty());
    ASSERT_LT(pictures.times.back(), kSeconds - 1.0) << "the still end is no pictures";
    const std::vector<Case> cases = {
        {"WebM written live, VP8 and Opus", webmVp8, webmVp8},
        {"WebM written live, VP9 and Opus", webmVp9, webmVp9},
        {"Matroska written live, H.264 and AAC", mkvLive, mkvLive},
        {"WebM of a browser's recorder, clusters of unknown size",
         changed(webmVp8, made.path(), "open.webm", ts::matroskaWithOpenClusters), webmVp8},
        // As ffmpeg does, the conversion ends with the last picture.
        {"Ogg screencast whose stated end lies past its last picture", screencast, theora,
         pictures.times.back() + kFrame},
        {"Matroska written live, cut at 90 %", mkvLiveCut, mkvLiveCut, shownUntil(mkvLiveCut), true},
        {"Matroska written to a pipe, cut at 60 %", pipedCut, pipedCut, shownUntil(pipedCut), true},
        {"Matroska of a killed writer, cut in a block of its last cluster", killedInBlock, killedInBlock,
         shownUntil(killedInBlock), true},
        {"Matroska of a killed writer, cut after a block of its last cluster", killedOnBlock, killedOnBlock,
         shownUntil(killedOnBlock), true},
        {"Matroska of a recording stopped abruptly, sizes unknown", stopped, recording},
        {"Matroska of a recording stopped abruptly, cut at 90 %", stoppedCut, stoppedCut, shownUntil(stoppedCut), true},
        {"WebM of a crashed recorder, 300 bytes short", crashedShort, crashedShort, shownUntil(crashedShort), true},
        {"WebM of a crashed recorder, cut at half", crashedHalf, crashedHalf, shownUntil(crashedHalf), true},
    };
    runCases(cases);
}

// An MP4 followed by bytes that start like a box (a head naming a free, media data or movie
// box that runs past the end) converts whole: its index places every sample inside it. Cut
// in its index or in its media data, it is refused.
TEST(SourceEnd, AnMp4FollowedByBytesThatStartLikeABoxConvertsWhole)
{
    ts::TempDir made;
    const fs::path& at = made.path();
    auto eightSeconds = [](std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"-preset", "ultrafast"});
        return ts::makeClip({.width = 160,
                             .height = 120,
                             .seconds = 8.0,
                             .videoCodec = "libx264",
                             .audioCodec = "aac",
                             .sampleRate = 48000,
                             .channels = 1,
                             .container = "mp4",
                             .extraArgs = std::move(extra)});
    };
    const fs::path atEnd = eightSeconds({});
    const fs::path atFront = eightSeconds({"-movflags", "+faststart"});
    auto headed = [&](const fs::path& file, const std::string& name, uint32_t size, const char* type) {
        return changed(file, at, name,
                       [&](std::string bytes) { return ts::withBoxHead(std::move(bytes), size, type); });
    };
    // Cut in the middle of the last box of `type`.
    auto cutIn = [&](const fs::path& file, const std::string& name, const char* type) {
        return changed(file, at, name, [&](std::string bytes) {
            const size_t box = bytes.rfind(type) - 4;
            size_t size = 0;
            for (size_t i = 0; i < 4; ++i) size = size << 8 | uint8_t(bytes[box + i]);
            bytes.resize(box + size / 2);
            return bytes;
        });
    };
    constexpr double kEight = 8.0;
    const std::vector<Case> cases = {
        {"MP4, index at the end, a free box's head after it", headed(atEnd, "free.mp4", 0x1000, "free"), atEnd, kEight},
        {"MP4, index at the end, an mdat box's head after it", headed(atEnd, "mdat.mp4", 0x1F400, "mdat"), atEnd,
         kEight},
        {"MP4, index at the end, a moov box's head after it", headed(atEnd, "moov.mp4", 0x384, "moov"), atEnd, kEight},
        {"MP4, index at the end, a head that names no box after it", headed(atEnd, "note.mp4", 0x1000, "note"), atEnd,
         kEight},
        {"MP4, index at the front, a free box's head after it", headed(atFront, "free-front.mp4", 0x1000, "free"),
         atFront, kEight},
        {"MP4, index at the front, an mdat box's head after it", headed(atFront, "mdat-front.mp4", 0x1F400, "mdat"),
         atFront, kEight},
        {"MP4, index at the front, a moov box's head after it", headed(atFront, "moov-front.mp4", 0x384, "moov"),
         atFront, kEight},
        {"MP4, index at the end, cut in it", cutIn(atEnd, "moov-cut.mp4", "moov"), std::nullopt},
        {"MP4, index at the front, cut in its media data", cutIn(atFront, "mdat-cut.mp4", "mdat"), std::nullopt},
    };
    runCases(cases);
}

}  // namespace source_end_media_test
