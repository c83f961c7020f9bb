#include "tests/platform/media/MediaTestClips.h"

#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/read/ReaderOpenOptions.h"
#include "tests/support/FileEndFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace qorvel::media;
using namespace mediatest;
using com::ComPtr;

namespace file_reader_media_test {

constexpr double kFrameMs = 40.0;

TEST(FileReader, EveryContainerOpensWithItsTypeAndDurationsWithinOneFrame)
{
    for (const auto& c : containerCases()) {
        SCOPED_TRACE(c.name);
        auto path = testsupport::makeClip(c.spec);
        auto file = openFile(path.string());
        ASSERT_TRUE(file);
        int32_t type = 0, videoTracks = 0, audioTracks = 0;
        double video = 0, audio = 0;
        VARIANT_BOOL seekable = VARIANT_FALSE;
        file->get_VideoFileType(&type);
        file->get_videoTracksCount(&videoTracks);
        file->get_audioTracksCount(&audioTracks);
        file->get_videoDuration(&video);
        file->get_audioDuration(&audio);
        file->get_SeekEnabled(&seekable);
        EXPECT_EQ(type, c.fileType);
        EXPECT_EQ(videoTracks, 1);
        EXPECT_EQ(audioTracks, 1);
        EXPECT_EQ(seekable != VARIANT_FALSE, c.fileType != VideoFileType::SingleThreadOnly);
        // One frame of slack for the container's rounding of the stream's end.
        EXPECT_NEAR(video, 4000.0, kFrameMs) << "video";
        EXPECT_NEAR(audio, 4000.0, 2 * kFrameMs) << "audio";

        // The frames read add up to the duration.
        int frames = 0;
        double sum = 0, last = -1;
        for (FrameTimes t = readFrame(file.get()); t.timeStamp >= 0; t = readFrame(file.get())) {
            EXPECT_GT(t.timeStamp, last);
            last = t.timeStamp;
            sum += t.duration;
            ASSERT_LT(++frames, 1000);
        }
        EXPECT_NEAR(frames, 100, 1);
        EXPECT_NEAR(last + kFrameMs, video, 0.5 + (c.fileType == VideoFileType::Avi ? kFrameMs : 0));
        EXPECT_NEAR(sum, video, kFrameMs + 0.5);
        EXPECT_EQ(file->CloseFile(), S_OK);
    }
}

TEST(FileReader, SeekDeliversTheFirstFrameAtOrAfterTheTime)
{
    const double times[] = {0.0, 20.0, 1000.0, 1010.0, 1999.9, 2480.0, 3333.3, 3960.0, 500.0, 0.0};
    for (const auto& c : containerCases()) {
        SCOPED_TRACE(c.name);
        auto file = openFile(testsupport::makeClip(c.spec).string());
        ASSERT_TRUE(file);
        std::vector<double> all;
        for (FrameTimes t = readFrame(file.get()); t.timeStamp >= 0 && all.size() < 1000; t = readFrame(file.get()))
            all.push_back(t.timeStamp);
        for (double t : times) {
            SCOPED_TRACE(t);
            ASSERT_EQ(file->Seek(t), S_OK);
            double current = -1;
            file->get_videoCurrentTime(&current);
            EXPECT_DOUBLE_EQ(current, t);
            FrameTimes first = readFrame(file.get());
            auto expected = std::lower_bound(all.begin(), all.end(), t - 0.01);
            ASSERT_NE(expected, all.end());
            EXPECT_NEAR(first.timeStamp, *expected, 0.01) << "the same frame as reading from the start";
            EXPECT_GE(first.timeStamp, t - 0.01);
            // The AVI fixture's muxer leaves out its second frame; elsewhere frames are 40 ms apart.
            if (c.fileType != VideoFileType::Avi || t > kFrameMs) {
                EXPECT_LT(first.timeStamp, t + kFrameMs);
            }
            // Reading on moves the position to the next frame, and seeking there again
            // delivers that frame: how a split output continues without a gap or a repeat.
            readFrame(file.get());
            file->get_videoCurrentTime(&current);
            FrameTimes third = readFrame(file.get());
            if (third.timeStamp >= 0) {
                ASSERT_EQ(file->Seek(current), S_OK);
                EXPECT_NEAR(readFrame(file.get()).timeStamp, third.timeStamp, 0.01);
            }
        }
        // Past the end: nothing more to read, and no error.
        EXPECT_EQ(file->Seek(60000.0), S_OK);
        EXPECT_LT(readFrame(file.get()).timeStamp, 0);
    }
}

// A conversion's reader starts a range with the picture on screen at its start, stamped there
// and lasting until the next picture: between two pictures, just after one, on one, and inside
// the picture after the two just read (a source read front to back has decoded it already).
TEST(FileReader, ARangeStartsWithThePictureShownAtItsTarget)
{
    const double times[] = {20.0, 1010.0, 1999.9, 2480.0, 3333.3, 3410.0, 1000.0, 0.0};
    for (const auto& c : containerCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = testsupport::makeClip(c.spec).string();
        std::vector<double> all;
        {
            auto file = openFile(path);
            ASSERT_TRUE(file);
            for (FrameTimes t = readFrame(file.get()); t.timeStamp >= 0 && all.size() < 1000; t = readFrame(file.get()))
                all.push_back(t.timeStamp);
        }
        ReaderOpenOptions options;
        options.path = path;
        options.startAtShownPicture = true;
        const ReaderOpenOptions::Scope scope(options);
        auto file = openFile(path);
        ASSERT_TRUE(file);
        for (double t : times) {
            SCOPED_TRACE(t);
            ASSERT_EQ(file->Seek(t), S_OK);
            const FrameTimes first = readFrame(file.get());
            const FrameTimes second = readFrame(file.get());
            const auto next = std::upper_bound(all.begin(), all.end(), t + 0.01);
            ASSERT_NE(next, all.end());
            EXPECT_NEAR(first.timeStamp, t, 0.01) << "stamped at the target";
            EXPECT_NEAR(first.timeStamp + first.duration, *next, 0.01) << "lasting until the next picture";
            EXPECT_NEAR(second.timeStamp, *next, 0.01) << "followed by the next picture";
        }
    }
}

// Reads every audio block of `ms` from the current position; returns the summed duration.
double readAllAudio(IVideoFile3* file, double ms, int32_t* rate = nullptr, int32_t* channels = nullptr)
{
    double sum = 0, start = -1;
    for (int blocks = 0; blocks < 100000; ++blocks) {
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(file->ReadAudio(ms, unknown.put()), S_OK);
        auto block = unknown.as<IQorvelAudioData>();
        if (!block) break;
        double ts = 0, duration = 0;
        block->get_TimeStamp(&ts);
        block->get_Duration(&duration);
        if (start < 0) start = ts;
        EXPECT_NEAR(ts, start + sum, 0.05) << "blocks follow each other without gaps";
        EXPECT_LE(duration, ms + 0.05);
        if (rate) block->get_SampleRate(rate);
        if (channels) block->get_Channels(channels);
        sum += duration;
    }
    return sum;
}

TEST(FileReader, AudioBlocksAddUpToTheAudioLength)
{
    for (const auto& c : containerCases()) {
        SCOPED_TRACE(c.name);
        auto file = openFile(testsupport::makeClip(c.spec).string());
        ASSERT_TRUE(file);
        double audio = 0;
        file->get_audioDuration(&audio);
        EXPECT_NEAR(readAllAudio(file.get(), 40.0), audio, 40.0);
        double current = 0;
        file->get_audioCurrentTime(&current);
        EXPECT_NEAR(current, audio, 40.0);
    }
}

TEST(FileReader, AudioIsResampledToTheReadingFormat)
{
    auto file = openFile(testsupport::makeClip(clip("mp4", "mpeg4", "aac")).string());
    ASSERT_TRUE(file);
    registerMediaClasses();
    auto format = com::createInstance<IQorvelAudioFormat>(CLSID_CQorvelMPEG4AudioFormat);
    format->set_SampleRate(22050);
    format->set_Channels(1);
    ASSERT_EQ(file->set_TransformEnable(VARIANT_TRUE), S_OK);
    ASSERT_EQ(file->set_VideoReadingFormat(nullptr), S_OK);
    ASSERT_EQ(file->set_AudioReadingFormat(format.get()), S_OK);
    ASSERT_EQ(file->Seek(1000.0), S_OK);
    int32_t rate = 0, channels = 0;
    EXPECT_NEAR(readAllAudio(file.get(), 100.0, &rate, &channels), 3000.0, 100.0);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 1);
}

