// The parallel pipeline's threads over fake media: fast enough for the quick set and for the
// thread-sanitizer build, which runs this file.
#include "FakeMedia.h"
#include "converter/CManagerThread.h"
#include "converter/ConverterErrors.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <thread>

namespace manager_pipeline_threads_test {

using namespace std::chrono_literals;
using convertertest::FakeMedia;
using convertertest::FakeSource;
using qorvel::converter::CManagerThread;
using qorvel::converter::ConvertSettings;
namespace ConverterError = qorvel::converter::ConverterError;
namespace fs = std::filesystem;

// Four slices of a minute: 6000 frames of 40 ms.
FakeSource fourMinutes()
{
    FakeSource source;
    source.frameCount = 6000;
    source.width = 16;
    source.height = 16;
    return source;
}

// One complete file holding the four minutes' frames in order.
void expectFourMinutesInOneFile(const FakeMedia& media)
{
    const auto writers = media.writers();
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_TRUE(writers[0].closed);
    ASSERT_EQ(writers[0].videoTimes.size(), 6000u);
    for (size_t i = 0; i < writers[0].videoTimes.size(); ++i)
        ASSERT_NEAR(writers[0].videoTimes[i], double(i) * 40.0, 0.01) << "frame " << i;
    EXPECT_NEAR(writers[0].audioLength, 240000.0, 100.0);
}

struct PipelineRun {
    testsupport::TempDir dir;
    ConvertSettings settings;
    CManagerThread manager;

    PipelineRun()
    {
        settings.SourceFile = "source.mp4";
        settings.DestinationFile = (dir / "out.mp4").string();
        settings.DestinationFileType = 5;
        settings.TemporaryFolder = dir.path().string() + "/";
        settings.VideoFormat = convertertest::makeVideoFormat();
        settings.AudioFormat = convertertest::makeAudioFormat();
    }

