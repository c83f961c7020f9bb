/*
 * Drives the video encoder object as the parallel pipeline does. Each slice is encoded between
 * BeginEncode and EndEncode, ready frames are drained after every input, and their time stamps are
 * moved from slice time to source time. The parameterized test writes two slices back to back into
 * a compressed-video file, keeping audio in step, then checks the file with ffprobe for frame
 * count, duration, decode errors and keyframe positions. A second test covers the encoder's
 * answers before and after BeginEncode, its look-ahead and its flush.
 */
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "tests/platform/media/WriterFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

using namespace writertest;

namespace {

// Holds the encoder's own time stamp, duration and type, read before drain shifts the frame's
// stamp, so slice checks see slice-relative times.
struct EncodedFrame {
    ComPtr<IQorvelCompressedVideoFrame> frame;
    double timeStamp = 0.0;
    double duration = 0.0;
    int32_t type = 0;
};

void drain(IQorvelVideoEncoder* encoder, double sliceStart, std::vector<EncodedFrame>& out)
{
    // Pulls frames until GetEncodedFrame hands back null. An ASSERT failure here returns only from
    // this void helper, so callers go on with what was collected.
    for (;;) {
        ComPtr<IUnknown> next;
        HRESULT hr = encoder->GetEncodedFrame(next.put());
        ASSERT_TRUE(SUCCEEDED(hr));
        if (!next) return;
        EncodedFrame e;
        e.frame = next.as<IQorvelCompressedVideoFrame>();
        ASSERT_TRUE(e.frame);
        e.frame->get_TimeStamp(&e.timeStamp);
        e.frame->get_Duration(&e.duration);
        e.frame->get_FrameType(&e.type);
        // As the parallel pipeline's encoders do: the slice's time in the source.
        e.frame->set_TimeStamp(sliceStart + e.timeStamp);
        out.push_back(e);
    }
}

// One slice as an encoder thread makes it: push each frame, take what is ready, and after
// EndEncode everything that is left.
std::vector<EncodedFrame> encodeSlice(IQorvelVideoEncoder* encoder, int first, int count, double fps, double sliceStart)
{
    // Each slice runs its own BeginEncode and EndEncode, and the test expects it to open on a
    // keyframe.
    std::vector<EncodedFrame> out;
    EXPECT_EQ(encoder->BeginEncode(), S_OK);
    for (int i = first; i < first + count; ++i) {
        // Frame numbers run on from first across slices, while rawFrame's last argument stays 0.
        EXPECT_EQ(encoder->EncodeFrame(0, rawFrame(i, fps, 0.0).get()), S_OK);
        drain(encoder, sliceStart, out);
    }
    EXPECT_EQ(encoder->EndEncode(), S_OK);
    drain(encoder, sliceStart, out);
    return out;
}

// bFrames marks the cases that switch B-frames on, which must then report a positive reorder
// delay.
struct SliceCase {
    const char* label;
    int32_t fileType, qtType;
    Video video;
    Audio audio;
    const char* extension;
    bool bFrames;
};

std::ostream& operator<<(std::ostream& out, const SliceCase& c) { return out << c.label; }

class EncoderSlices : public testing::TestWithParam<SliceCase> {};

const SliceCase kSlices[] = {
    {"h264_mp4", 5, 32, Video::H264, Audio::Aac, "mp4", true},
    {"h264_avi", 1, 0, Video::H264, Audio::Mp3, "avi", true},
    {"divx_avi", 1, 0, Video::DivX, Audio::Mp3, "avi", true},
    {"xvid_avi", 1, 0, Video::Xvid, Audio::Mp3, "avi", false},
    {"xvid_m4v", 5, 51, Video::Xvid, Audio::Aac, "m4v", false},
    {"wmv_asf", 3, 0, Video::Wmv, Audio::Wma, "wmv", false},
};

// Two slices encoded apart and written compressed one after the other, with the audio
// following the writer's video time, as the merger writes them.
TEST_P(EncoderSlices, BackToBackSlicesKeepEveryFrame)
{
    const SliceCase& c = GetParam();
    // At 25 fps each frame lasts 40 ms, so 30 + 20 frames make the 2000 ms expected of the file.
    const double fps = 25.0;
    const int firstSlice = 30, secondSlice = 20;
    const double rangeStart = 10000.0;
    auto format = jobVideoFormat(c.video, c.fileType, 320, 240, fps, 500000);
    if (c.bFrames) {
        if (auto h264 = format.as<IQorvelH264VideoFormat>()) {
            h264->set_AppleCompatible(VARIANT_FALSE);
            h264->set_BVOPMaxFrames(3);
            h264->set_BVOPReference(-1);
        }
        if (auto mpeg4 = format.as<IQorvelMPEG4VideoFormat>()) mpeg4->set_UseBVOP(1);
    }
    auto encoder = make<IQorvelVideoEncoder>(CLSID_CQorvelVideoEncoder);
    ASSERT_TRUE(encoder);
    ASSERT_EQ(encoder->set_VideoFormat(format.get()), S_OK);

    // The merger opens its destination with the format the encoder completes for the
    // QuickTime family, and with the job's own format otherwise.
    ComPtr<IUnknown> destinationFormat(format.get());
    ComPtr<IUnknown> completed;
    ASSERT_EQ(encoder->BeginEncode(), S_OK);
    ASSERT_EQ(encoder->get_VideoFormat(completed.put()), S_OK);
    if (c.fileType == VideoFileType::QuickTime) destinationFormat = completed;
    int32_t delay = -1;
    // A positive ReorderDelay on the completed format must appear exactly when B-frames were asked
    // for.
    completed.as<IQorvelVideoEncoding>()->get_ReorderDelay(&delay);
    EXPECT_EQ(delay > 0, c.bFrames) << "reorder delay " << delay;

    auto slice0 = encodeSlice(encoder.get(), 0, firstSlice, fps, rangeStart);
    // The second slice starts where the first ends in source time: 10000 + 30 × 40 = 11200 ms.
    const double secondStart = rangeStart + firstSlice * 1000.0 / fps;
    auto slice1 = encodeSlice(encoder.get(), firstSlice, secondSlice, fps, secondStart);
    ASSERT_EQ(int(slice0.size()), firstSlice);
    ASSERT_EQ(int(slice1.size()), secondSlice);
    // Each slice opens with a keyframe, and its time stamps are its frames' slots.
    for (const auto* slice : {&slice0, &slice1}) {
        EXPECT_EQ(slice->front().type, FrameType::Key);
        // Stamps are rounded to 40 ms slots. Distinct slots spanning exactly the slice length mean
        // no frame was lost or doubled, whatever the output order.
        std::set<long> slots;
        for (const auto& e : *slice) {
            EXPECT_DOUBLE_EQ(e.duration, 40.0);
            slots.insert(std::lround(e.timeStamp / 40.0));
        }
        EXPECT_EQ(int(slots.size()), int(slice->size()));
        EXPECT_EQ(*slots.rbegin() - *slots.begin() + 1, long(slice->size()));
    }

    testsupport::TempDir dir;
    const std::string path = (dir / (std::string(c.label) + "." + c.extension)).string();
    auto writer = make<IVideoFile3>(CLSID_CVideoFile3);
    writer->set_VideoFileType(c.fileType);
    if (c.fileType == VideoFileType::QuickTime) {
        ComPtr<IUnknown> inner;
        writer->GetInternalInterface(inner.put());
        inner.as<IQTFile>()->set_FileType(c.qtType);
    }
    writer->set_CompressedVideo(VARIANT_TRUE);
    writer->set_videoFormat(destinationFormat.get());
    auto audio = jobAudioFormat(c.audio);
    writer->set_audioFormat(audio.get());
    ASSERT_EQ(writer->CreateFile(AnsiToBstr(path)), S_OK);
    double videoMs = 0.0, audioMs = 0.0;
    int64_t samples = 0;
    for (const auto* slice : {&slice0, &slice1}) {
        for (const auto& e : *slice) {
            ASSERT_EQ(writer->WriteVideo(e.frame.get()), S_OK);
            writer->get_videoCurrentTime(&videoMs);
            // Audio is written only once video is more than one frame ahead, as a block covering
            // the gap. samples then restarts at the audio time in 44.1 kHz samples; for example,
            // 1000 ms gives 44100.
            if (videoMs > audioMs + 40.0) {
                ASSERT_EQ(writer->WriteAudio(audioBlock(samples, videoMs - audioMs).get()), S_OK);
                writer->get_audioCurrentTime(&audioMs);
                samples = std::llround(audioMs * 44100 / 1000.0);
            }
        }
    }
    EXPECT_NEAR(videoMs, 2000.0, 0.5);
    ASSERT_EQ(writer->CloseFile(), S_OK);

    auto info = probe(path);
    EXPECT_EQ(info["video.nb_read_frames"], std::to_string(firstSlice + secondSlice));
    EXPECT_NEAR(std::stod(info["format.duration"]), 2.0, 0.1);
    EXPECT_EQ(testsupport::decodeErrors(path), "");
    // The second slice starts on a keyframe, in its place among the frames shown.
    auto frames = testsupport::runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                      "frame=key_frame", "-of", "csv=p=0", path});
    std::vector<int> keyFrames;
    std::istringstream lines(frames.output);
    int index = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;  // side data of a frame
        // Each frame's line starts with its key_frame value, so a leading 1 marks a keyframe at
        // this index.
        if (line.rfind("1", 0) == 0) keyFrames.push_back(index);
        ++index;
    }
    // Only frame 0 and frame 30, the first of the second slice, may be keyframes.
    EXPECT_EQ(keyFrames, (std::vector<int>{0, firstSlice}));
}

