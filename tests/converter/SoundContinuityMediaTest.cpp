// Sound whose frames' times say less than its samples: one frame in a hundred stamped 20 ms
// late, frames stamped in pairs as recorders stamp them by arrival, VBR MP3 in an AVI declared
// by its byte rate as older writers stored it. Each is a continuous tone; converted on one
// thread and in parallel it must stay one, without a hole anywhere. Beside them, sources whose
// gaps are real (80 ms, 1 s, and just either side of 10 s in Matroska) must keep each gap as
// silence of its length at its place, and sound that starts before the first picture must be
// kept in every container, the picture joining it where the source has it. Sound whose times
// depart from its samples for a while and come back (runs of shifted block times in Vorbis
// from older muxers, one audio header stamped an hour ahead in MPEG-TS) must keep its tone
// whole and every beep with its flash, as must sound whose every frame is stamped off at random
// (each AAC frame its own PES), starting with the first picture.
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"
#include "tests/support/TsPesTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sound_continuity_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kLengthTolerance = 0.1;
// Where the tone starts and ends, and a gap's place and length, heard through AAC.
constexpr double kEdgeTolerance = 0.05;
constexpr double kGapToleranceMs = 25.0;
constexpr double kPsnrFloor = 28.0;
// A beep heard this close to its flash is in step for anyone watching.
constexpr double kSyncTolerance = 0.045;

// The tone clip the stamps are changed on: x264 with its defaults, AAC.
const std::vector<std::string> kToneClip = {
    "-f",      "lavfi", "-i", "testsrc2=s=160x120:r=25", "-f", "lavfi", "-i", "sine=f=440:r=44100", "-t", "10", "-c:v",
    "libx264", "-c:a",  "aac"};
const std::string kLateFrame = "setts=ts=TS+if(eq(mod(N\\,100)\\,50)\\,0.020/TB\\,0)";
const std::string kPairs = "setts=ts=trunc(N/2)*2*1024";
// Vorbis block times as older muxers derived them: frames 10 to 39 of every 60 stamped 19 ms
// ahead (Matroska counts in ms); and each block stamped by where it ends rather than starts,
// less a short block (3 ms at 44.1 kHz), so that the long blocks run 20 ms ahead and the short
// ones around each beep come back.
const std::string kRuns = "setts=ts=TS+if(between(mod(N\\,60)\\,10\\,39)\\,19\\,0)";
const std::string kSwitches = "setts=ts=TS+DURATION-3";

// One step of making a source: ffmpeg's arguments with `{in}` for the file the step before made.
using Step = std::vector<std::string>;

struct Gap {
    double at = 0.0;
    double ms = 0.0;
};

struct Source {
    const char* name;
    std::vector<std::pair<std::string, Step>> steps;  // the file each step makes (extension) and how
    double seconds;                                   // the source's length
    std::vector<Gap> gaps;                            // where its sound is silent, and how long
    bool soundFirst = false;                          // its sound starts 2 s before its first picture
    bool byteRate = false;                            // its AVI audio is then declared by a byte rate
    bool beeps = false;                               // its tone carries a beep at each flash
    double pesShiftSeconds = 0.0;                     // one audio PES after its middle stamped this late
    uint32_t pesJitterSeed = 0;                       // every audio PES stamped off at random (0: none)
};

Step copyWith(const std::string& filter) { return {"-i", "{in}", "-c", "copy", "-bsf:a", filter}; }
const Step kRemux = {"-i", "{in}", "-c", "copy"};

Step gapped(double from, double to, int seconds)
{
    std::ostringstream select;
    select << "aselect='not(between(t," << from << ',' << to << "))'";
    return {"-f",   "lavfi",
            "-i",   "testsrc2=s=160x120:r=25",
            "-f",   "lavfi",
            "-i",   "sine=f=440:r=44100",
            "-t",   std::to_string(seconds),
            "-af",  select.str(),
            "-c:v", "libx264",
            "-c:a", "aac"};
}

// A quiet tone under a beep at every flash (ts::flashAndBeepInputs): holes show in the tone,
// sync in the beeps. A click first, as music's first attack, starts Vorbis on its short blocks.
Step beepsOnTone(int seconds, const Step& codecs)
{
    const std::string period = std::to_string(int(ts::kFlashPeriod));
    Step args = {
        "-f",
        "lavfi",
        "-i",
        "testsrc2=s=160x120:r=25,lutyuv=y=val*0.3,drawbox=c=white:t=fill:enable='lt(mod(t\\," + period + ")\\,0.04)'",
        "-f",
        "lavfi",
        "-i",
        "aevalsrc='0.05*sin(2*PI*440*t)+if(lt(mod(t\\," + period +
            ")\\,0.1)\\,0.5*sin(2*PI*1000*t)\\,0)+if(lt(t\\,0.002)\\,0.9\\,0)':s=44100",
        "-t",
        std::to_string(seconds)};
    args.insert(args.end(), codecs.begin(), codecs.end());
    return args;
}