TEST(FileReader, VideoReadingFormatScalesFrames)
{
    auto file = openFile(testsupport::makeClip(clip("mkv", "libx264", "aac")).string());
    ASSERT_TRUE(file);
    auto format = com::createInstance<IQorvelVideoFormat>(CLSID_CQorvelVideoFormat);
    format->set_Width(160);
    format->set_Height(90);
    file->set_VideoReadingFormat(format.get());
    file->set_TransformEnable(VARIANT_TRUE);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(file->ReadVideo(unknown.put()), S_OK);
    auto frame = unknown.as<IQorvelUncompressedVideoFrame>();
    ASSERT_TRUE(frame);
    int32_t w = 0, h = 0, space = 0;
    frame->get_Width(&w);
    frame->get_Height(&h);
    frame->get_ColorSpace(&space);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 90);
    EXPECT_EQ(space, ColorSpace::I420);
}

TEST(FileReader, TrackMinusOneDeliversNothing)
{
    auto file = openFile(testsupport::makeClip(clip("mp4", "mpeg4", "aac")).string());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->set_videoTrackNumber(-1), S_OK);
    ASSERT_EQ(file->set_audioTrackNumber(-1), S_OK);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(file->ReadVideo(unknown.put()), S_OK);
    EXPECT_FALSE(unknown);
    EXPECT_EQ(file->ReadAudio(40, unknown.put()), S_OK);
    EXPECT_FALSE(unknown);
    EXPECT_EQ(file->get_videoFormat(unknown.put()), S_FALSE);
    EXPECT_FALSE(unknown);
    EXPECT_EQ(file->set_videoTrackNumber(1), E_INVALIDARG);
    EXPECT_EQ(file->set_audioTrackNumber(-2), E_INVALIDARG);

    // Back on track 0, video continues from where the reader stood.
    ASSERT_EQ(file->Seek(2000.0), S_OK);
    ASSERT_EQ(file->set_videoTrackNumber(0), S_OK);
    EXPECT_NEAR(readFrame(file.get()).timeStamp, 2000.0, 0.01);
}

