// Sources whose times have gaps: sound missing for a while, pictures an encoder left out of a
// still scene, a stretch of pictures cut away, and damage in the middle of the file. Each is a
// flash-and-beep clip of about 10 s converted on one thread and in parallel: every beep of the source
// must be heard within a frame or so of its flash, every flash must stay at its time, and the
// output must last as long as the source. Clean clips, whose times only jitter by rounding, sit
// on the other side of the line between jitter and a gap and must keep their sync too.
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gapped_source_sync_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kLengthTolerance = 0.1;
// A beep is heard this close to its flash; after damage, where decoders resume a little late
// or early, a bit further.
constexpr double kSyncTolerance = 0.045;
constexpr double kDamagedSyncTolerance = 0.060;
// The damaged block: this share of the file, starting this far into it.
constexpr double kDamageAt = 0.40;
constexpr double kDamageShare = 0.03;

const char* const kMoving = "testsrc2=s=160x120:r=25,lutyuv=y=val*0.3";
const char* const kStill = "color=c=0x202020:s=160x120:r=25";

struct Source {
    const char* name;
    const char* extension;
    const char* background;
    std::vector<std::string> args;  // ffmpeg's output options
    bool damaged = false;
    int seconds = 10;
};

const std::vector<std::string> kH264Aac = {"-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-c:a", "aac"};
// x264 as it writes by default: B-frames, reordered three deep.
const std::vector<std::string> kH264DefaultsAac = {"-c:v", "libx264", "-c:a", "aac"};

