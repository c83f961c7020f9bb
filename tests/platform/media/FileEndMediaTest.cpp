// Where a file's bytes end, judged by its container's own structures, and what reading it to
// judge costs: a cut file is refused after a few small reads, never after reading it through.
#include "tests/platform/media/MediaTestClips.h"

#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/read/FileEnd.h"
#include "platform/media/read/FileReader.h"
#include "tests/support/FileEndFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/SoundEndingEarly.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace qorvel::media;

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kSeconds = 4.0;  // the clips of MediaTestClips.h

fs::path clipFile(const char* container, const char* video, const char* audio, std::vector<std::string> extra = {})
{
    return ts::makeClip(mediatest::clip(container, video, audio, std::move(extra)));
}

const char* kindName(FileEnd::Kind kind)
{
    switch (kind) {
        case FileEnd::Kind::Clean: return "clean";
        case FileEnd::Kind::Cut: return "cut";
        default: return "unknown";
    }
}

// A transport stream copied to Matroska live, its segment's and clusters' sizes then made
// unknown, as a recorder stopped abruptly leaves them: no length, no index. Its sound is MP2,
// as broadcast recordings carry it: AAC from a transport stream has no header a live Matroska
// file can be started with.
fs::path stoppedRecording(const ts::ClipSpec& spec = mediatest::clip("ts", "libx264", "mp2",
                                                                     {"-preset", "ultrafast", "-g", "25"}))
{
    const fs::path ts = ts::makeClip(spec);
    const fs::path live = ts::testMediaDir() / ("live-copy-" + ts.stem().string() + ".mkv");
    ts::makeOnce(live, {"-i", ts.string(), "-c", "copy", "-live", "1"});
    const fs::path stopped = ts::testMediaDir() / ("stopped-" + live.filename().string());
    if (!fs::exists(stopped)) {
        // Tests in other processes may be making it too: each writes its own, then renames it.
        const fs::path partial = stopped.string() + ".part" + std::to_string(::getpid());
        ts::writeFile(partial, ts::matroskaOfUnknownSizes(ts::readFile(live)));
        fs::rename(partial, stopped);
    }
    return stopped;
}

struct Container {
    const char* name;
    fs::path whole;
    bool cutStaysCut = true;  // a unit cut short may take in what follows as its data (an FLV tag)
};

// A clip of each container judged here.
std::vector<Container> judgedContainers()
{
    return {
        {"MP4, index at the front",
         clipFile("mp4", "libx264", "aac", {"-preset", "ultrafast", "-movflags", "+faststart"})},
        {"MP4, index at the end", clipFile("mov", "mpeg4", "aac")},
        {"MP4 in fragments", clipFile("mp4", "libx264", "aac",
                                      {"-preset", "ultrafast", "-g", "25", "-movflags", "frag_keyframe+empty_moov"})},
        {"Matroska", clipFile("mkv", "libx264", "aac", {"-preset", "ultrafast"})},
        {"Matroska written live", clipFile("mkv", "libx264", "aac", {"-preset", "ultrafast", "-live", "1"})},
        // A block cut short may take in what follows as its data: no cluster size tells.
        {"Matroska of a recorder stopped abruptly", stoppedRecording(), false},
        {"AVI", clipFile("avi", "libxvid", "libmp3lame")},
        {"WMV", clipFile("wmv", "wmv2", "wmav2")},
        {"FLV", clipFile("flv", "flv1", "libmp3lame", {"-ar", "44100"}), false},
    };
}

