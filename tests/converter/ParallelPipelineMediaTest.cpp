#include "converter/CManagerThread.h"
#include "converter/ConverterErrors.h"
#include "converter/ProcessorMask.h"
#include "tests/converter/GatedVideoEncoder.h"
#include "tests/platform/media/WriterFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace parallel_pipeline_media_test {

using namespace qorvel::converter;
using convertertest::EncoderGate;
using writertest::Audio;
using writertest::Video;
namespace fs = std::filesystem;

constexpr double kAacFrameMs = 1024 * 1000.0 / 44100;

// 200 s at 25 fps, small so the encoders are quick: slices 0-60, 60-120 and 120-200 s.
std::string clip200()
{
    testsupport::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 200;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-g", "50", "-preset", "ultrafast"};
    return testsupport::makeClip(spec).string();
}

struct Job {
    std::string source;
    std::string destination;  // several joined with "|"
    std::string tempFolder;   // ends with "/"
    Video video = Video::H264;
    int32_t fileType = 5;
    int32_t qtType = 32;
    double begin = 0.0;
    double end = -1.0;
    double maxSize = -1.0;
};

ConvertSettings settingsFor(const Job& job)
{
    ConvertSettings s;
    s.SourceFile = job.source;
    s.DestinationFile = job.destination;
    s.TemporaryFolder = job.tempFolder;
    s.BeginTime = job.begin;
    s.EndTime = job.end;
    s.DestinationFileType = job.fileType;
    s.QTFileType = job.qtType;
    s.MaxSize = job.maxSize;
    s.VideoFormat = writertest::jobVideoFormat(job.video, job.fileType, 160, 120, 25, 300000);
    s.AudioFormat = writertest::jobAudioFormat(job.fileType == 1 ? Audio::Mp3 : Audio::Aac);
    return s;
}

// Runs a manager to its end, or until `stopWhen` says so (then stops it); its error.
int32_t convert(const ConvertSettings& settings, const std::function<bool(const CManagerThread&)>& stopWhen = {})
{
    CManagerThread manager;
    EXPECT_TRUE(manager.SetParams(settings));
    EXPECT_TRUE(manager.Start(ThreadPriority::Normal));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!manager.WaitForEnd(std::chrono::milliseconds(5)) && std::chrono::steady_clock::now() < deadline) {
        if (stopWhen && stopWhen(manager)) {
            manager.Stop();
            return manager.GetError();
        }
    }
    EXPECT_FALSE(manager.IsRunning()) << "the conversion did not end";
    manager.Stop();
    EXPECT_EQ(manager.GetProgress(), 10000);
    return manager.GetError();
}

struct FrameInfo {
    double pts;
    bool key;
};

std::vector<FrameInfo> videoFrames(const std::string& file)
{
    auto r = testsupport::runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                 "packet=pts_time,flags", "-of", "csv=p=0", file});
    std::vector<FrameInfo> frames;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        frames.push_back({std::stod(line.substr(0, comma)), line.find('K', comma) != std::string::npos});
    }
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.pts < b.pts; });
    return frames;
}

// One frame every 40 ms, in order. An AVI may leave one empty slot after the first frame, as
// ffmpeg's own AVI files do: the muxer moves the video to make room for the MP3 encoder's
// priming samples.
void expectEvenlySpaced(const std::vector<FrameInfo>& frames)
{
    for (size_t i = 1; i < frames.size(); ++i) {
        const double step = frames[i].pts - frames[i - 1].pts;
        if (i == 1 && std::abs(step - 0.08) < 0.0015) continue;
        ASSERT_NEAR(step, 0.04, 0.0015) << "frame " << i;
    }
}

double streamDuration(const std::string& file, const char* stream)
{
    auto value = testsupport::probeValue(file, stream, "duration");
    return value.empty() || value == "N/A" ? -1.0 : std::stod(value) * 1000.0;
}

bool folderEmpty(const std::string& folder) { return fs::is_empty(folder); }

// Part `k` of the running conversion, which keeps its parts in a folder of its own inside the
// temporary folder; empty while there is none.
fs::path runPart(const fs::path& temp, int k)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
        const fs::path part = entry.path() / (std::to_string(k) + ".temp");
        if (entry.is_directory(ec) && fs::exists(part, ec)) return part;
    }
    return {};
}

