/*
 * Checks how a merger reacts to a truncated part file. writePart builds a part of whole compressed
 * frames with CTempPartFile. The test then cuts that file at chosen offsets, hands it to a started
 * CMergeThread with AddPart, and waits for the merger to end or go idle. It compares the merger's
 * error code and the frames that reached the single fake writer.
 */
#include "FakeMedia.h"

#include "converter/CMergeThread.h"
#include "converter/CTempPartFile.h"
#include "converter/ConverterErrors.h"
#include "platform/media/formats/CQorvelCompressedVideoFrame.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using convertertest::FakeMedia;
using qorvel::converter::CMergeThread;
using qorvel::converter::ConvertSettings;
using qorvel::converter::CTempPartFile;
namespace ConverterError = qorvel::converter::ConverterError;

// A part of `frames` compressed frames of 40 ms and 100 bytes each.
std::string writePart(const std::filesystem::path& folder, int number, int frames)
{
    const std::string path = CTempPartFile::PathFor(folder.string(), number);
    CTempPartFile part;
    EXPECT_TRUE(part.Open(path, true, false));
    for (int i = 0; i < frames; ++i) {
        auto frame = com::makeObject<qorvel::media::CQorvelCompressedVideoFrame>();
        frame->set_TimeStamp(40.0 * i);
        frame->set_Duration(40.0);
        frame->set_FrameType(i == 0 ? 1 : 2);
        frame->AllocateBuffer(100);
        EXPECT_TRUE(part.WriteFrame(frame.as<IUnknown>().get()));
    }
    return path;
}

TEST(CMergeThread, APartWithADamagedRecordFailsTheRun)
{
    struct Case {
        const char* name;
        // The offsets treat each record as 132 bytes, a 32-byte header then the 100-byte payload.
        // 3 * 132 - 50 = 346 falls in the third payload and 132 + 10 = 142 in the second header,
        // keeping 2 and 1 whole frames. 2 * 132 + 32 = 296 keeps two records and a bare third
        // header, so 2 frames.
        uintmax_t cutTo;  // bytes kept of the 3-frame part; 0 keeps it whole
        int32_t error;
        size_t framesWritten;
    } cases[] = {
        {"whole part", 0, ConverterError::None, 3},
        {"cut inside the last payload", 3 * 132 - 50, ConverterError::PartDamaged, 2},
        {"cut inside the second header", 132 + 10, ConverterError::PartDamaged, 1},
        {"cut after a header, before its payload", 2 * 132 + 32, ConverterError::PartDamaged, 2},
    };
    for (const auto& c : cases) {
        FakeMedia media;
        testsupport::TempDir dir;
        const std::string path = writePart(dir.path(), 0, 3);
        if (c.cutTo) std::filesystem::resize_file(path, c.cutTo);

        ConvertSettings settings;
        settings.SourceFile = "source.mp4";
        settings.DestinationFile = (dir.path() / "out.mp4").string();
        settings.DestinationFileType = 5;
        settings.VideoFormat = convertertest::makeVideoFormat();
        settings.AudioFormat = convertertest::makeAudioFormat();
        CMergeThread merger;
        ASSERT_TRUE(merger.SetParams(settings));
        ASSERT_TRUE(merger.Start(0));
        merger.AddPart(path);
        // Either state ends the wait: the merger may end on its own or sit idle waiting for
        // further parts, and Stop then joins it.
        ASSERT_TRUE(testsupport::waitFor([&] { return !merger.IsRunning() || merger.IsIdle(); })) << c.name;
        merger.Stop();
        EXPECT_EQ(merger.GetError(), c.error) << c.name;
        ASSERT_EQ(media.writers().size(), 1u) << c.name;
        EXPECT_EQ(media.writers()[0].videoTimes.size(), c.framesWritten) << c.name;
        // The writer is closed whether or not the part was damaged.
        EXPECT_TRUE(media.writers()[0].closed) << c.name;
    }
}

}  // namespace
