/*
 * Tests the single-thread conversion worker against the FakeMedia reader and writer, which record
 * every path, track, seek, written timestamp and close. Each test builds settings from
 * baseSettings and adjusts the fake source or the range. It then runs the worker through convert,
 * which starts it, waits for its thread to end and returns its error code. Progress reaches 10000
 * only when the whole range was written. The tests check frame counts and first timestamps derived
 * from the fake's 40 ms frames, splits by size across a bar-separated list of destinations,
 * failure codes with every file released, and a stop part way through.
 */
#include "FakeMedia.h"

#include "converter/COneThreadConvert.h"
#include "converter/ConverterErrors.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace cone_thread_convert_test {

using namespace std::chrono_literals;
using convertertest::FakeMedia;
using convertertest::FakeSource;
using qorvel::converter::COneThreadConvert;
using qorvel::converter::ConvertSettings;
using qorvel::converter::CropRectangle;
using testsupport::waitFor;
namespace ConverterError = qorvel::converter::ConverterError;

// These values are what the reader and writer checks compare against: video track 2 and audio
// stream 1 reach the reader, and the two formats carry 1,000,000 and 128,000 bit/s.
ConvertSettings baseSettings()
{
    ConvertSettings s;
    s.SourceFile = "source.vob";
    s.DestinationFile = "a.avi";
    s.DestinationFileType = 1;
    s.VideoFormat = convertertest::makeVideoFormat(1000000);
    s.AudioFormat = convertertest::makeAudioFormat(128000);
    s.VideoTrackNumber = 2;
    s.AudioStream = 1;
    s.CropScale = 1;
    return s;
}

// Runs a worker over the fake source to its end; returns its error.
int32_t convert(const ConvertSettings& settings, COneThreadConvert& worker)
{
    EXPECT_TRUE(worker.SetParams(settings));
    EXPECT_NE(worker.Start(0), 0);
    EXPECT_TRUE(waitFor([&] { return !worker.IsRunning(); }));
    // The thread has already ended, so Stop joins it before the error is read and the value is
    // final.
    worker.Stop();
    return worker.GetError();
}

TEST(COneThreadConvert, WritesTheWholeSourceWithAudioFollowingTheVideo)
{
    FakeMedia media;  // 50 frames of 40 ms, one audio track
    ConvertSettings settings = baseSettings();
    COneThreadConvert worker;
    ASSERT_EQ(convert(settings, worker), ConverterError::None);
    EXPECT_EQ(worker.GetProgress(), 10000);
    EXPECT_EQ(worker.GetDestinationFileIndex(), 0);
    EXPECT_EQ(media.openFiles(), 0) << "reader and writer released";

    auto readers = media.readers();
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_EQ(readers[0].path, "source.vob");
    EXPECT_EQ(readers[0].videoTrack, 2);
    EXPECT_EQ(readers[0].audioTrack, 1);
    // A single seek, to the range's begin, 0 ms here.
    EXPECT_EQ(readers[0].seeks, std::vector<double>{0.0});
    EXPECT_FALSE(readers[0].transformEnabled) << "the source's audio format is known";

    auto writers = media.writers();
    ASSERT_EQ(writers.size(), 1u);
    const auto& w = writers[0];
    EXPECT_EQ(w.path, "a.avi");
    EXPECT_EQ(w.fileType, 1);
    EXPECT_FALSE(w.compressed);
    EXPECT_EQ(w.videoTracks, 1);
    EXPECT_EQ(w.audioTracks, 1);
    EXPECT_EQ(w.cropScale, 1);
    EXPECT_TRUE(w.closed);
    ASSERT_EQ(w.videoTimes.size(), 50u);
    EXPECT_EQ(w.videoTimes.front(), 0.0);
    // 50 frames of 40 ms put the last timestamp at 49 * 40 = 1960 ms, and the audio covers 50 * 40
    // = 2000 ms.
    EXPECT_EQ(w.videoTimes.back(), 1960.0);
    EXPECT_NEAR(w.audioLength, 2000.0, 1.0);
    // The writer gets the worker's own duplicates, never the caller's objects.
    EXPECT_NE(w.videoFormat.get(), settings.VideoFormat.get());
    EXPECT_NE(w.audioFormat.get(), settings.AudioFormat.get());
}