TEST(FileEnd, FilesEndingOnAUnitAreCleanAndOnesEndingInsideAUnitAreCut)
{
    const std::vector<Container> containers = judgedContainers();
    ts::TempDir dir;
    for (const Container& c : containers) {
        const std::string bytes = ts::readFile(c.whole);
        const auto second = size_t(double(bytes.size()) / kSeconds);
        struct Copy {
            const char* what;
            size_t size;
            FileEnd::Kind kind;
        };
        const std::vector<Copy> copies = {
            {"whole", bytes.size(), FileEnd::Kind::Clean},
            {"without its last byte", bytes.size() - 1, FileEnd::Kind::Cut},
            {"without 0.3 s", bytes.size() - second * 3 / 10, FileEnd::Kind::Cut},
            {"cut at 90 %", bytes.size() * 9 / 10, FileEnd::Kind::Cut},
        };
        for (const Copy& copy : copies) {
            SCOPED_TRACE(std::string(c.name) + ", " + copy.what);
            const fs::path file = dir / "copy";
            ts::writeFile(file, bytes.substr(0, copy.size));
            EXPECT_STREQ(kindName(readFileEnd(file.string()).kind), kindName(copy.kind));
        }
    }
}

// Files whose sizes the writer left open, and files of no container judged here, are left to
// the demuxer; an FLV's length comes from its last tags, whatever its metadata says.
TEST(FileEnd, WhatTheBytesCannotTellIsLeftOpen)
{
    ts::TempDir dir;
    std::string avi = ts::readFile(clipFile("avi", "libxvid", "libmp3lame"));
    avi.replace(4, 4, std::string(4, '\0'));  // a writer that never came back to the size
    ts::writeFile(dir / "unfinished.avi", avi);
    ts::writeFile(dir / "text.txt", std::string(4000, 'x'));
    EXPECT_EQ(readFileEnd((dir / "unfinished.avi").string()).kind, FileEnd::Kind::Unknown);
    EXPECT_EQ(readFileEnd((dir / "text.txt").string()).kind, FileEnd::Kind::Unknown);
    EXPECT_EQ(readFileEnd(clipFile("ts", "mpeg2video", "mp2").string()).kind, FileEnd::Kind::Unknown);
    EXPECT_EQ(readFileEnd((dir / "missing").string()).kind, FileEnd::Kind::Unknown);

    const FileEnd flv = readFileEnd(clipFile("flv", "flv1", "libmp3lame", {"-ar", "44100"}).string());
    EXPECT_EQ(flv.kind, FileEnd::Kind::Clean);
    EXPECT_TRUE(flv.looseLength);
    // The writer moves every time by the sound encoder's delay, less than a picture.
    EXPECT_GE(flv.lastVideoMs, kSeconds * 1000.0 - 40.0);
    EXPECT_LT(flv.lastVideoMs, kSeconds * 1000.0);
    EXPECT_NEAR(flv.lastAudioMs, kSeconds * 1000.0, 60.0);
    EXPECT_FALSE(readFileEnd(clipFile("mkv", "libx264", "aac", {"-preset", "ultrafast"}).string()).looseLength);
}

// Bytes after the last unit that start no unit of the container (a note, zeros) follow the
// file's end; a unit begun before them and not finished is still a cut.
TEST(FileEnd, BytesAfterTheLastUnitThatStartNoUnitAreNoCut)
{
    std::vector<Container> containers = judgedContainers();
    containers.push_back({"Matroska written live in clusters of 1 s",
                          clipFile("mkv", "libx264", "aac", {"-live", "1", "-cluster_time_limit", "1000"})});
    containers.push_back({"FLV of H.264", clipFile("flv", "libx264", "aac"), false});
    ts::TempDir dir;
    for (const Container& c : containers) {
        const std::string bytes = ts::readFile(c.whole);
        struct Copy {
            const char* what;
            std::string bytes;
            FileEnd::Kind kind;
        };
        std::vector<Copy> copies = {
            {"a note after it", ts::withNote(bytes), FileEnd::Kind::Clean},
            {"zeros after it", ts::withZeros(bytes), FileEnd::Kind::Clean},
        };
        if (c.cutStaysCut)
            copies.push_back({"cut at 90 %, a note after it", ts::withNote(bytes.substr(0, bytes.size() * 9 / 10)),
                              FileEnd::Kind::Cut});
        for (const Copy& copy : copies) {
            SCOPED_TRACE(std::string(c.name) + ", " + copy.what);
            const fs::path file = dir / "copy";
            ts::writeFile(file, copy.bytes);
            EXPECT_STREQ(kindName(readFileEnd(file.string()).kind), kindName(copy.kind));
        }
    }
}