// AC3 rather than MP3: AVI keeps no note of an MP3 encoder's delay, which would put every beep
// 50 ms late in the source itself.
const std::vector<std::string> kXvidAc3 = {"-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "ac3", "-ar", "48000"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::vector<Source>& sources()
{
    static const std::vector<Source> all = {
        // Times that only jitter (milliseconds in Matroska): nothing to mend.
        {"CleanMkv", "mkv", kMoving, kH264Aac},
        {"CleanXvidAvi", "avi", kMoving, kXvidAc3},
        // Sound left out for a second, and for two audio frames, just beyond jitter.
        {"AudioGap", "mp4", kMoving, with(kH264Aac, {"-af", "aselect='not(between(t,4.5,5.5))'"})},
        {"ShortAudioGap", "mp4", kMoving, with(kH264Aac, {"-af", "aselect='not(between(t,4.5,4.58))'"})},
        // A still scene whose repeated pictures are left out: a few pictures in 10 s.
        {"SparseVfr", "mp4", kStill, with(kH264Aac, {"-vf", "mpdecimate", "-fps_mode", "vfr"})},
        // The same as x264 writes it by default, B-frames shown seconds after they are decoded.
        {"SparseVfrBFrames", "mp4", kStill, with(kH264DefaultsAac, {"-vf", "mpdecimate", "-fps_mode", "vfr"})},
        {"SparseVfrBFramesMkv", "mkv", kStill, with(kH264DefaultsAac, {"-vf", "mpdecimate", "-fps_mode", "vfr"})},
        {"TheoraStatic", "ogv", kStill, {"-c:v", "libtheora", "-q:v", "5", "-c:a", "libvorbis"}},
        // 1.4 s of pictures cut away, the sound kept: a clip of 9 s, so that a beep sounds in
        // its last 1.4 s, which would be lost by sound paced by the pictures' durations.
        {"VideoGap", "mp4", kMoving,
         with(kH264Aac, {"-vf", "select='not(between(t,4.2,5.6))'", "-fps_mode", "passthrough"}), false, 9},
        {"DamagedMp4", "mp4", kMoving, kH264Aac, true},
        {"DamagedMkv", "mkv", kMoving, kH264Aac, true},
        {"DamagedXvidAvi", "avi", kMoving, kXvidAc3, true},
    };
    return all;
}

// A copy of `source` with a block of zeros where the damage lies, made once per build.
fs::path zeroedCopy(const fs::path& source)
{
    fs::path target = source;
    target.replace_filename("zeroed-" + source.filename().string());
    if (fs::exists(target)) return target;
    std::string bytes = ts::readFile(source);
    const size_t from = size_t(double(bytes.size()) * kDamageAt);
    const size_t count = size_t(double(bytes.size()) * kDamageShare);
    std::fill_n(bytes.begin() + std::ptrdiff_t(from), count, '\0');
    // Tests run in parallel processes: the copy appears whole or not at all.
    fs::path partial = target;
    partial += "." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".part";
    std::ofstream(partial, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    fs::rename(partial, target);
    return target;
}

fs::path makeSource(const Source& source)
{
    const fs::path clean = ts::testMediaDir() / (std::string("gapped-") + source.name + "." + source.extension);
    std::vector<std::string> args = ts::flashAndBeepInputs(source.background, 22050);
    args.insert(args.end(), source.args.begin(), source.args.end());
    args.insert(args.end(), {"-t", std::to_string(source.seconds)});
    ts::makeOnce(clean, args);
    return source.damaged ? zeroedCopy(clean) : clean;
}

// The nearest of `times` to `at`, or a far time when there is none.
double nearest(const std::vector<double>& times, double at)
{
    double best = 1e9;
    for (double t : times)
        if (std::abs(t - at) < std::abs(best - at)) best = t;
    return best;
}

struct GapCase {
    size_t source;
    bool oneThread;
};

class GappedSourceSync : public ::testing::TestWithParam<GapCase> {};

TEST_P(GappedSourceSync, KeepsEveryBeepWithItsFlashAndTheWholeLength)
{
    const Source& source = sources()[GetParam().source];
    const bool oneThread = GetParam().oneThread;
    const fs::path file = makeSource(source);
    const double tolerance = source.damaged ? kDamagedSyncTolerance : kSyncTolerance;

    ts::TempDir dir;
    const std::string out = ts::convertToSmallMp4(file, dir.path(), oneThread);
    ASSERT_FALSE(out.empty());

    const auto seen = ts::flashTimes(out), heard = ts::beepTimes(out);
    // The source's beeps sound with its flashes every period from its start. Damage may take
    // one of them, or spoil the pictures around one flash (pictures decoded from zeros after a
    // white one stay white).
    int spoiled = 0;
    for (double at = 0.0; at < source.seconds; at += ts::kFlashPeriod) {
        const double beep = nearest(heard, at), flash = nearest(seen, at);
        if (std::abs(beep - at) <= tolerance && std::abs(flash - beep) <= tolerance) continue;
        ++spoiled;
        if (!source.damaged) ADD_FAILURE() << "at " << at << " s: the beep at " << beep << " s, its flash at " << flash;
    }
    EXPECT_LE(spoiled, source.damaged ? 1 : 0) << "flashes and beeps spoiled by the damage";
    // Nothing heard or seen anywhere else: no beep or flash moved by a gap.
    for (double beep : heard)
        EXPECT_NEAR(beep, std::round(beep / ts::kFlashPeriod) * ts::kFlashPeriod, tolerance) << "a beep out of place";
    for (double flash : seen)
        EXPECT_NEAR(flash, std::round(flash / ts::kFlashPeriod) * ts::kFlashPeriod, tolerance)
            << "a flash out of place";

    EXPECT_NEAR(std::stod(ts::probeValue(out, "", "duration")), double(source.seconds), kLengthTolerance)
        << "the whole source";
}

std::vector<GapCase> everyCase()
{
    std::vector<GapCase> cases;
    for (bool oneThread : {true, false})
        for (size_t i = 0; i < sources().size(); ++i) cases.push_back({i, oneThread});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EverySource, GappedSourceSync, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<GapCase>& testCase) {
                             return std::string(sources()[testCase.param.source].name) +
                                    (testCase.param.oneThread ? "OneThread" : "Parallel");
                         });

}  // namespace gapped_source_sync_media_test