TEST(COneThreadConvert, TheRangeDecidesWhichFramesAndBlocksAreWritten)
{
    // Frames sit at 0, 40, ... 1960 ms; a frame is written when its timestamp is at or after begin
    // and before end. For 400..1000 that is 400 to 960, (960 - 400) / 40 + 1 = 15 frames. Ending
    // at 1010 adds the 1000 ms frame. From 1900 only 1920 and 1960 remain. An end of -1 or past
    // 2000 ms means the source's end.
    struct Case {
        double begin, end;
        size_t frames;
        double firstFrame;
    } cases[] = {
        {0, -1, 50, 0},       {0, 5000, 50, 0},     // beyond the duration: the end of the source
        {400, 1000, 15, 400},                       // the frame at 1000 ms is not written
        {400, 1010, 16, 400}, {1900, -1, 2, 1920},  // the first frame at or after the begin
    };
    for (const auto& c : cases) {
        FakeMedia media;
        ConvertSettings settings = baseSettings();
        settings.BeginTime = c.begin;
        settings.EndTime = c.end;
        COneThreadConvert worker;
        ASSERT_EQ(convert(settings, worker), ConverterError::None) << c.begin << ".." << c.end;
        const auto w = media.writers().at(0);
        ASSERT_EQ(w.videoTimes.size(), c.frames) << c.begin << ".." << c.end;
        if (c.frames) {
            EXPECT_EQ(w.videoTimes.front(), c.firstFrame);
        }
        // The audio bound is the range end, or the 2000 ms source end when the range is open or
        // longer than the source.
        const double end = c.end >= 0 && c.end <= 2000 ? c.end : 2000;
        for (double t : w.audioTimes) EXPECT_LT(t, end);
        EXPECT_EQ(worker.GetProgress(), 10000);
    }
}

// A source whose reading meets a join of recordings its length left out goes on to where
// reading it ends, unless the range ends before.
TEST(COneThreadConvert, ASourceLongerThanItsLengthSaidEndsWhereReadingItEnds)
{
    // The source declares 30 frames (1200 ms). With a join at frame 10 the worker reads on past
    // that length to where reading ends, 50 frames, or to an 800 ms end, 800 / 40 = 20 frames.
    // With -1 no join is met and the declared 30 frames hold.
    struct Case {
        int joinAtFrame;
        double end;
        size_t frames;
    } cases[] = {
        {10, -1, 50},  // 50 frames, 30 counted
        {10, 800, 20},
        {-1, -1, 30},  // no join met: the length holds
    };
    for (const auto& c : cases) {
        FakeSource source;
        source.duration = 30 * source.frameDuration;
        source.joinAtFrame = c.joinAtFrame;
        FakeMedia media(source);
        ConvertSettings settings = baseSettings();
        settings.EndTime = c.end;
        COneThreadConvert worker;
        ASSERT_EQ(convert(settings, worker), ConverterError::None) << c.joinAtFrame << ", " << c.end;
        const auto w = media.writers().at(0);
        ASSERT_EQ(w.videoTimes.size(), c.frames) << c.joinAtFrame << ", " << c.end;
        // The last written frame sits at (frames - 1) * 40 ms, and the audio length is within one
        // frame of frames * 40 ms.
        EXPECT_EQ(w.videoTimes.back(), double(c.frames - 1) * source.frameDuration);
        EXPECT_NEAR(w.audioLength, double(c.frames) * source.frameDuration, 40.0);
        EXPECT_EQ(worker.GetProgress(), 10000);
    }
}

TEST(COneThreadConvert, WithoutSourceAudioOnlyVideoIsWritten)
{
    // Audio is missing in two ways: a source with no audio tracks, or a track that exists but is
    // left unselected by AudioStream -1.
    for (bool noTracks : {true, false}) {
        FakeSource source;
        source.audioTracks = noTracks ? 0 : 1;
        FakeMedia media(source);
        ConvertSettings settings = baseSettings();
        if (!noTracks) settings.AudioStream = -1;
        COneThreadConvert worker;
        ASSERT_EQ(convert(settings, worker), ConverterError::None);
        const auto w = media.writers().at(0);
        EXPECT_EQ(w.videoTimes.size(), 50u);
        EXPECT_TRUE(w.audioTimes.empty());
        EXPECT_EQ(w.audioTracks, 1) << "the file still declares its audio track";
        EXPECT_TRUE(w.audioFormat);
    }
}