// An FLV's last tags are found however its bytes end: with its last tag size, without it, with
// a note after it or a script tag after its last frame.
TEST(FileEnd, AnFlvsLastTagsAreFoundWhateverFollowsThem)
{
    for (const fs::path& whole :
         {clipFile("flv", "flv1", "libmp3lame", {"-ar", "44100"}), clipFile("flv", "libx264", "aac")}) {
        const std::string bytes = ts::readFile(whole);
        const FileEnd expected = readFileEnd(whole.string());
        ASSERT_EQ(expected.kind, FileEnd::Kind::Clean);
        ASSERT_FALSE(std::isnan(expected.lastVideoMs));
        ASSERT_FALSE(std::isnan(expected.lastAudioMs));
        struct Copy {
            const char* what;
            std::string bytes;
        };
        const std::vector<Copy> copies = {
            {"without its last tag size", ts::flvWithoutLastTagSize(bytes)},
            {"with a note after it", ts::withNote(bytes)},
            {"without its last tag size, a note after it", ts::withNote(ts::flvWithoutLastTagSize(bytes))},
            {"with a script tag after its last frame", ts::flvWithScriptTagAfter(bytes)},
        };
        ts::TempDir dir;
        for (const Copy& copy : copies) {
            SCOPED_TRACE(whole.filename().string() + ", " + copy.what);
            ts::writeFile(dir / "copy.flv", copy.bytes);
            const FileEnd end = readFileEnd((dir / "copy.flv").string());
            EXPECT_STREQ(kindName(end.kind), kindName(FileEnd::Kind::Clean));
            EXPECT_TRUE(end.looseLength);
            EXPECT_EQ(end.lastVideoMs, expected.lastVideoMs);
            EXPECT_EQ(end.lastAudioMs, expected.lastAudioMs);
        }
    }
}