TEST(ParallelPipeline, OutputHoldsExactlyTheFramesOfTheRangeInOrder)
{
    qorvel::media::registerMediaClasses();
    const std::string source = clip200();
    struct Case {
        const char* name;
        Video video;
        int32_t fileType, qtType;
        double begin, end;
        long frames;
        std::vector<long> slices;  // first frame of each slice, all keyframes
    };
    const std::vector<Case> cases = {
        {"whole clip to MP4", Video::H264, 5, 32, 0, -1, 5000, {0, 1500, 3000}},
        {"10 s to 135 s to XviD AVI", Video::Xvid, 1, 0, 10000, 135000, 3125, {0, 1500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        Job job;
        job.source = source;
        job.destination = (dir.path() / (c.fileType == 1 ? "out.avi" : "out.mp4")).string();
        fs::create_directory(dir.path() / "temp");
        job.tempFolder = (dir.path() / "temp").string() + "/";
        job.video = c.video;
        job.fileType = c.fileType;
        job.qtType = c.qtType;
        job.begin = c.begin;
        job.end = c.end;
        ASSERT_EQ(convert(settingsFor(job)), ConverterError::None);

        EXPECT_EQ(testsupport::countVideoFrames(job.destination), c.frames);
        auto frames = videoFrames(job.destination);
        ASSERT_EQ(long(frames.size()), c.frames);
        expectEvenlySpaced(frames);
        for (long first : c.slices) EXPECT_TRUE(frames[size_t(first)].key) << "slice at frame " << first;
        EXPECT_NEAR(streamDuration(job.destination, "a:0"), streamDuration(job.destination, "v:0"), kAacFrameMs + 1);
        EXPECT_EQ(testsupport::decodeErrors(job.destination), "");
        EXPECT_TRUE(folderEmpty(job.tempFolder));
    }
}

TEST(ParallelPipeline, PartsFinishingOutOfOrderAreMergedInOrder)
{
    qorvel::media::registerMediaClasses();
    testsupport::TempDir dir;
    Job job;
    job.source = clip200();
    job.destination = (dir.path() / "out.mp4").string();
    job.tempFolder = dir.path().string() + "/";
    if (ProcessorMask::OfProcess().Count() < 2) GTEST_SKIP() << "one processor gets one encoder";
    const ConvertSettings settings = settingsFor(job);
    // The first slice waits 2 s into its part until parts 1 and 2 are complete.
    auto gate = std::make_shared<EncoderGate>([](double slice, double t, const std::vector<double>& finished) {
        return slice == 0 && t >= 2000 && finished.size() < 2;
    });
    auto gated = convertertest::gatedEncoders(gate);
    ASSERT_EQ(convert(settings), ConverterError::None);
    // Parts 1 and 2 race each other; what matters is that part 0 ends last and is still first.
    const std::vector<double> finished = gate->Finished();
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished.back(), 0);
    EXPECT_TRUE(std::is_permutation(finished.begin(), finished.end(), std::vector<double>{0, 60000, 120000}.begin()));
    auto frames = videoFrames(job.destination);
    ASSERT_EQ(frames.size(), 5000u);
    expectEvenlySpaced(frames);
    EXPECT_EQ(testsupport::decodeErrors(job.destination), "");
}

TEST(ParallelPipeline, SplitOutputsEachStartWithAKeyframe)
{
    qorvel::media::registerMediaClasses();
    testsupport::TempDir dir;
    Job job;
    job.source = clip200();
    const std::string a = (dir.path() / "a.mp4").string(), b = (dir.path() / "b.mp4").string();
    job.destination = a + "|" + b;
    job.tempFolder = dir.path().string() + "/";
    // About 90 s at the formats' rates: parts are cut small enough for the first file to fill.
    job.maxSize = (300000 + 128000 + 0x6000) / 8.0 * 90;
    ASSERT_EQ(convert(settingsFor(job)), ConverterError::None);

    auto first = videoFrames(a), second = videoFrames(b);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(first.front().key);
    EXPECT_TRUE(second.front().key);
    EXPECT_LE(double(fs::file_size(a)), job.maxSize);
    EXPECT_GT(double(fs::file_size(a)), job.maxSize * 0.75) << "the first file fills up";
    EXPECT_EQ(first.size() + second.size(), 5000u);
    for (const auto& file : {a, b}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(testsupport::decodeErrors(file), "");
        EXPECT_NEAR(streamDuration(file, "a:0"), streamDuration(file, "v:0"), kAacFrameMs + 1);
    }
}

TEST(ParallelPipeline, StopWithSlicesInFlightLeavesNoPartAndAPlayableFile)
{
    qorvel::media::registerMediaClasses();
    testsupport::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 250;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-g", "50", "-preset", "ultrafast"};
    testsupport::TempDir dir;
    Job job;
    job.source = testsupport::makeClip(spec).string();
    job.destination = (dir.path() / "out.mp4").string();
    fs::create_directory(dir.path() / "temp");
    job.tempFolder = (dir.path() / "temp").string() + "/";
    // Something else's part file in the folder is none of this run's business.
    const auto foreign = dir.path() / "temp" / "7.temp";
    std::ofstream(foreign) << "kept";
    const ConvertSettings settings = settingsFor(job);
    // Every slice after the first is held 2 s into its part until the stop: part 0 is merged,
    // and the stop finds the later slices in their encoders, however fast the machine.
    auto gate = std::make_shared<EncoderGate>(
        [](double slice, double t, const std::vector<double>&) { return slice >= 60000 && t >= slice + 2000; });
    auto gated = convertertest::gatedEncoders(gate);

    size_t inFlight = 0;
    int32_t error = convert(settings, [&](const CManagerThread& m) {
        const fs::path temp = dir.path() / "temp";
        size_t parts = 0;
        for (int k = 1; k <= 3; ++k) parts += !runPart(temp, k).empty();
        inFlight = gate->Held().size();
        return m.GetSavingProgress() > 0 && runPart(temp, 0).empty() && inFlight > 0 && inFlight == parts;
    });
    ASSERT_GT(inFlight, 0u);
    EXPECT_EQ(error, ConverterError::None);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path() / "temp")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"7.temp"});
    EXPECT_EQ(testsupport::countVideoFrames(job.destination), 1500);
    EXPECT_EQ(testsupport::decodeErrors(job.destination), "");
    // The audio encoded ahead of the parts that never came is not in the file.
    EXPECT_NEAR(streamDuration(job.destination, "a:0"), streamDuration(job.destination, "v:0"), kAacFrameMs + 1);
}