TEST(COneThreadConvert, AnUnknownSourceAudioFormatIsDecodedToTheOutputFormat)
{
    FakeSource source;
    source.audioFormatKnown = false;
    FakeMedia media(source);
    COneThreadConvert worker;
    ASSERT_EQ(convert(baseSettings(), worker), ConverterError::None);
    const auto r = media.readers().at(0);
    // The source's audio format is unknown, so the reader is asked to transform, and the reading
    // format it receives carries the 128,000 bit/s of the output audio format.
    EXPECT_TRUE(r.transformEnabled);
    int32_t bitrate = 0;
    r.audioReadingFormat.as<IQorvelAudioFormat>()->get_Bitrate(&bitrate);
    EXPECT_EQ(bitrate, 128000);
}

TEST(COneThreadConvert, SplitsBySizeAndTheLastFileTakesTheRest)
{
    FakeMedia media;
    ConvertSettings settings = baseSettings();
    settings.DestinationFile = "a.avi|b.avi|c.avi";
    // 1,164,101 bit/s fill 100,000 bytes after 687 ms: the 18th frame (720 ms) moves on.
    settings.MaxSize = 100000;
    COneThreadConvert worker;
    ASSERT_EQ(convert(settings, worker), ConverterError::None);
    auto writers = media.writers();
    ASSERT_EQ(writers.size(), 3u);
    EXPECT_EQ(writers[0].path, "a.avi");
    EXPECT_EQ(writers[1].path, "b.avi");
    EXPECT_EQ(writers[2].path, "c.avi");
    // 0 to 680 ms go to a.avi, 720 to 1400 to b.avi and 1440 to 1960 to c.avi: 18 + 18 + 14 = 50,
    // with the last file taking whatever remains whatever its size.
    EXPECT_EQ(writers[0].videoTimes.size(), 18u);
    EXPECT_EQ(writers[1].videoTimes.size(), 18u);
    EXPECT_EQ(writers[2].videoTimes.size(), 14u);
    EXPECT_EQ(writers[1].videoTimes.front(), 720.0);
    EXPECT_EQ(writers[2].videoTimes.front(), 1440.0);
    for (const auto& w : writers) EXPECT_TRUE(w.closed) << w.path;
    // The reader seeks once per file, to the first timestamp that file holds.
    EXPECT_EQ(media.readers().at(0).seeks, (std::vector<double>{0.0, 720.0, 1440.0}));
    // The index of the last destination written, counted from 0.
    EXPECT_EQ(worker.GetDestinationFileIndex(), 2);
    EXPECT_EQ(worker.GetProgress(), 10000);
    // The audio follows the video into each file.
    EXPECT_NEAR(writers[1].audioTimes.front(), 720.0, 0.001);
}

TEST(COneThreadConvert, ANameWithATrailingBarIsOneFileWhateverTheLimit)
{
    FakeMedia media;
    ConvertSettings settings = baseSettings();
    // With the trailing bar the list yields one destination, so even a 1-byte limit leaves all 50
    // frames in a.avi.
    settings.DestinationFile = "a.avi|";
    settings.MaxSize = 1;
    COneThreadConvert worker;
    ASSERT_EQ(convert(settings, worker), ConverterError::None);
    ASSERT_EQ(media.writers().size(), 1u);
    EXPECT_EQ(media.writers()[0].videoTimes.size(), 50u);
}