// Minutes of a small picture at a low rate: a cut copy is refused having read a small part of
// it, and the whole file is opened reading it at most once.
TEST(FileEnd, ACutFileOfMinutesIsRefusedWithoutBeingReadThrough)
{
    ts::ClipSpec spec = mediatest::clip("flv", "flv1", "libmp3lame", {"-ar", "22050"});
    spec.channels = 1;
    spec.width = 96;
    spec.height = 64;
    spec.frameRate = "10";
    spec.seconds = 300.0;
    const fs::path whole = ts::makeClip(spec);
    ts::TempDir dir;
    const fs::path cut = ts::truncatedCopy(whole, dir.path(), 0.9);
    const auto size = int64_t(fs::file_size(whole));
    auto readWhenOpening = [](const fs::path& file, HRESULT& hr) {
        FileReader reader;
        const int64_t before = testsupport::bytesReadByProcess();
        hr = reader.open(file.string(), [](int) { return true; });
        return testsupport::bytesReadByProcess() - before;
    };
    HRESULT hr = S_OK;
    const int64_t cutRead = readWhenOpening(cut, hr);
    EXPECT_EQ(hr, MEDIA_E_CUT_SHORT);
    EXPECT_LT(cutRead, size / 20) << "of " << size << " bytes";
    const int64_t wholeRead = readWhenOpening(whole, hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_LE(wholeRead, size + size / 10) << "of " << size << " bytes";
}

// Top-level boxes of an MP4: where each starts, its size and its type.
struct TopBox {
    size_t at = 0;
    size_t size = 0;
    std::string type;
};

TopBox lastTopBox(const std::string& bytes, const std::string& type)
{
    TopBox last;
    for (size_t at = 0; at + 8 <= bytes.size();) {
        size_t size = 0;
        for (size_t i = 0; i < 4; ++i) size = size << 8 | uint8_t(bytes[at + i]);
        if (size < 8) break;
        if (bytes.compare(at + 4, 4, type) == 0) last = {at, size, type};
        at += size;
    }
    EXPECT_FALSE(last.type.empty()) << "no " << type << " box";
    return last;
}

// An MP4 is whole when its index places every sample inside it, whatever follows: bytes that
// start like a box and run past the end are no cut, whichever box their head names. An index
// cut short, or one that places samples past the end, is a cut.
TEST(FileEnd, AnMp4IsCutWhereItsIndexIsCutOrPointsPastItsEnd)
{
    auto eightSeconds = [](std::vector<std::string> extra) {
        ts::ClipSpec spec = mediatest::clip("mp4", "libx264", "aac", {"-preset", "ultrafast"});
        spec.extraArgs.insert(spec.extraArgs.end(), extra.begin(), extra.end());
        spec.seconds = 8.0;
        spec.sampleRate = 48000;
        return ts::makeClip(spec);
    };
    struct Layout {
        const char* name;
        fs::path file;
        const char* index;
    };
    const std::vector<Layout> layouts = {
        {"index at the end", eightSeconds({}), "moov"},
        {"index at the front", eightSeconds({"-movflags", "+faststart"}), "moov"},
        {"in fragments", eightSeconds({"-g", "25", "-movflags", "frag_keyframe+empty_moov"}), "moof"},
    };
    ts::TempDir dir;
    for (const Layout& layout : layouts) {
        const std::string bytes = ts::readFile(layout.file);
        const TopBox index = lastTopBox(bytes, layout.index);
        const TopBox data = lastTopBox(bytes, "mdat");
        struct Copy {
            const char* what;
            std::string bytes;
            FileEnd::Kind kind;
        };
        std::vector<Copy> copies = {
            {"a free box's head after it", ts::withBoxHead(bytes, 0x1000, "free"), FileEnd::Kind::Clean},
            {"an mdat box's head after it", ts::withBoxHead(bytes, 0x1F400, "mdat"), FileEnd::Kind::Clean},
            {"a moov box's head after it", ts::withBoxHead(bytes, 0x384, "moov"), FileEnd::Kind::Clean},
            {"a head that names no box after it", ts::withBoxHead(bytes, 0x1000, "note"), FileEnd::Kind::Clean},
            {"its index cut", bytes.substr(0, index.at + index.size / 2), FileEnd::Kind::Cut},
            {"its media data cut", bytes.substr(0, data.at + data.size / 2), FileEnd::Kind::Cut},
        };
        if (data.at > index.at)
            copies.push_back({"ending where its media data begins", bytes.substr(0, data.at), FileEnd::Kind::Cut});
        for (const Copy& copy : copies) {
            SCOPED_TRACE(std::string(layout.name) + ", " + copy.what);
            ts::writeFile(dir / "copy.mp4", copy.bytes);
            EXPECT_STREQ(kindName(readFileEnd((dir / "copy.mp4").string()).kind), kindName(copy.kind));
        }
    }
}

// The latest packet time of a stream, in ms, as ffprobe reads it.
double lastPacketMs(const fs::path& file, const std::string& stream)
{
    const ts::ProcessResult probe =
        ts::runProcess("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries", "packet=pts_time", "-of",
                                   "csv=p=0", file.string()});
    double last = std::numeric_limits<double>::quiet_NaN();
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) last = std::isnan(last) ? std::stod(line) : std::max(last, std::stod(line));
    return last * 1000.0;
}

// A recording stopped abruptly states neither its length nor an index: its last blocks, and
// key frames seconds before them, are found from its end, whatever follows them.
TEST(FileEnd, AStoppedRecordingsLastBlocksAreFoundFromItsEnd)
{
    const fs::path stopped = stoppedRecording();
    const double video = lastPacketMs(stopped, "v:0"), audio = lastPacketMs(stopped, "a:0");
    ASSERT_FALSE(std::isnan(video));
    ASSERT_FALSE(std::isnan(audio));
    const std::string bytes = ts::readFile(stopped);
    struct Copy {
        const char* what;
        std::string bytes;
    };
    const std::vector<Copy> copies = {{"as it is", bytes},
                                      {"with a note after it", ts::withNote(bytes)},
                                      {"with zeros after it", ts::withZeros(bytes)}};
    ts::TempDir dir;
    for (const Copy& copy : copies) {
        SCOPED_TRACE(copy.what);
        ts::writeFile(dir / "copy.mkv", copy.bytes);
        const FileEnd end = readFileEnd((dir / "copy.mkv").string());
        EXPECT_STREQ(kindName(end.kind), kindName(FileEnd::Kind::Clean));
        EXPECT_TRUE(end.looseLength);
        EXPECT_NEAR(end.lastVideoMs, video, 0.5);
        EXPECT_NEAR(end.lastAudioMs, audio, 0.5);
        for (bool kind : {true, false}) {
            const auto key = std::find_if(end.lastKeyFrames.begin(), end.lastKeyFrames.end(),
                                          [&](const FileEnd::KeyFrame& k) { return k.video == kind; });
            ASSERT_NE(key, end.lastKeyFrames.end()) << (kind ? "video" : "audio");
            EXPECT_LE(key->ms, (kind ? video : audio) - 3000.0) << "reaches back further than a reader starts";
        }
    }
}