TEST(FileReader, SourceFormatsDescribeTheStreams)
{
    auto spec = clip("mkv", "libx264", "ac3", {"-ar", "48000"});
    spec.channels = 6;
    spec.width = 720;
    spec.height = 576;
    spec.extraArgs.insert(spec.extraArgs.end(), {"-aspect", "16:9"});
    auto file = openFile(testsupport::makeClip(spec).string());
    ASSERT_TRUE(file);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(file->get_videoFormat(unknown.put()), S_OK);
    auto video = unknown.as<IQorvelVideoFormat>();
    ASSERT_TRUE(video);
    int32_t w = 0, h = 0, ax = 0, ay = 0, type = -1;
    double fps = 0;
    video->get_Width(&w);
    video->get_Height(&h);
    video->get_AspectRatioX(&ax);
    video->get_AspectRatioY(&ay);
    video->get_FrameRate(&fps);
    video->get_InternalCodecType(&type);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 576);
    EXPECT_EQ(ax * 9, ay * 16);
    EXPECT_DOUBLE_EQ(fps, 25.0);
    EXPECT_EQ(type, 8);

    ASSERT_EQ(file->get_audioFormat(unknown.put()), S_OK);
    auto audio = unknown.as<IQorvelAudioFormat>();
    ASSERT_TRUE(audio);
    int32_t rate = 0, channels = 0, bitrate = 0;
    uint32_t mask = 0;
    com::Bstr codec;
    audio->get_SampleRate(&rate);
    audio->get_Channels(&channels);
    audio->get_Bitrate(&bitrate);
    audio->get_ChannelsMask(&mask);
    audio->get_CodecName(&codec);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 6);
    EXPECT_GT(bitrate, 0);
    EXPECT_TRUE(mask & 0x8) << "the low-frequency speaker of 5.1";
    EXPECT_NE(BstrToAnsi(codec).find("AC-3"), std::string::npos) << BstrToAnsi(codec);

    // Each call gives a new object: changing one (as the thumbnail does) leaves the source alone.
    video->set_Width(160);
    ASSERT_EQ(file->get_videoFormat(unknown.put()), S_OK);
    unknown.as<IQorvelVideoFormat>()->get_Width(&w);
    EXPECT_EQ(w, 720);
}