TEST(COneThreadConvert, FailuresEndWithTheirCodeAndReleaseEverything)
{
    // Each case sets one fault in the fake or the settings and names the expected error code and
    // how many writers must end up closed. A failure before any writer existed closes none, while
    // a failure after a.avi was created still closes it.
    struct Case {
        const char* name;
        std::function<void(FakeSource&, ConvertSettings&)> arrange;
        int32_t error;
        size_t closedWriters;
    } cases[] = {
        {"reader not created", [](FakeSource& f, ConvertSettings&) { f.failCreation = 1; }, 1, 0},
        {"source not opened", [](FakeSource& f, ConvertSettings&) { f.openResult = E_FAIL; }, 2, 0},
        {"source answers S_FALSE", [](FakeSource& f, ConvertSettings&) { f.openResult = S_FALSE; }, 2, 0},
        {"no video duration", [](FakeSource& f, ConvertSettings&) { f.duration = 0.0; }, 3, 0},
        {"begin within 100 ms of the end", [](FakeSource&, ConvertSettings& s) { s.BeginTime = 1901; }, 4, 0},
        {"writer not created", [](FakeSource& f, ConvertSettings&) { f.failCreation = 2; }, 10, 0},
        {"destination not created", [](FakeSource& f, ConvertSettings&) { f.failCreate = {"a.avi"}; }, 11, 0},
        {"video write fails", [](FakeSource& f, ConvertSettings&) { f.videoWritesBeforeFailure = 5; }, 11, 1},
        {"closing fails", [](FakeSource& f, ConvertSettings&) { f.closeResult = E_FAIL; }, 11, 1},
        {"next destination not created",
         [](FakeSource& f, ConvertSettings& s) {
             // With a 100,000-byte limit the worker moves on at 720 ms, so the next destination is
             // created only after a.avi has been written and closed.
             f.failCreate = {"b.avi"};
             s.DestinationFile = "a.avi|b.avi";
             s.MaxSize = 100000;
         },
         11, 1},
        {"next writer not created",
         [](FakeSource& f, ConvertSettings& s) {
             f.failCreation = 3;
             s.DestinationFile = "a.avi|b.avi";
             s.MaxSize = 100000;
         },
         10, 1},
        {"empty name in the list",
         [](FakeSource& f, ConvertSettings& s) {
             // The second name in the list is empty; creating it fails with code 11, after a.avi
             // was already closed.
             f.failCreate = {""};
             s.DestinationFile = "a.avi||c.avi";
             s.MaxSize = 100000;
         },
         11, 1},
        {"audio read fails",
         [](FakeSource& f, ConvertSettings&) {
             f.audioFailure = E_FAIL;
             f.audioReadsBeforeFailure = 3;
         },
         50, 1},
        {"video read fails mid-source",
         [](FakeSource& f, ConvertSettings&) {
             f.videoFailure = E_FAIL;
             f.videoReadsBeforeFailure = 20;
         },
         51, 1},
        {"seek fails", [](FakeSource& f, ConvertSettings&) { f.seekResult = E_FAIL; }, 51, 0},
        {"video ends well before the duration the source declares",
         [](FakeSource& f, ConvertSettings&) { f.duration = 5000.0; }, 52, 1},
        {"video ends well before the range's end",
         [](FakeSource& f, ConvertSettings& s) {
             // The source declares 60 s and the range ends at 10 s, but the video ends at 2000 ms,
             // far short of both, which gives error 52.
             f.duration = 60000.0;
             s.EndTime = 10000.0;
         },
         52, 1},
    };
    for (const auto& c : cases) {
        FakeMedia media;
        ConvertSettings settings = baseSettings();
        c.arrange(media.source(), settings);
        COneThreadConvert worker;
        EXPECT_EQ(convert(settings, worker), c.error) << c.name;
        EXPECT_FALSE(worker.IsRunning());
        // Every case, whatever its code, leaves no reader or writer open.
        EXPECT_EQ(media.openFiles(), 0) << c.name;
        size_t closed = 0;
        for (const auto& w : media.writers()) closed += w.closed;
        EXPECT_EQ(closed, c.closedWriters) << c.name;
        EXPECT_GE(worker.GetProgress(), 0);
        EXPECT_LT(worker.GetProgress(), 10000) << c.name << ": a failure never reports completion";
    }
}

TEST(COneThreadConvert, AStopClosesAShorterFile)
{
    FakeSource source;
    source.frameCount = 1000;
    source.holdVideoAt = 20;  // until the stop
    FakeMedia media(source);
    COneThreadConvert worker;
    ASSERT_TRUE(worker.SetParams(baseSettings()));
    ASSERT_NE(worker.Start(0), 0);
    EXPECT_EQ(worker.Start(0), 0) << "already running";
    // held() turns positive once reading waits at frame 20, so the worker is mid-file when Stop
    // arrives.
    ASSERT_TRUE(waitFor([&] { return media.held() > 0; }));
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    worker.Stop();  // harmless when nothing runs
    // A stop is not a failure: the error stays None and the shortened file is still closed.
    EXPECT_EQ(worker.GetError(), ConverterError::None);
    const auto w = media.writers().at(0);
    EXPECT_TRUE(w.closed);
    EXPECT_GE(w.videoTimes.size(), 10u);
    EXPECT_LE(w.videoTimes.size(), 21u);
    EXPECT_EQ(media.holdsGivenUp(), 0);
    EXPECT_LT(worker.GetProgress(), 10000);
    EXPECT_EQ(media.openFiles(), 0);
}

