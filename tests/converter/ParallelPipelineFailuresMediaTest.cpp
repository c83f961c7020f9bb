#include "converter/CManagerThread.h"
#include "converter/ConverterErrors.h"
#include "tests/converter/GatedVideoEncoder.h"
#include "tests/platform/media/WriterFixtures.h"
#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace parallel_pipeline_failures_media_test {

using namespace qorvel::converter;
using writertest::Audio;
using writertest::Video;
namespace fs = std::filesystem;

std::string shortClip()
{
    testsupport::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 10;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-preset", "ultrafast"};
    return testsupport::makeClip(spec).string();
}

struct PipelineRun {
    testsupport::TempDir dir;
    ConvertSettings settings;

    explicit PipelineRun(const std::string& source, double frameRate = 25)
    {
        settings.SourceFile = source;
        settings.DestinationFile = (dir.path() / "out.mp4").string();
        fs::create_directory(dir.path() / "temp");
        settings.TemporaryFolder = (dir.path() / "temp").string() + "/";
        settings.DestinationFileType = 5;
        settings.QTFileType = 32;
        settings.VideoFormat = writertest::jobVideoFormat(Video::H264, 5, 160, 120, frameRate, 300000);
        settings.AudioFormat = writertest::jobAudioFormat(Audio::Aac);
    }

    // Runs the conversion to its end (a hang fails the test rather than blocking it); the error.
    int32_t convert()
    {
        CManagerThread manager;
        EXPECT_TRUE(manager.SetParams(settings));
        EXPECT_TRUE(manager.Start(ThreadPriority::Normal));
        EXPECT_TRUE(manager.WaitForEnd(testsupport::kHangLimit)) << "the conversion hangs";
        manager.Stop();
        return manager.GetError();
    }

    std::string output() const { return settings.DestinationFile; }
    bool tempEmpty() const { return fs::is_empty(dir.path() / "temp"); }
};

TEST(ParallelPipelineFailures, EncoderWithoutItsComponentEndsTheRunWithItsError)
{
    PipelineRun run(shortClip());
    com::ScopedClassOverride missing(qorvel::media::CLSID_CQorvelVideoEncoder,
                                     [](REFIID, void** out) { return *out = nullptr, E_OUTOFMEMORY; });
    EXPECT_EQ(run.convert(), ConverterError::EncoderNotCreated);
    EXPECT_TRUE(run.tempEmpty());
}

TEST(ParallelPipelineFailures, NamesPlantedInTheTemporaryFolderAreLeftAlone)
{
    PipelineRun run(shortClip());
    // Another run's stray part and a link under a part's name: neither is written nor deleted.
    // (A part that cannot be written is covered with fake media, where no destination grows.)
    const fs::path temp = run.dir.path() / "temp";
    testsupport::writeFile(temp / "victim", "keep me");
    fs::create_symlink(temp / "victim", temp / "0.temp");
    testsupport::writeFile(temp / "1.temp", "stray");
    EXPECT_EQ(run.convert(), ConverterError::None);
    EXPECT_EQ(testsupport::readFile(temp / "victim"), "keep me");
    EXPECT_EQ(testsupport::readFile(temp / "1.temp"), "stray");
    EXPECT_TRUE(fs::is_symlink(temp / "0.temp"));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 3) << "the run's folder is gone";
}

// A destination on a full disk stops the run when the file is created, before the first part
// is finished and handed over (which counts half the progress of a one-slice range): the
// encoder is held at its first frame until it is stopped, so waiting for the part would hang.
TEST(ParallelPipelineFailures, AFullDiskEndsTheRunAtTheFirstWrite)
{
    PipelineRun run(shortClip());
    writertest::TmpfsMount disk(run.dir.path() / "small");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    {
        std::ofstream filler(run.dir.path() / "small" / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
        }
    }
    run.settings.DestinationFile = (run.dir.path() / "small" / "out.mp4").string();
    auto gate =
        std::make_shared<convertertest::EncoderGate>([](double, double, const std::vector<double>&) { return true; });
    auto gated = convertertest::gatedEncoders(gate);
    CManagerThread manager;
    ASSERT_TRUE(manager.SetParams(run.settings));
    ASSERT_TRUE(manager.Start(ThreadPriority::Normal));
    EXPECT_TRUE(manager.WaitForEnd(testsupport::kHangLimit)) << "the run waits for the part";
    manager.Stop();
    EXPECT_EQ(manager.GetError(), ConverterError::DestinationFailed);
    EXPECT_LT(manager.GetProgress(), 5000) << "the failure waited for the first part";
    EXPECT_TRUE(run.tempEmpty());
}

TEST(ParallelPipelineFailures, RangeEndingBeforeItBeginsIsRefusedByTheMerger)
{
    PipelineRun run(shortClip());
    run.settings.BeginTime = 2000;
    run.settings.EndTime = 1000;
    EXPECT_EQ(run.convert(), ConverterError::MergerRefused);
}

TEST(ParallelPipelineFailures, FrameRateZeroIsTakenAs25)
{
    PipelineRun run(shortClip(), 0.0);
    ASSERT_EQ(run.convert(), ConverterError::None);
    EXPECT_EQ(testsupport::probeValue(run.output(), "v:0", "r_frame_rate"), "25/1");
    EXPECT_EQ(testsupport::countVideoFrames(run.output()), 250);
}

TEST(ParallelPipelineFailures, DurationIsTheChosenDvdTitles)
{
    // Track 0 is the main title, the 6 s one; track 1 is the 3 s title.
    testsupport::DvdSpec spec;
    spec.titleSeconds = {3, 6};
    spec.subtitles = false;
    PipelineRun run((testsupport::makeDvdFolder(spec) / "VIDEO_TS").string());
    for (auto [track, duration] : {std::pair{0, 6000.0}, {1, 3000.0}, {2, 6000.0}}) {
        CManagerThread manager;
        run.settings.VideoTrackNumber = track;
        ASSERT_TRUE(manager.SetParams(run.settings));
        EXPECT_NEAR(manager.ProbeDuration(), duration, 1.0) << "track " << track;
    }

    // A range from 1 s in the short title holds its last 2 s.
    run.settings.VideoTrackNumber = 1;
    run.settings.BeginTime = 1000;
    ASSERT_EQ(run.convert(), ConverterError::None);
    EXPECT_EQ(testsupport::countVideoFrames(run.output()), 50);
    EXPECT_EQ(testsupport::decodeErrors(run.output()), "");
}

}  // namespace parallel_pipeline_failures_media_test