// A recording stopped abruptly is opened reading a small part of it, where reading one through
// was the only way to find its end: minutes of it, and seconds at a rate so high that the bytes
// searched backwards for its last blocks hold less than the tail its streams are decoded from.
// So is an ordinary Matroska file of minutes, whose index names its pictures only: its sound's
// tail is found from the clusters that index names near its end.
TEST(FileEnd, AStoppedRecordingIsOpenedReadingLittleOfIt)
{
    ts::ClipSpec minutes = mediatest::clip("ts", "libx264", "mp2", {"-preset", "ultrafast", "-g", "50"});
    minutes.width = 96;
    minutes.height = 64;
    minutes.frameRate = "10";
    minutes.seconds = 300.0;
    ts::ClipSpec dense = mediatest::clip("ts", "libx264", "mp2",
                                         {"-preset", "ultrafast", "-g", "25", "-b:v", "16M", "-minrate", "16M",
                                          "-maxrate", "16M", "-bufsize", "4M", "-x264-params", "nal-hrd=cbr"});
    dense.seconds = 30.0;
    ts::ClipSpec ordinary = minutes;
    ordinary.container = "mkv";
    ordinary.audioCodec = "aac";
    struct Recording {
        fs::path file;
        double videoMs;
        double audioMs;
        // The same streams with an index, where the file is mostly its last groups of pictures: a
        // reader decodes those whatever it knows of the file, and the search for the end may add
        // only a little to that.
        fs::path indexed = {};
        // The share of the file the opening may read, where no index is compared.
        double share = 0.25;
    };
    std::vector<Recording> recordings;
    for (ts::ClipSpec spec : {minutes, dense, ordinary}) {
        spec.channels = 1;
        recordings.push_back({spec.container == "ts" ? stoppedRecording(spec) : ts::makeClip(spec),
                              spec.seconds * 1000.0, spec.seconds * 1000.0});
    }
    // Minutes whose sound states no rate either, stopped: the sound is measured in windows spread
    // over them, which the search for clusters reaches without reading what lies between.
    const fs::path piped = ts::testMediaDir() / "live_96x64_300s_h264_aac.mkv";
    ts::makeOnceThroughPipe(piped, {"-f",   "lavfi",   "-i",      "testsrc2=s=96x64:r=10:d=300",
                                    "-f",   "lavfi",   "-i",      "sine=r=44100:d=300",
                                    "-c:v", "libx264", "-preset", "ultrafast",
                                    "-g",   "50",      "-c:a",    "aac",
                                    "-ac",  "1",       "-f",      "matroska"});
    const fs::path pipedStopped = ts::testMediaDir() / ("stopped-" + piped.filename().string());
    if (!fs::exists(pipedStopped)) {
        const fs::path partial = pipedStopped.string() + ".part" + std::to_string(::getpid());
        ts::writeFile(partial, ts::matroskaOfUnknownSizes(ts::readFile(piped)));
        fs::rename(partial, pipedStopped);
    }
    recordings.push_back({pipedStopped, minutes.seconds * 1000.0, minutes.seconds * 1000.0});
    // A camcorder's rate with 10 s groups of pictures, written to a pipe, and as a killed writer
    // leaves it: its last key frame lies further back from its end than the bytes the search for
    // its last clusters reads.
    auto noiseThroughPipe = [](const std::string& name, const std::string& pictures, const std::string& seconds,
                               const std::string& group) {
        const fs::path file = ts::testMediaDir() / name;
        ts::makeOnceThroughPipe(
            file, {"-f",       "lavfi",   "-i",      "testsrc2=" + pictures + ":d=" + seconds + ",noise=alls=40:allf=t",
                   "-f",       "lavfi",   "-i",      "sine=r=48000:d=" + seconds,
                   "-c:v",     "libx264", "-preset", "ultrafast",
                   "-qp",      "8",       "-g",      group,
                   "-pix_fmt", "yuv420p", "-c:a",    "aac",
                   "-ac",      "1",       "-f",      "matroska"});
        return file;
    };
    const fs::path dense10s =
        noiseThroughPipe("live_320x240_25s_noise_g100_h264_aac.mkv", "s=320x240:r=10", "25", "100");
    const fs::path dense10sIndexed = ts::testMediaDir() / ("indexed-" + dense10s.filename().string());
    ts::makeOnce(dense10sIndexed, {"-i", dense10s.string(), "-c", "copy"});
    const fs::path dense10sKilled = ts::testMediaDir() / ("killed-" + dense10s.filename().string());
    if (!fs::exists(dense10sKilled)) {
        const fs::path partial = dense10sKilled.string() + ".part" + std::to_string(::getpid());
        ts::writeFile(partial, ts::matroskaCrashedInLastCluster(ts::readFile(dense10sIndexed), true));
        fs::rename(partial, dense10sKilled);
    }
    // The same streams in a segment that states its size but has no index, as a writer that
    // leaves it out writes them, or with the index turned into padding: opened as the live ones.
    const fs::path dense10sNoCues = ts::writeOnce(ts::testMediaDir() / ("no-cues-" + dense10s.filename().string()),
                                                  ts::matroskaWithoutCues(ts::readFile(dense10sIndexed), false));
    const fs::path dense10sVoidCues = ts::writeOnce(ts::testMediaDir() / ("void-cues-" + dense10s.filename().string()),
                                                    ts::matroskaWithoutCues(ts::readFile(dense10sIndexed), true));
    for (const fs::path& file : {dense10s, dense10sKilled, dense10sNoCues, dense10sVoidCues})
        recordings.push_back({file, ts::packetsEndMs(file, "v:0"), ts::soundEndMs(file), dense10sIndexed});
    // One group of pictures longer than the search for the last key frame reaches back: its end is
    // its last blocks', and no seek reads on through the file for a key frame after the first.
    const fs::path oneGroup =
        noiseThroughPipe("live_160x120_135s_noise_one_group_h264_aac.mkv", "s=160x120:r=5", "135", "100000");
    recordings.push_back({oneGroup, ts::packetsEndMs(oneGroup, "v:0"), ts::soundEndMs(oneGroup), {}, 0.5});
    auto opening = [](const fs::path& file, FileReader& reader) {
        const int64_t before = ts::bytesReadByProcess();
        EXPECT_EQ(reader.open(file.string(), [](int) { return true; }), S_OK);
        return ts::bytesReadByProcess() - before;
    };
    // Once only: an opening of the same file recalls what the first found, as a conversion's
    // after the window's does, and reads little: its first key frame, after 10 s of pictures,
    // lies beyond what the look at the streams reads.
    FileReader withIndex, withIndexAgain;
    const int64_t readWithIndex = opening(dense10sIndexed, withIndex);
    const int64_t againWithIndex = opening(dense10sIndexed, withIndexAgain);
    for (const auto& [stopped, videoMs, audioMs, indexed, share] : recordings) {
        SCOPED_TRACE(stopped.filename().string());
        const auto size = int64_t(fs::file_size(stopped));
        FileReader reader, again;
        const int64_t read = opening(stopped, reader);
        const int64_t readAgain = opening(stopped, again);
        // A stopped recording's picture states no rate, nor does the container's length leave
        // one: it takes what the file's bytes leave over the length found, which reads nothing more.
        if (indexed.empty()) {
            EXPECT_LT(read, int64_t(double(size) * share)) << "of " << size << " bytes";
        } else {
            EXPECT_LT(read, readWithIndex + size / 4) << "of " << size << " bytes, with an index " << readWithIndex;
            EXPECT_LT(readAgain, againWithIndex + size / 16)
                << "opened again, of " << size << " bytes, with an index " << againWithIndex;
        }
        EXPECT_LE(readAgain, read) << "opened again";
        for (const FileReader* opened : {&reader, &again}) {
            EXPECT_NEAR(opened->videoDuration(), videoMs, 100.0);
            EXPECT_NEAR(opened->audioDuration(), audioMs, 100.0);
        }
    }
}

