/*
 * Checks that the video writer produces a playable file for every output the matrix lists.
 * makeWriter configures one video and one audio track for a container, writeClip feeds it one
 * second of frames with audio kept close behind, and the parameterized test then closes the file
 * and compares what probe reports, field by field, with the case's expected container, brand or
 * codec tag, codecs, size, sample rate, frame count and duration. Each case writes into its own
 * temporary folder, so cases share no files.
 */
#include "platform/media/interfaces/MediaErrors.h"
#include "tests/platform/media/WriterFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

using namespace writertest;
namespace fs = std::filesystem;

namespace {

// Containers of the QuickTime family need their sub-type set on the inner IQTFile reached through
// GetInternalInterface; for other containers qtType is never used. Both kinds of track are
// configured as one track, numbered 0, before their format is given.
ComPtr<IVideoFile3> makeWriter(int32_t fileType, int32_t qtType, IUnknown* video, IUnknown* audio,
                               bool compressed = false)
{
    auto w = make<IVideoFile3>(CLSID_CVideoFile3);
    EXPECT_EQ(w->set_VideoFileType(fileType), S_OK);
    if (fileType == VideoFileType::QuickTime) {
        ComPtr<IUnknown> inner;
        EXPECT_EQ(w->GetInternalInterface(inner.put()), S_OK);
        auto qt = inner.as<IQTFile>();
        EXPECT_TRUE(qt);
        if (qt) {
            EXPECT_EQ(qt->set_FileType(qtType), S_OK);
        }
    }
    w->set_videoTracksCount(1);
    w->set_videoTrackNumber(0);
    w->set_CompressedVideo(compressed ? VARIANT_TRUE : VARIANT_FALSE);
    w->set_videoFormat(video);
    w->set_audioTracksCount(1);
    w->set_audioTrackNumber(0);
    w->set_audioFormat(audio);
    return w;
}

// Writes frames and audio as the single-thread conversion does: one frame, then audio blocks
// that follow the video to within 10 ms. Stops at the first failure.
HRESULT writeClip(IVideoFile3* writer, int frames, double fps, double startMs, bool audio, int width = 640,
                  int height = 360)
{
    // videoMs is the total length of the frames written so far and audioMs the length of the
    // audio, both counted from the clip's start rather than from startMs.
    double videoMs = 0.0, audioMs = 0.0;
    int64_t samples = 0;
    for (int i = 0; i < frames; ++i) {
        HRESULT hr = writer->WriteVideo(rawFrame(i, fps, startMs, width, height).get());
        if (FAILED(hr)) return hr;
        videoMs += 1000.0 / fps;
        // Audio is topped up only once video leads it by more than 10 ms. At 25 fps the first
        // frame brings videoMs to 40, so count is lround(40 * 44100 / 1000) = 1764 samples and
        // audioMs becomes 40; the loop then stops, giving one 1764-sample block per frame.
        while (audio && videoMs > audioMs + 10.0) {
            const int count = int(std::lround((videoMs - audioMs) * 44100 / 1000.0));
            hr = writer->WriteAudio(audioBlock(samples, count * 1000.0 / 44100).get());
            if (FAILED(hr)) return hr;
            samples += count;
            // audioMs is recomputed from the integer sample total instead of adding the block
            // length, so rounding in count cannot build up over a long clip.
            audioMs = samples * 1000.0 / 44100;
        }
    }
    return S_OK;
}

// A missing probe field arrives as an empty string; -1 makes the duration checks fail instead of
// letting std::stod throw std::invalid_argument.
double seconds(const std::string& text) { return text.empty() ? -1.0 : std::stod(text); }

// One output configuration with what probing the written file must report; width and height are
// the output size, while the frames fed in are always writeClip's default 640x360.
struct MatrixCase {
    const char* label;
    int32_t fileType;
    int32_t qtType;
    Video video;
    Audio audio;
    const char* extension;
    const char* brand;       // major brand of the QuickTime family, or the AVI/ASF codec tag
    const char* videoCodec;  // ffprobe's names
    const char* audioCodec;
    int width, height, sampleRate;
};

// Lets gtest print a failing case by its label instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const MatrixCase& c) { return out << c.label; }

class WriterMatrix : public testing::TestWithParam<MatrixCase> {};

// Every container, video codec and audio codec the program can ask for.
const MatrixCase kMatrix[] = {
    {"avi_xvid_mp3", 1, 0, Video::Xvid, Audio::Mp3, "avi", "XVID", "mpeg4", "mp3", 320, 240, 44100},
    {"avi_divx_mp3", 1, 0, Video::DivX, Audio::Mp3, "avi", "FMP4", "mpeg4", "mp3", 320, 240, 44100},
    {"avi_h264_mp3", 1, 0, Video::H264, Audio::Mp3, "avi", "H264", "h264", "mp3", 320, 240, 44100},
    {"3gp_mpeg4_aac", 5, 21, Video::Xvid, Audio::Aac, "3gp", "3gp4", "mpeg4", "aac", 176, 144, 44100},
    {"3gp_mpeg4_amr", 5, 21, Video::Xvid, Audio::Amr, "3gp", "3gp4", "mpeg4", "amr_nb", 176, 144, 8000},
    {"3gp_h264_aac", 5, 21, Video::H264, Audio::Aac, "3gp", "3gp6", "h264", "aac", 176, 144, 44100},
    {"3gp_h264_amr", 5, 21, Video::H264, Audio::Amr, "3gp", "3gp6", "h264", "amr_nb", 176, 144, 8000},
    {"3g2_mpeg4_aac", 5, 24, Video::Xvid, Audio::Aac, "3g2", "3g2a", "mpeg4", "aac", 176, 144, 44100},
    {"3g2_mpeg4_amr", 5, 24, Video::DivX, Audio::Amr, "3g2", "3g2a", "mpeg4", "amr_nb", 176, 144, 8000},
    {"3g2_h264_aac", 5, 24, Video::H264, Audio::Aac, "3g2", "3g2b", "h264", "aac", 176, 144, 44100},
    {"3g2_h264_amr", 5, 24, Video::H264, Audio::Amr, "3g2", "3g2b", "h264", "amr_nb", 176, 144, 8000},
    {"mp4_mpeg4_aac", 5, 32, Video::Xvid, Audio::Aac, "mp4", "isom", "mpeg4", "aac", 320, 240, 44100},
    {"mp4_mpeg4_amr", 5, 32, Video::DivX, Audio::Amr, "mp4", "mp42", "mpeg4", "amr_nb", 320, 240, 8000},
    {"mp4_h264_aac", 5, 32, Video::H264, Audio::Aac, "mp4", "isom", "h264", "aac", 320, 240, 44100},
    {"mp4_h264_amr", 5, 32, Video::H264, Audio::Amr, "mp4", "mp42", "h264", "amr_nb", 320, 240, 8000},
    {"psp_mpeg4_aac", 5, 41, Video::Xvid, Audio::Aac, "mp4", "MSNV", "mpeg4", "aac", 320, 240, 48000},
    {"psp_h264_aac", 5, 41, Video::H264, Audio::Aac, "mp4", "MSNV", "h264", "aac", 480, 272, 48000},
    {"ipod_mpeg4_aac", 5, 51, Video::DivX, Audio::Aac, "m4v", "M4V ", "mpeg4", "aac", 320, 240, 44100},
    {"ipod_h264_aac", 5, 51, Video::H264, Audio::Aac, "m4v", "M4V ", "h264", "aac", 320, 240, 44100},
    {"mov_mpeg4_aac", 5, 11, Video::Xvid, Audio::Aac, "mov", "qt  ", "mpeg4", "aac", 320, 240, 44100},
    {"mov_h264_aac", 5, 11, Video::H264, Audio::Aac, "mov", "qt  ", "h264", "aac", 320, 240, 44100},
    {"wmv_wmv_wma", 3, 0, Video::Wmv, Audio::Wma, "wmv", "WMV2", "wmv2", "wmav2", 320, 240, 44100},
};

TEST_P(WriterMatrix, WritesAFileThatProbesAndDecodes)
{
    const MatrixCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string path = (dir / (std::string(c.label) + "." + c.extension)).string();
    auto video = jobVideoFormat(c.video, c.fileType, c.width, c.height, 25.0, 400000);
    auto audio = jobAudioFormat(c.audio);
    auto writer = makeWriter(c.fileType, c.qtType, video.get(), audio.get());
    ASSERT_EQ(writer->CreateFile(AnsiToBstr(path)), S_OK);
    // One second of 640x360 source frames from 10 s on, as a trimmed range delivers them.
    ASSERT_EQ(writeClip(writer.get(), 25, 25.0, 10000.0, true), S_OK);
    // The writer's clock counts from the first frame it received, not from the 10 s source time:
    // 25 frames at 25 fps must read 1000 ms.
    double written = 0.0;
    EXPECT_EQ(writer->get_videoCurrentTime(&written), S_OK);
    EXPECT_NEAR(written, 1000.0, 0.5);
    ASSERT_EQ(writer->CloseFile(), S_OK);

    auto info = probe(path);
    const bool quickTime = c.fileType == VideoFileType::QuickTime;
    // These are the demuxer names probe reports under format.format_name; the QuickTime family
    // shares one demuxer, so the brand check that follows tells its members apart.
    const char* demuxer = quickTime ? "mov,mp4,m4a,3gp,3g2,mj2" : c.fileType == VideoFileType::Avi ? "avi" : "asf";
    EXPECT_EQ(info["format.format_name"], demuxer);
    EXPECT_EQ(quickTime ? info["format.tags.major_brand"] : info["video.codec_tag_string"], c.brand);
    EXPECT_EQ(info["video.codec_name"], c.videoCodec);
    EXPECT_EQ(info["video.width"], std::to_string(c.width));
    EXPECT_EQ(info["video.height"], std::to_string(c.height));
    // nb_read_frames counts frames actually read back, so every one of the 25 written frames must
    // reach the file.
    EXPECT_EQ(info["video.nb_read_frames"], "25");
    EXPECT_EQ(info["audio.codec_name"], c.audioCodec);
    EXPECT_EQ(info["audio.sample_rate"], std::to_string(c.sampleRate));
    EXPECT_NEAR(seconds(info["format.duration"]), 1.0, 0.1);
    EXPECT_NEAR(seconds(info["video.duration"]), 1.0, 0.1);
    // decodeErrors must return empty text, meaning the whole file decoded without a reported
    // error.
    EXPECT_EQ(testsupport::decodeErrors(path), "");
}

// The name generator turns each label into the test's suffix, so labels must stay unique and made
// only of letters, digits and underscores as gtest requires.
INSTANTIATE_TEST_SUITE_P(AllOutputs, WriterMatrix, testing::ValuesIn(kMatrix),
                         [](const testing::TestParamInfo<MatrixCase>& param) {
                             return std::string(param.param.label);
                         });

}  // namespace