    void start()
    {
        ASSERT_TRUE(manager.SetParams(settings));
        ASSERT_NE(manager.Start(0), 0);
    }
    // Waits for the end (a hang fails the test rather than blocking it); the error.
    int32_t finish()
    {
        EXPECT_TRUE(manager.WaitForEnd(testsupport::kHangLimit)) << "the conversion hangs";
        manager.Stop();
        return manager.GetError();
    }
    // What lies in the temporary folder besides the destination: no part, no run folder.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != "out.mp4") names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST(ManagerPipeline, MergesEverySliceInOrderAndLeavesNamesOthersPlantedAlone)
{
    FakeMedia media(fourMinutes());
    PipelineRun run;
    testsupport::writeFile(run.dir / "victim", "keep me");
    fs::create_symlink(run.dir / "victim", run.dir / "0.temp");
    testsupport::writeFile(run.dir / "3.temp", "another run's part");
    run.start();
    ASSERT_EQ(run.finish(), ConverterError::None);
    EXPECT_EQ(run.manager.GetProgress(), 10000);

    expectFourMinutesInOneFile(media);
    EXPECT_EQ(testsupport::readFile(run.dir / "victim"), "keep me");
    EXPECT_EQ(testsupport::readFile(run.dir / "3.temp"), "another run's part");
    EXPECT_TRUE(fs::is_symlink(run.dir / "0.temp"));
    EXPECT_EQ(run.leftovers().size(), 3u) << "only the planted names remain";
    EXPECT_EQ(media.openFiles(), 0);
}

// The first slice's reading meets a join of recordings the source's length left out: that
// slice goes on to the source's end, and the slices after it, cut by times that no longer name
// one place (here: reading on from their starts meets no join), are left out of the file.
TEST(ManagerPipeline, ASliceMeetingAJoinGoesOnToTheEndAndTheSlicesAfterItAreLeftOut)
{
    FakeSource source = fourMinutes();
    source.duration = 4500 * source.frameDuration;  // three slices counted
    source.joinAtFrame = 1000;
    FakeMedia media(source);
    PipelineRun run;
    run.start();
    ASSERT_EQ(run.finish(), ConverterError::None);
    EXPECT_EQ(run.manager.GetProgress(), 10000);

    expectFourMinutesInOneFile(media);
    EXPECT_TRUE(run.leftovers().empty());
    EXPECT_EQ(media.openFiles(), 0);
}

// A source whose length the opening could only estimate (recordings joined end to end) is read
// front to back, split by size into two files: its slices are cut as any source's, so the files
// change between parts, and its last slice runs on to where reading ends, however far the
// estimate is off. Both files are written and hold every frame once, in order.
TEST(ManagerPipeline, AnEstimatedLengthSplitBySizeFillsBothFilesWithEveryFrameOnce)
{
    struct Case {
        const char* name;
        int estimatedFrames;  // of the 6000 the source holds
    };
    for (const Case& c : {Case{"estimated at its length", 6000}, Case{"estimated 3 minutes of 4", 4500},
                          Case{"estimated 7 minutes of 4", 10500}}) {
        SCOPED_TRACE(c.name);
        FakeSource source = fourMinutes();
        source.lengthEstimated = true;
        source.duration = c.estimatedFrames * source.frameDuration;
        FakeMedia media(source);
        PipelineRun run;
        run.settings.DestinationFile += "|" + (run.dir / "second.mp4").string();
        // About half the whole run's sound, by the estimate the merger fills files with.
        run.settings.MaxSize = 2500000;
        run.start();
        EXPECT_EQ(run.finish(), ConverterError::None);

        const auto writers = media.writers();
        EXPECT_EQ(writers.size(), 2u) << "both files written";
        std::vector<double> times;
        for (const auto& writer : writers) {
            EXPECT_TRUE(writer.closed);
            EXPECT_FALSE(writer.videoTimes.empty());
            times.insert(times.end(), writer.videoTimes.begin(), writer.videoTimes.end());
        }
        EXPECT_EQ(media.openFiles(), 0);
        ASSERT_EQ(times.size(), 6000u);
        for (size_t i = 0; i < times.size(); ++i) ASSERT_NEAR(times[i], double(i) * 40.0, 0.01) << "frame " << i;
    }
}

TEST(ManagerPipeline, AWorkerFailingMidRunEndsTheRunWithItsErrorAndCleansUp)
{
    struct Case {
        const char* what;
        int framesBeforeEncodeFailure;
        int videoWritesBeforeFailure;
        int32_t error;
    };
    for (const Case& c : {Case{"encoder", 2000, -1, ConverterError::SliceFailed},
                          Case{"merger", -1, 2000, ConverterError::DestinationFailed}}) {
        FakeSource source = fourMinutes();
        source.framesBeforeEncodeFailure = c.framesBeforeEncodeFailure;
        source.videoWritesBeforeFailure = c.videoWritesBeforeFailure;
        FakeMedia media(source);
        PipelineRun run;
        run.start();
        EXPECT_EQ(run.finish(), c.error) << c.what;
        // The encoders may fail before the merger has made its file.
        const auto writers = media.writers();
        EXPECT_LE(writers.size(), 1u) << c.what;
        for (const auto& writer : writers) EXPECT_TRUE(writer.closed) << c.what << ": the destination is completed";
        EXPECT_TRUE(run.leftovers().empty()) << c.what;
        EXPECT_EQ(media.openFiles(), 0) << c.what;
    }
}

// A run that fails once the merger has appended a part leaves no file that would pass for a
// conversion. The fake destination writes no file: one put at its path stands for it.
TEST(ManagerPipeline, ARunFailingAfterItsFirstPartLeavesNoFile)
{
    FakeSource source = fourMinutes();
    source.frameCount = 3000;                 // two slices of 1500 frames
    source.holdVideoAt = 1600;                // the second slice waits 100 frames in
    source.framesBeforeEncodeFailure = 1650;  // and fails once let go
    FakeMedia media(source);
    PipelineRun run;
    testsupport::writeFile(run.dir / "out.mp4", "what the writer wrote");
    run.start();
    ASSERT_TRUE(testsupport::waitFor([&] {
        const auto writers = media.writers();
        return media.held() > 0 && !writers.empty() && writers[0].videoTimes.size() == 1500;
    })) << "the first part is appended while the second slice waits";
    media.release();
    EXPECT_EQ(run.finish(), ConverterError::SliceFailed);
    EXPECT_FALSE(fs::exists(run.dir / "out.mp4"));
    EXPECT_TRUE(run.leftovers().empty());
}

TEST(ManagerPipeline, APartThatCannotBeWrittenEndsTheRunWith100)
{
    FakeMedia media(fourMinutes());
    PipelineRun run;
    // A full disk: no file of this process grows past 100 bytes. The fake destination
    // writes no file, so only the parts meet the limit.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    run.start();
    const int32_t error = run.finish();
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(error, ConverterError::SliceFailed);
    EXPECT_TRUE(run.leftovers().empty());
}

TEST(ManagerPipeline, AStopEndsTheRunPromptlyWhateverTheWorkersAreDoing)
{
    struct Case {
        const char* when;
        bool holdOpen;
        int holdVideoAt;
    };
    // While the source opens (probe and encoders alike), and while slices are encoded. Opens
    // and reads are held until the stop cancels them; one the stop never reaches would be
    // given up only after minutes, and counted.
    for (const Case& c : {Case{"opening", true, -1}, Case{"encoding", false, 10}}) {
        FakeSource source = fourMinutes();
        source.holdOpen = c.holdOpen;
        source.holdVideoAt = c.holdVideoAt;
        FakeMedia media(source);
        PipelineRun run;
        run.start();
        ASSERT_TRUE(testsupport::waitFor([&] { return media.held() > 0; })) << c.when;
        ASSERT_TRUE(run.manager.IsRunning()) << c.when;
        run.manager.Stop();
        EXPECT_EQ(media.holdsGivenUp(), 0) << c.when << ": the stop did not reach a held worker";
        EXPECT_FALSE(run.manager.IsRunning());
        EXPECT_TRUE(run.leftovers().empty()) << c.when;
        for (const auto& writer : media.writers()) EXPECT_TRUE(writer.closed) << c.when;
        EXPECT_EQ(media.openFiles(), 0) << c.when;
    }
}

}  // namespace manager_pipeline_threads_test