TEST(COneThreadConvert, ProgressCountsFromTheBeginAcrossASplit)
{
    FakeSource source;
    source.frameCount = 500;   // 20 s
    source.holdVideoAt = 290;  // 1.6 s into the range, while the second file is written
    FakeMedia media(source);
    ConvertSettings settings = baseSettings();
    settings.BeginTime = 10000;
    settings.DestinationFile = "a.avi|b.avi";
    settings.MaxSize = 100000;  // moves on after 720 ms of the 10 s range
    COneThreadConvert worker;
    ASSERT_TRUE(worker.SetParams(settings));
    ASSERT_NE(worker.Start(0), 0);
    ASSERT_TRUE(waitFor([&] { return media.held() > 0; }));
    // By the hold at frame 290 the worker has already moved on to b.avi.
    ASSERT_EQ(media.writers().size(), 2u);
    EXPECT_GT(media.writers()[1].videoTimes.size(), 5u);
    const int32_t afterSplit = worker.GetProgress();
    // On a scale where 10000 is the whole range, the hold at 11,600 ms is 1,600 ms into the 10,000
    // ms range. Counted from the source's start it would be about 11,600 / 20,000, that is 5800.
    EXPECT_GT(afterSplit, 720);
    EXPECT_LT(afterSplit, 5000) << "the second file's start counts from the begin of the range, not of the source";
    // Releasing lets the held read go on; the loop then polls until the end and checks that
    // progress never falls back or passes 10000.
    media.release();
    int32_t last = afterSplit;
    for (bool ended = false; !ended;) {
        ended = worker.WaitForEnd(2ms);
        const int32_t p = worker.GetProgress();
        EXPECT_GE(p, last);
        EXPECT_LE(p, 10000);
        last = p;
    }
    worker.Stop();
    EXPECT_EQ(worker.GetError(), ConverterError::None);
    EXPECT_EQ(worker.GetProgress(), 10000);
}

TEST(COneThreadConvert, AnEmptyRangeEndsWithoutDividingByZero)
{
    FakeMedia media;
    ConvertSettings settings = baseSettings();
    // Begin equal to end gives a range of length 0; the worker must end with no frames and full
    // progress.
    settings.BeginTime = settings.EndTime = 1000;
    COneThreadConvert worker;
    EXPECT_EQ(convert(settings, worker), ConverterError::None);
    EXPECT_TRUE(media.writers().at(0).videoTimes.empty());
    EXPECT_EQ(worker.GetProgress(), 10000);
}

TEST(COneThreadConvert, DvdSubpictureQuickTimeTypeAndCropReachTheComponents)
{
    FakeSource source;
    // With video file type 11 the subpicture stream index 3 reaches the reader; the default source
    // in the next test leaves the reader's field at -99.
    source.videoFileType = 11;
    FakeMedia media(source);
    ConvertSettings settings = baseSettings();
    settings.DestinationFileType = 5;
    settings.QTFileType = 51;
    settings.DVDSubPictureStreamIndex = 3;
    COneThreadConvert worker;
    // The enabled crop turns the 64 x 48 source frames into 32 x 26 written frames; the second
    // argument enables it, and without it the frames keep their size.
    worker.SetCrop(CropRectangle::Normalize({40, 30, 8, 4}), true);
    ASSERT_EQ(convert(settings, worker), ConverterError::None);

    EXPECT_EQ(media.readers().at(0).subpicture, 3);
    const auto w = media.writers().at(0);
    EXPECT_EQ(w.qtFileType, 51);
    int32_t width = 0;
    w.videoFormat.as<IQorvelVideoFormat>()->get_Width(&width);
    EXPECT_EQ(width, convertertest::kCompletedWidth) << "the encoder completes the format for the container";
    ASSERT_FALSE(w.frameSizes.empty());
    EXPECT_EQ(w.frameSizes[0], (std::pair<int32_t, int32_t>{32, 26}));
}

TEST(COneThreadConvert, NoSubpictureForAFileSource)
{
    FakeMedia media;
    COneThreadConvert worker;
    ASSERT_EQ(convert(baseSettings(), worker), ConverterError::None);
    EXPECT_EQ(media.readers().at(0).subpicture, -99);
    EXPECT_EQ(media.writers().at(0).frameSizes.at(0), (std::pair<int32_t, int32_t>{64, 48}))
        << "no crop unless enabled";
}

}  // namespace cone_thread_convert_test
