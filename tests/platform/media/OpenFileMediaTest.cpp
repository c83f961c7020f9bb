/*
 * Exercises opening media through a fresh file object from `newVideoFile` or `openFile`: progress
 * events, cancelling, calls made from inside a progress event, and truncated, damaged, empty or
 * missing inputs. `ProgressSink` is attached with `set_EventSink` before `OpenFile`, so it sees
 * the events that open reports and, through `onEvent`, can cancel it or call back into the same
 * object. After any failed or cancelled open, the tests check the object through `get_Status`,
 * `get_VideoFileType` or a read that returns `MEDIA_E_NOT_OPEN`.
 */
#include "tests/platform/media/MediaTestClips.h"

#include "platform/media/interfaces/MediaErrors.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qorvel::media;
using namespace mediatest;
using com::ComPtr;

namespace open_file_media_test {

// Records the progress events; `onEvent` may cancel or call back into the file.
class ProgressSink final : public com::ComObject<IVideoFileEvents> {
public:
    HRESULT OnProcessVideoFile(int32_t id, int32_t percent, int16_t* cancel) override
    {
        ids.push_back(id);
        percents.push_back(percent);
        // When `onEvent` returns true, `*cancel` is set to 0 and the open goes on; false sets it
        // to 1 and asks the open to stop. With no `onEvent`, `cancel` is left as the caller passed
        // it.
        if (onEvent) *cancel = onEvent(percent) ? 0 : 1;
        return S_OK;
    }

    std::vector<int32_t> ids;
    std::vector<int32_t> percents;
    std::function<bool(int32_t)> onEvent;
};

TEST(OpenFile, ReportsRisingProgressFromZeroToOneHundred)
{
    for (const auto& c : containerCases()) {
        SCOPED_TRACE(c.name);
        auto file = newVideoFile();
        ComPtr<ProgressSink> sink(new ProgressSink());
        // The 7 given here should come back as each event's id; only the first event's id is
        // checked below.
        file->set_EventSink(sink.get(), 7);
        ASSERT_EQ(file->OpenFile(AnsiToBstr(testsupport::makeClip(c.spec).string())), S_OK);
        ASSERT_GE(sink->percents.size(), 2u);
        EXPECT_EQ(sink->percents.front(), 0);
        EXPECT_EQ(sink->percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(sink->percents.begin(), sink->percents.end()));
        EXPECT_EQ(sink->ids.front(), 7);
    }
}

TEST(OpenFile, CancelAtAnyPointLeavesNothingOpen)
{
    auto path = testsupport::makeClip(clip("ts", "mpeg2video", "mp2", {"-g", "12", "-bf", "2"})).string();
    // Cancel at the first event, at the last, and at each one in between that the open reports.
    // A percent that stays put is repeated on a timer, so the number of events an open reports
    // depends on the machine's speed: the cancels go on until an open ends before its turn came.
    constexpr size_t kMostEvents = 10000;
    size_t cancelAt = 0;
    for (; cancelAt < kMostEvents; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        auto file = newVideoFile();
        ComPtr<ProgressSink> sink(new ProgressSink());
        size_t events = 0;
        // The first `cancelAt` events return true and the next one cancels: with `cancelAt` 2,
        // events 0 and 1 go through and event 2 cancels.
        sink->onEvent = [&](int32_t) { return events++ < cancelAt; };
        file->set_EventSink(sink.get(), 0);
        const HRESULT hr = file->OpenFile(AnsiToBstr(path));
        // A successful open that saw no more than `cancelAt` events never reached the cancelling
        // event, so every event index has now been tried.
        if (hr == S_OK && events <= cancelAt) break;  // past the last event: every point was tried
        EXPECT_EQ(hr, E_ABORT);
        int32_t status = -1;
        file->get_Status(&status);
        // A status of 0 after the cancel, compared with the 1 read during an open further down,
        // shows nothing stayed open.
        EXPECT_EQ(status, 0);
        ComPtr<IUnknown> frame;
        EXPECT_EQ(file->ReadVideo(frame.put()), MEDIA_E_NOT_OPEN);
        // The object is reusable after a cancel.
        sink->onEvent = nullptr;
        EXPECT_EQ(file->OpenFile(AnsiToBstr(path)), S_OK);
    }
    // When the loop stops, `cancelAt` equals the number of events the last open reported.
    EXPECT_GT(cancelAt, 1u) << "an open reports its start and its end at least";
    EXPECT_LT(cancelAt, kMostEvents);
}

TEST(OpenFile, CallsFromInsideTheProgressEventAreRefused)
{
    auto path = testsupport::makeClip(clip("mp4", "mpeg4", "aac")).string();
    auto file = newVideoFile();
    ComPtr<ProgressSink> sink(new ProgressSink());
    std::vector<HRESULT> nested;
    int32_t status = -1;
    sink->onEvent = [&](int32_t) {
        // The nested calls run only on the first event, so each one is made exactly once.
        if (nested.empty()) {
            file->get_Status(&status);
            nested.push_back(file->OpenFile(AnsiToBstr(path)));
            nested.push_back(file->CloseFile());
            double d = 0;
            nested.push_back(file->get_videoDuration(&d));
        }
        return true;
    };
    file->set_EventSink(sink.get(), 0);
    ASSERT_EQ(file->OpenFile(AnsiToBstr(path)), S_OK);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[0], MEDIA_E_BUSY);
    EXPECT_EQ(nested[1], MEDIA_E_BUSY);
    // Nothing is open yet while the first open is still running, so the duration query gives
    // `MEDIA_E_NOT_OPEN` rather than `MEDIA_E_BUSY`.
    EXPECT_EQ(nested[2], MEDIA_E_NOT_OPEN);
}