// A fragmented MP4 saved from a stream's middle (DASH or HLS) keeps its fragments' times, which
// run on from the stream's start: it lasts from its first time to its last, and its streams'
// rates are over that length, as the whole stream's are.
TEST(FileReader, AFragmentedMp4LastsFromItsFirstTime)
{
    const auto whole =
        testsupport::makeClip({.width = 160,
                               .height = 120,
                               .seconds = 72.0,
                               .videoCodec = "libx264",
                               .audioCodec = "aac",
                               .sampleRate = 48000,
                               .channels = 1,
                               .extraArgs = {"-g", "50", "-movflags", "frag_keyframe+empty_moov+default_base_moof"}});
    testsupport::TempDir dir;
    const auto late = dir.path() / "late.mp4";
    testsupport::writeFile(late, testsupport::mp4OfLastFragments(testsupport::readFile(whole), 3));
    struct Row {
        const char* name;
        std::string path;
        double ms;
    };
    int32_t wholeRate = 0;
    for (const Row& row :
         {Row{"whole", whole.string(), 72000.0}, Row{"its last three fragments", late.string(), 6000.0}}) {
        SCOPED_TRACE(row.name);
        auto file = openFile(row.path);
        ASSERT_TRUE(file);
        double video = 0, audio = 0;
        file->get_videoDuration(&video);
        file->get_audioDuration(&audio);
        // The sound starts up to two pictures before the first, which B-frames hold back.
        EXPECT_NEAR(video, row.ms, 2 * kFrameMs + 1.0);
        EXPECT_NEAR(audio, row.ms, 2 * kFrameMs + 1.0);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(file->get_audioFormat(unknown.put()), S_OK);
        int32_t rate = 0;
        unknown.as<IQorvelAudioFormat>()->get_Bitrate(&rate);
        if (wholeRate == 0) wholeRate = rate;
        EXPECT_NEAR(rate, wholeRate, wholeRate / 10) << "the sound's bit rate";
    }
}

