/*
 * Drives CVideoFile3 as a writer through create, write and close, then inspects the output with
 * ffprobe-based helpers. The tests cover frame pacing to the output rate, complete files after a
 * stop or with nothing written, and settings or inputs refused before and during writing. They
 * also cover failures when the file cannot be made, its folder vanishes, its name looks like a
 * protocol, or its disk fills. mp4Writer and aviWriter set the container type, and for QuickTime
 * the inner file type, before the formats; CreateFile must come before any WriteVideo or
 * WriteAudio.
 */
#include "platform/media/formats/CQorvelCompressedVideoFrame.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "tests/platform/media/WriterFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

using namespace writertest;
namespace fs = std::filesystem;

namespace {

// Sets the container type first, then reaches the inner IQTFile object to choose the QuickTime
// file type (32 unless given) before setting the formats. The results of these setters are not
// checked here.
ComPtr<IVideoFile3> mp4Writer(IUnknown* video, IUnknown* audio, int32_t qtType = 32)
{
    auto w = make<IVideoFile3>(CLSID_CVideoFile3);
    w->set_VideoFileType(VideoFileType::QuickTime);
    ComPtr<IUnknown> inner;
    w->GetInternalInterface(inner.put());
    inner.as<IQTFile>()->set_FileType(qtType);
    w->set_videoFormat(video);
    w->set_audioFormat(audio);
    return w;
}

// Always pairs the video with MP3 audio, at 25 fps, in an AVI container.
ComPtr<IVideoFile3> aviWriter(Video codec, int width, int height, int32_t bitrate)
{
    auto video = jobVideoFormat(codec, VideoFileType::Avi, width, height, 25.0, bitrate);
    auto audio = jobAudioFormat(Audio::Mp3);
    auto w = make<IVideoFile3>(CLSID_CVideoFile3);
    w->set_VideoFileType(VideoFileType::Avi);
    w->set_videoFormat(video.get());
    w->set_audioFormat(audio.get());
    return w;
}

// Frame i is stamped i*1000/fps ms from 0. Its audio block starts at sample i*44100/fps and lasts
// one frame, so at 30 fps frame 1 gets 1470 samples starting at sample 1470. Writing stops at the
// first failed write, and that HRESULT is returned.
HRESULT writeFrames(IVideoFile3* writer, int first, int count, double fps, bool audio = true)
{
    for (int i = first; i < first + count; ++i) {
        HRESULT hr = writer->WriteVideo(rawFrame(i, fps, 0.0).get());
        if (SUCCEEDED(hr) && audio) hr = writer->WriteAudio(audioBlock(int64_t(i * 44100 / fps), 1000.0 / fps).get());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

TEST(WriterPacing, RawFramesFollowTheOutputRate)
{
    struct Case {
        double inputRate;
        double outputRate;
        int inputFrames;
        int outputFrames;
        const char* rate;
    };
    // Each case feeds 2 s of input: 60 frames at 30 fps must come out as 50 at 25, 50 at 25 as 60
    // at 29.97, and 50 at 25 as 30 at 15. The rate must be stated as the given fraction;
    // 29.970029830932617 is 30000/1001 as a float holds it.
    const Case cases[] = {
        {30.0, 25.0, 60, 50, "25/1"},
        {25.0, 29.970029830932617, 50, 60, "30000/1001"},
        {25.0, 15.0, 50, 30, "15/1"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const std::string path = (dir / "paced.mp4").string();
        // File type 5 is used with mp4Writer's default QuickTime type. The format's frame rate is
        // the output rate, not the input rate.
        auto video = jobVideoFormat(Video::H264, 5, 320, 240, c.outputRate, 400000);
        auto audio = jobAudioFormat(Audio::Aac);
        auto writer = mp4Writer(video.get(), audio.get());
        ASSERT_EQ(writer->CreateFile(AnsiToBstr(path)), S_OK);
        ASSERT_EQ(writeFrames(writer.get(), 0, c.inputFrames, c.inputRate), S_OK);
        ASSERT_EQ(writer->CloseFile(), S_OK);
        auto info = probe(path);
        EXPECT_EQ(info["video.nb_read_frames"], std::to_string(c.outputFrames)) << c.inputRate;
        EXPECT_EQ(testsupport::probeValue(path, "v:0", "r_frame_rate"), c.rate);
        EXPECT_NEAR(std::stod(info["video.duration"]), 2.0, 0.05) << c.inputRate;
    }
}

// A stop in the middle closes the file after a few frames, or just lets the writer go: either
// way the file is complete, and its audio track is as long as its video.
TEST(WriterClose, LeavesAPlayableFileAfterAStop)
{
    testsupport::TempDir dir;
    for (bool release : {false, true}) {
        const std::string path = (dir / (release ? "released.m4v" : "stopped.m4v")).string();
        {
            auto video = jobVideoFormat(Video::H264, 5, 320, 240, 25.0, 400000);
            auto audio = jobAudioFormat(Audio::Aac);
            auto writer = mp4Writer(video.get(), audio.get(), 51);
            ASSERT_EQ(writer->CreateFile(AnsiToBstr(path)), S_OK);
            // No audio is written here, so the expected AAC track of 0.48 s (12 frames at 25 fps)
            // must come from the writer itself. When release is true the writer leaves this scope
            // without CloseFile, and the file must still be complete.
            ASSERT_EQ(writeFrames(writer.get(), 0, 12, 25.0, false), S_OK);
            if (!release) {
                EXPECT_EQ(writer->CloseFile(), S_OK);
            }
        }
        auto info = probe(path);
        EXPECT_EQ(info["video.nb_read_frames"], "12") << path;
        EXPECT_EQ(info["audio.codec_name"], "aac") << path;
        EXPECT_NEAR(std::stod(info["audio.duration"]), 0.48, 0.05) << path;
        EXPECT_EQ(testsupport::decodeErrors(path), "") << path;
    }
}

TEST(WriterClose, NothingWrittenStillGivesAFile)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "empty.avi").string();
    auto writer = aviWriter(Video::Xvid, 320, 240, 400000);
    // Creating and then closing with no frames must still leave a file that ffprobe reads as AVI.
    ASSERT_EQ(writer->CreateFile(AnsiToBstr(path)), S_OK);
    EXPECT_EQ(writer->CloseFile(), S_OK);
    EXPECT_EQ(testsupport::probeValue(path, "", "format_name"), "avi");
}

TEST(WriterFailures, RefusedSettingsAndInputs)
{
    testsupport::TempDir dir;
    auto video = jobVideoFormat(Video::H264, 5, 320, 240, 25.0, 400000);
    auto audio = jobAudioFormat(Audio::Aac);
    auto writer = mp4Writer(video.get(), audio.get());
    // Before CreateFile, a write gets MEDIA_E_NOT_OPEN. File type 2 and two video tracks are
    // rejected, and an audio format offered as video gets E_NOINTERFACE.
    EXPECT_EQ(writer->WriteVideo(rawFrame(0, 25.0, 0.0).get()), MEDIA_E_NOT_OPEN);
    EXPECT_EQ(writer->set_VideoFileType(2), E_INVALIDARG);
    EXPECT_EQ(writer->set_videoTracksCount(2), E_INVALIDARG);
    EXPECT_EQ(writer->set_videoFormat(audio.get()), E_NOINTERFACE);

    ASSERT_EQ(writer->CreateFile(AnsiToBstr((dir / "a.mp4").string())), S_OK);
    // Once the file is created, a second create and any change of format, compressed mode or
    // QuickTime file type all get MEDIA_E_BUSY.
    EXPECT_EQ(writer->CreateFile(AnsiToBstr((dir / "b.mp4").string())), MEDIA_E_BUSY);
    EXPECT_EQ(writer->set_videoFormat(video.get()), MEDIA_E_BUSY);
    EXPECT_EQ(writer->set_CompressedVideo(VARIANT_TRUE), MEDIA_E_BUSY);
    ComPtr<IUnknown> inner;
    writer->GetInternalInterface(inner.put());
    EXPECT_EQ(inner.as<IQTFile>()->set_FileType(11), MEDIA_E_BUSY);
    // The wrong kind of data is refused without harming the file.
    auto compressed = com::makeObject<CQorvelCompressedVideoFrame>();
    compressed->AllocateBuffer(16);
    EXPECT_EQ(writer->WriteVideo(compressed->unknown()), E_INVALIDARG);
    EXPECT_EQ(writer->WriteAudio(rawFrame(0, 25.0, 0.0).get()), E_INVALIDARG);
    // Five good frames written after the refused inputs, and exactly five decoded from a.mp4, show
    // that the refusals added nothing to the file.
    EXPECT_EQ(writeFrames(writer.get(), 0, 5, 25.0), S_OK);
    EXPECT_EQ(writer->CloseFile(), S_OK);
    EXPECT_EQ(testsupport::countVideoFrames((dir / "a.mp4").string()), 5);

    // Compressed frames of another codec than the file's are refused.
    auto store = mp4Writer(video.get(), audio.get());
    // In compressed mode the writer takes encoded frames; one labelled WMV2 does not match the
    // H.264 format and gets MEDIA_E_INVALID_DATA.
    store->set_CompressedVideo(VARIANT_TRUE);
    ASSERT_EQ(store->CreateFile(AnsiToBstr((dir / "c.mp4").string())), S_OK);
    compressed->set_fccHandler(fourcc("WMV2"));
    EXPECT_EQ(store->WriteVideo(compressed->unknown()), MEDIA_E_INVALID_DATA);
    EXPECT_EQ(store->CloseFile(), S_OK);
}

TEST(WriterFailures, NothingIsLeftWhenTheFileCannotBeMade)
{
    testsupport::TempDir dir;
    // WMA Professional has no encoder.
    auto wmv = jobVideoFormat(Video::Wmv, 3, 320, 240, 25.0, 400000);
    auto pro = jobAudioFormat(Audio::Wma);
    pro->set_FormatTag(354);
    auto writer = make<IVideoFile3>(CLSID_CVideoFile3);
    writer->set_VideoFileType(VideoFileType::WindowsMedia);
    writer->set_videoFormat(wmv.get());
    writer->set_audioFormat(pro.get());
    EXPECT_EQ(writer->CreateFile(AnsiToBstr((dir / "pro.wmv").string())), MEDIA_E_UNSUPPORTED);
    // Each failed create must leave no file behind.
    EXPECT_FALSE(fs::exists(dir / "pro.wmv"));

    // A container that cannot hold the codec (MP3 in 3GP).
    auto mpeg4 = jobVideoFormat(Video::Xvid, 5, 176, 144, 25.0, 200000);
    auto mp3 = jobAudioFormat(Audio::Mp3);
    auto phone = mp4Writer(mpeg4.get(), mp3.get(), 21);
    EXPECT_EQ(phone->CreateFile(AnsiToBstr((dir / "phone.3gp").string())), MEDIA_E_UNSUPPORTED);
    EXPECT_FALSE(fs::exists(dir / "phone.3gp"));

    // A folder that does not exist.
    auto h264 = jobVideoFormat(Video::H264, 5, 320, 240, 25.0, 400000);
    auto aac = jobAudioFormat(Audio::Aac);
    auto missing = mp4Writer(h264.get(), aac.get());
    EXPECT_TRUE(FAILED(missing->CreateFile(AnsiToBstr((dir / "gone" / "x.mp4").string()))));
    // The missing folder must fail the create and must not be created by it.
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST(WriterFailures, AFolderThatVanishesFailsTheClose)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "out");
    auto writer = aviWriter(Video::Xvid, 320, 240, 400000);
    ASSERT_EQ(writer->CreateFile(AnsiToBstr((dir / "out" / "x.avi").string())), S_OK);
    ASSERT_EQ(writeFrames(writer.get(), 0, 10, 25.0), S_OK);
    // The folder holding the open file is removed before the close, so finishing the file must
    // fail.
    fs::remove_all(dir / "out");
    EXPECT_TRUE(FAILED(writer->CloseFile()));
}

// Destination names are file names, whatever protocol prefix they look like.
TEST(WriterFailures, PathsThatLookLikeProtocolsStayFiles)
{
    testsupport::TempDir dir;
    const fs::path before = fs::current_path();
    // The working directory is moved into the temp folder so that the relative name pipe:1 lands
    // there, and it is restored before the checks.
    fs::current_path(dir.path());
    auto writer = aviWriter(Video::Xvid, 320, 240, 400000);
    const HRESULT created = writer->CreateFile(u"pipe:1");
    if (SUCCEEDED(created)) {
        writeFrames(writer.get(), 0, 3, 25.0);
        writer->CloseFile();
    }
    fs::current_path(before);
    EXPECT_EQ(created, S_OK);
    EXPECT_TRUE(fs::exists(dir / "pipe:1"));
}

TEST(WriterFailures, AFullDiskIsAFailure)
{
    testsupport::TempDir dir;
    writertest::TmpfsMount disk(dir / "small");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    auto writer = aviWriter(Video::Xvid, 640, 360, 8000000);
    ASSERT_EQ(writer->CreateFile(AnsiToBstr((dir / "small" / "big.avi").string())), S_OK);
    // 256 KB hold a few dozen frames at 8 Mbit/s; keep writing until the writer says no.
    HRESULT written = S_OK;
    // Writes batches of ten frames, up to 400 frames in all, stopping after the first failed
    // batch.
    for (int i = 0; i < 400 && SUCCEEDED(written); i += 10) written = writeFrames(writer.get(), i, 10, 25.0);
    const HRESULT closed = writer->CloseFile();
    EXPECT_TRUE(FAILED(written) || FAILED(closed));
    // The close must fail whether or not a write failed; if a write did fail, it must have failed
    // with HRESULT_DISK_FULL.
    EXPECT_TRUE(FAILED(closed));
    if (FAILED(written)) {
        EXPECT_EQ(written, HRESULT_DISK_FULL);
    }
}

}  // namespace