// A Matroska file whose sound ends well before its pictures states their length, and its index
// names pictures only: it is opened reading little of it all the same, and the sound's end found
// is its own. The sound ends within the tail a reader searches, past it, past the stretch its last
// blocks are first looked for in, far before, and halfway.
TEST(FileEnd, AMatroskaWhoseSoundEndsEarlyIsOpenedReadingLittleOfIt)
{
    for (int early : {2, 4, 8, 30, ts::kSoundEndingEarlySeconds / 2}) {
        const fs::path file = ts::matroskaWithSoundEndingEarly(early);
        SCOPED_TRACE(file.filename().string());
        const double soundEnd = ts::soundEndMs(file);
        const auto size = int64_t(fs::file_size(file));
        FileReader reader;
        const int64_t before = ts::bytesReadByProcess();
        ASSERT_EQ(reader.open(file.string(), [](int) { return true; }), S_OK);
        const int64_t read = ts::bytesReadByProcess() - before;
        EXPECT_LT(read, size / 5) << "of " << size << " bytes";
        EXPECT_NEAR(reader.videoDuration(), ts::kSoundEndingEarlySeconds * 1000.0, 50.0);
        EXPECT_NEAR(reader.audioDuration(), soundEnd, 25.0);
    }
}

// A Matroska file whose times start late (a stream copied with its broadcast's clock, or with an
// offset put on its times) lasts from its first blocks to its last, as the window shows it and
// the size estimates take it, whether its segment states its duration as the time its last
// block ends or as the span from its first block on.
TEST(FileEnd, AMatroskaWhoseTimesStartLateLastsFromItsFirstBlocksToItsLast)
{
    auto offsetBy = [](const std::string& offset) {
        return clipFile("mkv", "libx264", "aac", {"-g", "25", "-output_ts_offset", offset});
    };
    ts::ClipSpec webm = mediatest::clip("webm", "libvpx", "libopus", {"-g", "25", "-output_ts_offset", "1.5"});
    webm.sampleRate = 48000;
    const fs::path broadcast = clipFile("ts", "libx264", "aac", {"-g", "25", "-output_ts_offset", "1.5"});
    const fs::path copied = ts::testMediaDir() / ("copied-with-its-times-" + broadcast.stem().string() + ".mkv");
    ts::makeOnce(copied, {"-i", broadcast.string(), "-c", "copy", "-copyts"});
    const fs::path fromTen = offsetBy("10");
    const fs::path spanned = ts::spanStatedCopy(fromTen);
    struct Late {
        const char* name;
        fs::path file;
    };
    const std::vector<Late> files = {
        {"from 1.5 s", offsetBy("1.5")},
        {"from 600 s", offsetBy("600")},
        {"WebM of VP8 and Opus from 1.5 s", ts::makeClip(webm)},
        {"copied from an MPEG-TS with its times", copied},
        {"from 10 s, stating its span", spanned},
    };
    for (const Late& one : files) {
        SCOPED_TRACE(one.name);
        FileReader reader;
        ASSERT_EQ(reader.open(one.file.string(), [](int) { return true; }), S_OK);
        EXPECT_NEAR(reader.videoDuration(), ts::packetsEndMs(one.file, "v:0"), 50.0);
        EXPECT_NEAR(reader.audioDuration(), ts::soundEndMs(one.file), 50.0);
    }
}

}  // namespace