// A slideshow's last picture lasts as long as the ones before it, however few pictures there
// are a second: the length is where the last picture ends, also where decoding the tail alone
// cannot tell it and the whole file is read.
TEST(FileReader, ASlideshowLastsUntilItsLastPictureEnds)
{
    struct Case {
        const char* name;
        const char* rate;
    };
    const Case cases[] = {{"a picture every 5 s", "1/5"}, {"25 pictures a second", "25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ClipSpec spec = clip("mp4", "libx264", "", {"-preset", "ultrafast"});
        spec.width = 160;
        spec.height = 120;
        spec.frameRate = c.rate;
        spec.seconds = 20.0;
        auto file = openFile(testsupport::makeClip(spec).string());
        ASSERT_TRUE(file);
        double video = 0.0;
        file->get_videoDuration(&video);
        EXPECT_NEAR(video, 20000.0, kFrameMs);
    }
}

// An MPEG video header may give its rate as "variable" (the field's largest value): the rate
// reported is then what the file's bytes over its duration make, as for a stream that states
// none; a header that states a rate is believed.
TEST(FileReader, AVariableRateMpegVideoReportsItsMeasuredRate)
{
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        int32_t stated;  // bit/s the header gives; 0: variable
    };
    const Case cases[] = {
        {"MPEG-1, variable rate", {"-q:v", "4"}, 0},
        {"MPEG-1, constant rate", {"-b:v", "400k", "-minrate", "400k", "-maxrate", "400k", "-bufsize", "400k"}, 400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = testsupport::makeClip(clip("mpg", "mpeg1video", "mp2", c.extra));
        auto file = openFile(path.string());
        ASSERT_TRUE(file);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(file->get_videoFormat(unknown.put()), S_OK);
        int32_t bitrate = 0;
        unknown.as<IQorvelVideoFormat>()->get_Bitrate(&bitrate);
        if (c.stated > 0) {
            EXPECT_EQ(bitrate, c.stated);
            continue;
        }
        // All the file's bits over its 4 s, less the sound's: what the picture takes, roughly.
        const double measured = double(std::filesystem::file_size(path)) * 8.0 / 4.0;
        EXPECT_GT(bitrate, 0);
        EXPECT_LT(bitrate, measured);
        EXPECT_GT(bitrate, measured / 2.0);
    }
}

TEST(FileReader, SingleThreadSourceStillPositionsExactlyByDecoding)
{
    auto file = openFile(testsupport::makeClip(clip("rm", "rv10", "ac3")).string());
    ASSERT_TRUE(file);
    int32_t type = 0;
    file->get_VideoFileType(&type);
    EXPECT_EQ(type, VideoFileType::SingleThreadOnly);
    for (double t : {1500.0, 3010.0, 200.0}) {
        ASSERT_EQ(file->Seek(t), S_OK);
        double ts = readFrame(file.get()).timeStamp;
        EXPECT_GE(ts, t - 0.01);
        EXPECT_LT(ts, t + kFrameMs);
    }
}

TEST(FileReader, WindowsMediaAnswersItsIndexing)
{
    auto file = openFile(testsupport::makeClip(clip("wmv", "wmv2", "wmav2")).string());
    ASSERT_TRUE(file);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(file->GetInternalInterface(unknown.put()), S_OK);
    auto wmv = unknown.as<IWMVFile3>();
    ASSERT_TRUE(wmv);
    VARIANT_BOOL indexed = VARIANT_FALSE;
    EXPECT_EQ(wmv->get_IndexingEnabled(&indexed), S_OK);
    EXPECT_EQ(indexed, VARIANT_TRUE);

    // The same file without its index object still opens, but says it has no index.
    testsupport::TempDir dir;
    std::string bytes = testsupport::readFile(testsupport::makeClip(clip("wmv", "wmv2", "wmav2")));
    const std::string simpleIndexId("\x90\x08\x00\x33\xB1\xE5\xCF\x11\x89\xF4\x00\xA0\xC9\x03\x49\xCB", 16);
    size_t at = bytes.rfind(simpleIndexId);
    ASSERT_NE(at, std::string::npos);
    bytes.resize(at);
    testsupport::writeFile(dir / "noindex.wmv", bytes);
    auto unindexed = openFile((dir / "noindex.wmv").string());
    ASSERT_TRUE(unindexed);
    ASSERT_EQ(unindexed->GetInternalInterface(unknown.put()), S_OK);
    ASSERT_TRUE(wmv = unknown.as<IWMVFile3>());
    EXPECT_EQ(wmv->get_IndexingEnabled(&indexed), S_OK);
    EXPECT_EQ(indexed, VARIANT_FALSE);

    auto mp4 = openFile(testsupport::makeClip(clip("mp4", "mpeg4", "aac")).string());
    EXPECT_EQ(mp4->GetInternalInterface(unknown.put()), E_NOINTERFACE);
    com::Variant value;
    EXPECT_EQ(mp4->GetAdditionalParam(u"TitlesDuration", &value), E_INVALIDARG);
}

TEST(FileReader, AudioOnlyAndVideoOnlyFilesOpen)
{
    auto audioOnly = openFile(testsupport::makeClip(clip("mp4", "", "aac")).string());
    ASSERT_TRUE(audioOnly);
    int32_t count = -1;
    audioOnly->get_videoTracksCount(&count);
    EXPECT_EQ(count, 0);
    EXPECT_NEAR(readAllAudio(audioOnly.get(), 500.0), 4000.0, 50.0);

    auto videoOnly = openFile(testsupport::makeClip(clip("avi", "mpeg4", "")).string());
    ASSERT_TRUE(videoOnly);
    videoOnly->get_audioTracksCount(&count);
    EXPECT_EQ(count, 0);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(videoOnly->ReadAudio(40, unknown.put()), S_OK);
    EXPECT_FALSE(unknown);
    EXPECT_EQ(videoOnly->get_audioFormat(unknown.put()), S_FALSE);
}

// The window opens a source at its source step, the conversion opens it again: the second
// opening takes the first one's look at the file (its streams' ends, its joins) instead of
// reading the file's tail again, as long as the file is unchanged.
TEST(FileReader, ASecondOpeningOfAnUnchangedFileTakesTheFirstLook)
{
    testsupport::ClipSpec spec = clip("mkv", "libx264", "aac", {"-preset", "ultrafast", "-crf", "18"});
    spec.width = 640;
    spec.height = 360;
    spec.seconds = 12.0;
    testsupport::TempDir dir;
    const auto path = dir.path() / "source.mkv";
    std::filesystem::copy_file(testsupport::makeClip(spec), path);
    struct Opening {
        int64_t bytes = 0;
        double video = 0.0, audio = 0.0;
    };
    auto open = [&] {
        Opening o;
        const int64_t before = testsupport::bytesReadByProcess();
        auto file = openFile(path.string());
        o.bytes = testsupport::bytesReadByProcess() - before;
        if (file) {
            file->get_videoDuration(&o.video);
            file->get_audioDuration(&o.audio);
        }
        return o;
    };
    const Opening first = open();
    const Opening second = open();
    EXPECT_LT(second.bytes * 3, first.bytes) << "the second opening read the tail again";
    EXPECT_DOUBLE_EQ(second.video, first.video);
    EXPECT_DOUBLE_EQ(second.audio, first.audio);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    const Opening changed = open();
    EXPECT_GT(changed.bytes, second.bytes * 3) << "a changed file is looked at anew";
    EXPECT_DOUBLE_EQ(changed.video, first.video);
}

}  // namespace file_reader_media_test