INSTANTIATE_TEST_SUITE_P(Containers, EncoderSlices, testing::ValuesIn(kSlices),
                         [](const testing::TestParamInfo<SliceCase>& param) { return std::string(param.param.label); });

TEST(VideoEncoder, AnswersItsStateAndFlushesEverything)
{
    auto encoder = make<IQorvelVideoEncoder>(CLSID_CQorvelVideoEncoder);
    ComPtr<IUnknown> out;
    // Before a format is set, there is nothing to take, BeginEncode is unexpected, EncodeFrame
    // reports not open, reading the format fails and EndEncode still succeeds. An audio format is
    // refused as lacking the video interface.
    EXPECT_EQ(encoder->GetEncodedFrame(out.put()), S_FALSE);
    EXPECT_FALSE(out);
    EXPECT_EQ(encoder->BeginEncode(), E_UNEXPECTED);
    EXPECT_EQ(encoder->EncodeFrame(0, rawFrame(0, 25.0, 0.0).get()), MEDIA_E_NOT_OPEN);
    EXPECT_TRUE(FAILED(encoder->get_VideoFormat(out.put())));
    EXPECT_EQ(encoder->EndEncode(), S_OK);
    auto audio = jobAudioFormat(Audio::Aac);
    EXPECT_EQ(encoder->set_VideoFormat(audio.get()), E_NOINTERFACE);

    auto format = jobVideoFormat(Video::H264, 5, 320, 240, 25.0, 500000);
    format.as<IQorvelH264VideoFormat>()->set_AppleCompatible(VARIANT_FALSE);
    format.as<IQorvelH264VideoFormat>()->set_BVOPMaxFrames(2);
    ASSERT_EQ(encoder->set_VideoFormat(format.get()), S_OK);
    ASSERT_EQ(encoder->BeginEncode(), S_OK);
    // The format cannot be changed while encoding.
    EXPECT_EQ(encoder->set_VideoFormat(format.get()), MEDIA_E_BUSY);
    ComPtr<IUnknown> transform;
    ASSERT_EQ(encoder->get_VideoFrameTransformFilter(transform.put()), S_OK);
    EXPECT_TRUE(transform.as<IQorvelVideoFrameTransform>());

    // The completed format carries the parameter sets an MP4 file needs.
    ComPtr<IUnknown> completed;
    ASSERT_EQ(encoder->get_VideoFormat(completed.put()), S_OK);
    uint32_t size = 0;
    completed.as<IQorvelVideoEncoding>()->GetCodecPrivate(nullptr, 0, &size);
    EXPECT_GT(size, 0u);
    uint32_t fcc = 0;
    completed.as<IQorvelVideoFormat>()->get_fccHandler(&fcc);
    EXPECT_EQ(fcc, fourcc("avc1"));

    // The encoder looks ahead: a few frames in, little or nothing has come out; EndEncode
    // gives the rest, in decode order, with time stamps counted from BeginEncode.
    std::vector<EncodedFrame> frames;
    // The stamps expected below are 40 ms slots of the format's 25 fps counted from zero, not
    // values taken from what rawFrame is given.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(encoder->EncodeFrame(0, rawFrame(i, 30.0, 5000.0).get()), S_OK);
    drain(encoder.get(), 0.0, frames);
    EXPECT_LT(frames.size(), 10u);
    EXPECT_EQ(encoder->EndEncode(), S_OK);
    drain(encoder.get(), 0.0, frames);
    ASSERT_EQ(frames.size(), 10u);
    std::vector<double> stamps;
    for (const auto& e : frames) stamps.push_back(e.timeStamp);
    // With B-frames, decode order differs from display order, so the stamps come out unsorted.
    EXPECT_FALSE(std::is_sorted(stamps.begin(), stamps.end()));
    std::sort(stamps.begin(), stamps.end());
    for (size_t i = 0; i < stamps.size(); ++i) EXPECT_NEAR(stamps[i], i * 40.0, 1e-9);
    // Once the flush has been drained, nothing is left.
    EXPECT_EQ(encoder->GetEncodedFrame(out.put()), S_FALSE);
}

}  // namespace