// Stopped before the first part is complete, the file gets what the first encoder has made,
// with audio as long as the picture, as a stopped single-thread conversion leaves it.
TEST(ParallelPipeline, StopBeforeTheFirstPartLeavesWhatWasEncodedInSync)
{
    qorvel::media::registerMediaClasses();
    struct Case {
        const char* name;
        int32_t fileType;
        Video video;
        const char* extension;
        double audioFrameMs;
    } cases[] = {
        {"mp4", 5, Video::H264, "mp4", kAacFrameMs},
        {"avi", 1, Video::Xvid, "avi", 1152 * 1000.0 / 44100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        Job job;
        job.source = clip200();
        job.destination = (dir.path() / (std::string("out.") + c.extension)).string();
        fs::create_directory(dir.path() / "temp");
        job.tempFolder = (dir.path() / "temp").string() + "/";
        job.fileType = c.fileType;
        job.video = c.video;
        const ConvertSettings settings = settingsFor(job);
        // Every encoder is held from 4 s of the source on: the stop comes while the first part
        // is being encoded.
        auto gate =
            std::make_shared<EncoderGate>([](double, double t, const std::vector<double>&) { return t >= 4000; });
        auto gated = convertertest::gatedEncoders(gate);
        const int32_t error = convert(settings, [&](const CManagerThread&) {
            const auto held = gate->Held();
            return std::find(held.begin(), held.end(), 0.0) != held.end();
        });
        EXPECT_EQ(error, ConverterError::None);
        const long frames = testsupport::countVideoFrames(job.destination);
        EXPECT_GT(frames, 25);
        EXPECT_LT(frames, 1500);
        EXPECT_EQ(testsupport::decodeErrors(job.destination), "");
        EXPECT_NEAR(streamDuration(job.destination, "a:0"), streamDuration(job.destination, "v:0"), c.audioFrameMs + 1);
        EXPECT_TRUE(folderEmpty(job.tempFolder));
    }
}

}  // namespace parallel_pipeline_media_test