const Step kVp8Vorbis = {"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used",
                         "8",    "-b:v",   "300k",      "-c:a",     "libvorbis"};
const Step kH264Aac = {"-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-c:a", "aac"};
const Step kToTs = {"-i", "{in}", "-c", "copy", "-f", "mpegts"};
// One AAC frame a PES, each with its own time.
const Step kToTsFramePes = {"-i", "{in}", "-c", "copy", "-pes_payload_size", "0", "-f", "mpegts"};
// How far either way each PES is stamped off at random.
constexpr double kPesJitterSeconds = 0.2;

Step soundFirst()
{
    return {"-itsoffset",      "2",    "-f",      "lavfi", "-i", "testsrc2=s=320x240:r=25:d=10", "-f", "lavfi", "-i",
            "sine=f=440:d=12", "-c:v", "libx264", "-c:a",  "aac"};
}

const std::vector<Source>& sources()
{
    // Tone and noise in turns: VBR MP3 frames of very different sizes, whose byte counts then
    // stray far from the samples, as music's do.
    static const Step xvidMp3 = {
        "-f",    "lavfi", "-i",   "testsrc2=s=160x120:r=25",
        "-f",    "lavfi", "-i",   "aevalsrc='0.4*sin(2*PI*440*t)+0.4*lt(mod(t\\,1)\\,0.5)*(random(0)-0.5)':s=44100",
        "-t",    "10",    "-c:v", "libxvid",
        "-vtag", "XVID",  "-c:a", "libmp3lame",
        "-q:a",  "4"};
    static const std::vector<Source> all = {
        // Made exactly so; which time base FFmpeg's stamp filter counts in when it copies
        // into Matroska or FLV differs between its versions: the copies through MP4, whose time
        // base is the sample rate's, make the same stamps on every version.
        {"LateFrameMkv", {{"mp4", kToneClip}, {"mkv", copyWith(kLateFrame)}}, 10.0, {}},
        {"LateFrameFlv", {{"mp4", kToneClip}, {"flv", copyWith(kLateFrame)}}, 10.0, {}},
        {"LateFrameMkvThroughMp4", {{"mp4", kToneClip}, {"mp4", copyWith(kLateFrame)}, {"mkv", kRemux}}, 10.0, {}},
        {"LateFrameFlvThroughMp4", {{"mp4", kToneClip}, {"mp4", copyWith(kLateFrame)}, {"flv", kRemux}}, 10.0, {}},
        {"PairsMp4", {{"mp4", kToneClip}, {"mp4", copyWith(kPairs)}}, 10.0, {}},
        {"PairsMkv", {{"mp4", kToneClip}, {"mp4", copyWith(kPairs)}, {"mkv", kRemux}}, 10.0, {}},
        {"PairsFlv", {{"mp4", kToneClip}, {"mp4", copyWith(kPairs)}, {"flv", kRemux}}, 10.0, {}},
        {"ByteRateXvidAvi", {{"avi", xvidMp3}}, 10.0, {}, false, true},
        // Real gaps on the other side: silence of their length where they are.
        {"Gap80ms", {{"mp4", gapped(4.5, 4.58, 10)}}, 10.0, {{4.5, 80.0}}},
        {"Gap1s", {{"mp4", gapped(4.5, 5.5, 10)}}, 10.0, {{4.5, 1000.0}}},
        {"Gap9900msMkv", {{"mkv", gapped(2.0, 11.9, 14)}}, 14.0, {{2.0, 9900.0}}},
        {"Gap10100msMkv", {{"mkv", gapped(2.0, 12.1, 14)}}, 14.0, {{2.0, 10100.0}}},
        // Sound from 0, the first picture at 2 s.
        {"SoundFirstMkv", {{"mkv", soundFirst()}}, 12.0, {}, true},
        {"SoundFirstFlv", {{"flv", soundFirst()}}, 12.0, {}, true},
        {"SoundFirstTs", {{"ts", soundFirst()}}, 12.0, {}, true},
        {"SoundFirstMp4", {{"mp4", soundFirst()}}, 12.0, {}, true},
        {"SoundFirstAvi", {{"avi", soundFirst()}}, 12.0, {}, true},
        // Departures that come back: runs of block times 19 ms ahead, as older muxers of WebM
        // wrote them, and one PES of a transport stream an hour ahead (its frames share the
        // header), as reception errors leave them in broadcast recordings.
        {"RunsWebm", {{"webm", beepsOnTone(10, kVp8Vorbis)}, {"webm", copyWith(kRuns)}}, 10.0, {}, false, false, true},
        {"BlockSwitchesWebm",
         {{"webm", beepsOnTone(10, kVp8Vorbis)}, {"webm", copyWith(kSwitches)}},
         10.0,
         {},
         false,
         false,
         true},
        {"DamagedPesTs", {{"mp4", beepsOnTone(30, kH264Aac)}, {"ts", kToTs}}, 30.0, {}, false, false, true, 3600.0},
        // Every frame's time off at random, as a recorder stamping by arrival over a busy link
        // leaves it: the first frame stamped 187 ms late, and 196 ms early.
        {"JitteredPesFirstLateTs",
         {{"mp4", beepsOnTone(10, kH264Aac)}, {"ts", kToTsFramePes}},
         10.0,
         {},
         false,
         false,
         true,
         0.0,
         4},
        {"JitteredPesFirstEarlyTs",
         {{"mp4", beepsOnTone(10, kH264Aac)}, {"ts", kToTsFramePes}},
         10.0,
         {},
         false,
         false,
         true,
         0.0,
         9},
    };
    return all;
}