// Opens `path` and, when that works, reads everything there is: neither may crash or hang.
void openAndDrain(const std::string& path)
{
    auto file = newVideoFile();
    HRESULT hr = file->OpenFile(AnsiToBstr(path));
    // A failed open must leave the object with no file type.
    if (FAILED(hr)) {
        int32_t type = -1;
        file->get_VideoFileType(&type);
        EXPECT_EQ(type, VideoFileType::None);
        return;
    }
    // Each loop stops at 1000 reads, on a failure, or on a null result.
    for (int i = 0; i < 1000; ++i) {
        ComPtr<IUnknown> frame;
        if (FAILED(file->ReadVideo(frame.put())) || !frame) break;
    }
    for (int i = 0; i < 1000; ++i) {
        ComPtr<IUnknown> block;
        if (FAILED(file->ReadAudio(100.0, block.put())) || !block) break;
    }
    // The results of this seek past the end and the read after it are not checked; the test only
    // needs them to return.
    file->Seek(1000.0);
    ComPtr<IUnknown> frame;
    file->ReadVideo(frame.put());
    EXPECT_EQ(file->CloseFile(), S_OK);
}

TEST(OpenFile, TruncatedCopiesOpenOrFailCleanly)
{
    testsupport::TempDir dir;
    for (const auto& c : containerCases()) {
        auto source = testsupport::makeClip(c.spec);
        // The copies keep 2%, 30% and 70% of the source's bytes.
        for (double fraction : {0.02, 0.3, 0.7}) {
            SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(fraction));
            openAndDrain(testsupport::truncatedCopy(source, dir.path(), fraction).string());
        }
    }
}

TEST(OpenFile, BadInputFailsWithAnErrorCode)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "empty.avi", "");
    std::string garbage;
    // The same 100000 bytes come from a fixed formula on every run.
    for (int i = 0; i < 100000; ++i) garbage += char((i * 7919) % 251);
    testsupport::writeFile(dir / "garbage.mp4", garbage);
    testsupport::writeFile(dir / "text.mkv", "this is not a video\n");
    // A directory with a video file's extension.
    std::filesystem::create_directories(dir / "folder.avi");
    const std::string cases[] = {(dir / "empty.avi").string(), (dir / "garbage.mp4").string(),
                                 (dir / "text.mkv").string(), (dir / "folder.avi").string(),
                                 (dir / "missing.avi").string()};
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        auto file = newVideoFile();
        EXPECT_TRUE(FAILED(file->OpenFile(AnsiToBstr(path))));
        double d = 0;
        EXPECT_EQ(file->get_videoDuration(&d), MEDIA_E_NOT_OPEN);
    }
    auto file = newVideoFile();
    // A missing file must give this exact code, while the other cases only need to fail.
    EXPECT_EQ(file->OpenFile(AnsiToBstr((dir / "missing.avi").string())), HRESULT_FILE_NOT_FOUND);
}

TEST(OpenFile, FileWithoutVideoOrAudioOpensWithNoTracks)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "subs.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    auto target = dir / "subs.mkv";
    // ffmpeg writes the subtitles into a Matroska file that has neither a video track nor an audio
    // track.
    auto r = testsupport::runProcess("ffmpeg",
                                     {"-v", "error", "-nostdin", "-i", (dir / "subs.srt").string(), target.string()});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    auto file = openFile(target.string());
    ASSERT_TRUE(file);
    int32_t video = -1, audio = -1;
    file->get_videoTracksCount(&video);
    file->get_audioTracksCount(&audio);
    EXPECT_EQ(video, 0);
    EXPECT_EQ(audio, 0);
    ComPtr<IUnknown> frame;
    // With no video track, a read reports success and gives no frame.
    EXPECT_EQ(file->ReadVideo(frame.put()), S_OK);
    EXPECT_FALSE(frame);
}

TEST(OpenFile, BrokenDvdStructureFails)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "VIDEO_TS" / "VIDEO_TS.IFO", "not really");
    auto file = newVideoFile();
    // Both the folder and its IFO file must fail to open.
    EXPECT_TRUE(FAILED(file->OpenFile(AnsiToBstr(dir.path().string()))));
    EXPECT_TRUE(FAILED(file->OpenFile(AnsiToBstr((dir / "VIDEO_TS" / "VIDEO_TS.IFO").string()))));
}

}  // namespace open_file_media_test
