// Sources that break part-way: a cut download and a DVD whose data vanishes mid-title. Neither
// may end as a successful, shorter conversion, on one thread or through the parallel pipeline.
#include "converter/CManagerThread.h"
#include "converter/COneThreadConvert.h"
#include "converter/ConverterErrors.h"
#include "tests/platform/media/WriterFixtures.h"
#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace damaged_source_media_test {

using namespace qorvel::converter;
using writertest::Audio;
using writertest::Video;
namespace fs = std::filesystem;
namespace ts = testsupport;

struct Conversion {
    ts::TempDir dir;
    ConvertSettings settings;

    explicit Conversion(const std::string& source)
    {
        settings.SourceFile = source;
        settings.DestinationFile = (dir.path() / "out.mp4").string();
        fs::create_directory(dir.path() / "temp");
        settings.TemporaryFolder = (dir.path() / "temp").string() + "/";
        settings.DestinationFileType = 5;
        settings.QTFileType = 32;
        settings.VideoFormat = writertest::jobVideoFormat(Video::H264, 5, 160, 120, 25, 300000);
        settings.AudioFormat = writertest::jobAudioFormat(Audio::Aac);
    }

    // Runs the conversion to its end; `onceMoving` runs once the worker reports progress.
    int32_t convert(bool oneThread, const std::function<void()>& onceMoving = {})
    {
        std::unique_ptr<CBaseThread> worker;
        if (oneThread) {
            auto single = std::make_unique<COneThreadConvert>();
            EXPECT_TRUE(single->SetParams(settings));
            worker = std::move(single);
        } else {
            auto manager = std::make_unique<CManagerThread>();
            EXPECT_TRUE(manager->SetParams(settings));
            worker = std::move(manager);
        }
        EXPECT_TRUE(worker->Start(ThreadPriority::Normal));
        bool moved = !onceMoving;
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangLimit;
        while (!worker->WaitForEnd(std::chrono::milliseconds(2)) && std::chrono::steady_clock::now() < deadline) {
            if (!moved && worker->GetProgress() > 0) {
                onceMoving();
                moved = true;
            }
        }
        EXPECT_FALSE(worker->IsRunning()) << "the conversion hangs";
        EXPECT_TRUE(moved) << "the source was never damaged";
        worker->Stop();
        EXPECT_LT(worker->GetProgress(), 10000) << "a failure never reports completion";
        return worker->GetError();
    }
};

const char* mode(bool oneThread) { return oneThread ? "one thread" : "parallel"; }

// A download cut at 30 %: the index at the front still promises 20 s.
TEST(DamagedSource, AFileCutMidStreamEndsWithAnError)
{
    ts::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 20;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-preset", "ultrafast", "-movflags", "+faststart"};
    ts::TempDir cut;
    const std::string source = ts::truncatedCopy(ts::makeClip(spec), cut.path(), 0.3).string();
    for (bool oneThread : {true, false}) {
        Conversion run(source);
        const int32_t error = run.convert(oneThread);
        EXPECT_TRUE(error == ConverterError::VideoReadFailed || error == ConverterError::SourceEndedEarly ||
                    error == ConverterError::AudioReadFailed)
            << mode(oneThread) << ": " << error;
        EXPECT_TRUE(fs::is_empty(run.dir.path() / "temp")) << mode(oneThread);
    }
}

TEST(DamagedSource, ADvdLosingSectorsMidTitleEndsWithAnError)
{
    ts::DvdSpec spec;
    spec.titleSeconds = {20};
    spec.subtitles = false;
    const fs::path disc = ts::makeDvdFolder(spec);
    for (bool oneThread : {true, false}) {
        ts::TempDir copy;
        fs::copy(disc, copy.path(), fs::copy_options::recursive);
        const fs::path vob = copy.path() / "VIDEO_TS" / "VTS_01_1.VOB";
        Conversion run((copy.path() / "VIDEO_TS").string());
        const uintmax_t half = fs::file_size(vob) / 2 / 2048 * 2048;
        const int32_t error = run.convert(oneThread, [&] { fs::resize_file(vob, half); });
        EXPECT_TRUE(error == ConverterError::VideoReadFailed || error == ConverterError::AudioReadFailed)
            << mode(oneThread) << ": " << error;
    }
}

}  // namespace damaged_source_media_test