uint32_t read32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
void write32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// The AVI as older writers stored VBR MP3: its stream header and WAVEFORMATEX declare a byte
// rate (dwScale 1, dwRate and nAvgBytesPerSec the bytes per second, dwSampleSize and
// nBlockAlign 1, dwLength the bytes), so a chunk's time is the count of the bytes before it.
std::string declaredByByteRate(std::string avi)
{
    const size_t movi = avi.find("movi");
    const size_t videoHeader = avi.find("strh") + 8, audioHeader = avi.find("strh", videoHeader) + 8;
    if (movi == std::string::npos || avi.compare(audioHeader, 4, "auds") != 0)
        throw std::runtime_error("not an AVI with a video and an audio stream");
    // The audio chunks' bytes, up to the index after the data.
    uint64_t bytes = 0;
    for (size_t at = movi + 4; at + 8 <= avi.size() && avi.compare(at, 4, "idx1") != 0;) {
        const uint32_t size = read32(avi, at + 4);
        if (avi.compare(at, 4, "01wb") == 0) bytes += size;
        at += avi.compare(at, 4, "LIST") == 0 ? 12 : 8 + size + (size & 1);
    }
    const double seconds =
        double(read32(avi, videoHeader + 32)) * read32(avi, videoHeader + 20) / read32(avi, videoHeader + 24);
    const auto rate = uint32_t(double(bytes) / seconds + 0.5);
    write32(avi, audioHeader + 20, 1);
    write32(avi, audioHeader + 24, rate);
    write32(avi, audioHeader + 32, uint32_t(bytes));
    write32(avi, audioHeader + 44, 1);
    const size_t format = audioHeader + read32(avi, audioHeader - 4);
    if (avi.compare(format, 4, "strf") != 0) throw std::runtime_error("no audio format after the stream header");
    write32(avi, format + 8 + 8, rate);
    avi[format + 8 + 12] = 1;
    avi[format + 8 + 13] = 0;
    return avi;
}

// A copy of `made` changed by `change`, named after the source, made once per build.
fs::path patchedCopy(const fs::path& made, const Source& source, const std::function<void(std::string&)>& change)
{
    const fs::path patched = ts::testMediaDir() / (std::string("sound-") + source.name + made.extension().string());
    if (fs::exists(patched)) return patched;
    std::string bytes = ts::readFile(made);
    change(bytes);
    // Tests run in parallel processes: the copy appears whole or not at all.
    fs::path partial = patched;
    partial += "." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".part";
    std::ofstream(partial, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    fs::rename(partial, patched);
    return patched;
}

fs::path makeSource(const Source& source)
{
    fs::path made;
    for (const auto& [extension, step] : source.steps) {
        // Named after how it is made, so that sources made alike share their steps.
        std::string how = made.filename().string();
        Step args;
        for (const auto& a : step) {
            how += ' ' + a;
            args.push_back(a == "{in}" ? made.string() : a);
        }
        const fs::path target =
            ts::testMediaDir() / ("sound-" + std::to_string(std::hash<std::string>()(how)) + "." + extension);
        ts::makeOnce(target, args);
        made = target;
    }
    if (source.byteRate)
        return patchedCopy(made, source, [](std::string& bytes) { bytes = declaredByByteRate(bytes); });
    if (source.pesShiftSeconds != 0.0)
        return patchedCopy(made, source,
                           [&](std::string& bytes) { ts::shiftOneAudioPes(bytes, 0.5, source.pesShiftSeconds); });
    if (source.pesJitterSeed != 0)
        return patchedCopy(made, source, [&](std::string& bytes) {
            ts::jitterAudioPes(bytes, kPesJitterSeconds, source.pesJitterSeed);
        });
    return made;
}

// The first decoded frame's time (s) of the file's first stream of `type` ("v", "a").
double firstFrameTime(const fs::path& file, const std::string& type)
{
    const auto r = ts::runProcess("ffprobe", {"-v", "error", "-select_streams", type + ":0", "-show_entries",
                                              "frame=best_effort_timestamp_time", "-of", "csv=p=0", file.string()});
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line != "N/A") return std::stod(line);
    throw std::runtime_error("no frame in " + file.string());
}

struct SoundCase {
    size_t source;
    bool oneThread;
};

class SoundContinuity : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundContinuity, KeepsTheToneWholeAndEveryRealGap)
{
    const Source& source = sources()[GetParam().source];
    const fs::path file = makeSource(source);

    ts::TempDir dir;
    const std::string out = ts::convertToSmallMp4(file, dir.path(), GetParam().oneThread);
    ASSERT_FALSE(out.empty());

    const ts::ToneCourse heard = ts::toneCourse(out);
    EXPECT_NEAR(heard.startSeconds, 0.0, kEdgeTolerance) << "the tone from the start";
    EXPECT_NEAR(heard.endSeconds, source.seconds, kEdgeTolerance + kLengthTolerance) << "the tone to the end";
    ASSERT_EQ(heard.holes.size(), source.gaps.size())
        << "holes in the tone, the first at " << (heard.holes.empty() ? 0.0 : heard.holes[0].at) << " s of "
        << (heard.holes.empty() ? 0.0 : heard.holes[0].ms) << " ms";
    for (size_t i = 0; i < source.gaps.size(); ++i) {
        EXPECT_NEAR(heard.holes[i].at, source.gaps[i].at, kEdgeTolerance) << "the gap's place";
        EXPECT_NEAR(heard.holes[i].ms, source.gaps[i].ms, kGapToleranceMs) << "the gap's length";
    }
    EXPECT_NEAR(std::stod(ts::probeValue(out, "", "duration")), source.seconds, kLengthTolerance) << "the whole source";

    if (source.beeps) {
        // A beep at every flash of the source, each heard with its flash.
        const auto seen = ts::flashTimes(out), beeps = ts::beepTimes(out);
        EXPECT_EQ(beeps.size(), size_t(std::ceil(source.seconds / ts::kFlashPeriod))) << "beeps heard";
        for (double at = 0.0; at < source.seconds; at += ts::kFlashPeriod) {
            double beep = 1e9, flash = 1e9;
            for (double t : beeps)
                if (std::abs(t - at) < std::abs(beep - at)) beep = t;
            for (double t : seen)
                if (std::abs(t - at) < std::abs(flash - at)) flash = t;
            EXPECT_NEAR(beep, flash, kSyncTolerance) << "the beep of the flash at " << at << " s";
            EXPECT_NEAR(flash, at, kSyncTolerance) << "the flash at " << at << " s";
        }
    }

    // FFmpeg's AVI muxer stores x264's reordering lag as dropped frames: that source's own
    // pictures trail their times, so only its sound and length are judged.
    if (source.soundFirst && file.extension() != ".avi") {
        // Every picture is the source's at the same distance from the sound's start: before
        // the first picture, that one held.
        const double lead = firstFrameTime(file, "a") - firstFrameTime(file, "v");
        const ts::PictureMatch match = ts::comparePictures(ts::decodePictures(file.string()), out, lead);
        EXPECT_GE(match.worstPsnr, kPsnrFloor) << "at " << match.worstAt << " s of the output";
    }
}

std::vector<SoundCase> everyCase()
{
    std::vector<SoundCase> cases;
    for (bool oneThread : {true, false})
        for (size_t i = 0; i < sources().size(); ++i) cases.push_back({i, oneThread});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EverySource, SoundContinuity, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<SoundCase>& testCase) {
                             return std::string(sources()[testCase.param.source].name) +
                                    (testCase.param.oneThread ? "OneThread" : "Parallel");
                         });

}  // namespace sound_continuity_media_test
