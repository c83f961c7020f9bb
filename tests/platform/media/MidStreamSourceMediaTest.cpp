// Files kept from a recording's middle start between key frames: they open, and reading from
// their start, after opening or after a seek back to it, gives every picture that decodes from
// their first key frame on, as a conversion's readers open them too.
#include "tests/platform/media/MediaTestClips.h"

#include "platform/media/read/ReaderOpenOptions.h"
#include "tests/support/MidStreamFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qorvel::media;
using namespace mediatest;

namespace mid_stream_source_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

struct Picture {
    double ms = -1.0;
    double duration = 0.0;
};

std::vector<Picture> readAll(IVideoFile3* file)
{
    std::vector<Picture> out;
    for (FrameTimes t = readFrame(file); t.timeStamp >= 0 && out.size() < 2000; t = readFrame(file))
        out.push_back({t.timeStamp, t.duration});
    return out;
}

// The pictures read are those ffmpeg decodes from the file, from its first key frame on, each
// after the one before by as much.
void expectEveryPicture(const std::vector<Picture>& read, const ts::DecodedPictures& decoded)
{
    ASSERT_EQ(read.size(), decoded.times.size());
    for (size_t i = 1; i < read.size(); ++i) {
        ASSERT_NEAR(read[i].ms - read[1].ms, (decoded.times[i] - decoded.times[1]) * 1000.0, 1.0) << "picture " << i;
        EXPECT_NEAR(read[i - 1].ms + read[i - 1].duration, read[i].ms, 0.01) << "picture " << i;
    }
}

TEST(MidStreamSource, ReadingFromTheStartGivesEveryPictureFromTheFirstKeyFrameOn)
{
    ts::TempDir dir;
    const std::string mp4 = ts::readFile(ts::fragmentedMp4ToKeep());
    struct Row {
        const char* name;
        std::string bytes;
        const char* extension;
    };
    const std::vector<Row> rows = {
        {"fragmented MP4 from 41 s, a second before a key frame", ts::mp4FromFragment(mp4, 41.0), "mp4"},
        {"fragmented MP4 from 42 s, at a key frame", ts::mp4FromFragment(mp4, 42.0), "mp4"},
        {"Matroska from its first cluster after 12 s that starts between key frames",
         ts::matroskaFromCluster(ts::readFile(ts::pipedMatroskaToKeep(false)), 12.0), "mkv"},
        {"Matroska of 1 s clusters from 9 s", ts::matroskaFromCluster(ts::readFile(ts::pipedMatroskaToKeep(true)), 9.0),
         "mkv"},
        // FFmpeg's look at the streams ends before the first key frame, which the demuxer's own
        // index then leaves out.
        {"Matroska with B-frames, of 1 s clusters, from 9 s",
         ts::matroskaFromCluster(ts::readFile(ts::pipedMatroskaToKeep(true, true)), 9.0), "mkv"},
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.name);
        const fs::path path = dir / ("kept" + std::to_string(r) + "." + row.extension);
        ts::writeFile(path, row.bytes);
        const ts::DecodedPictures decoded = ts::decodePictures(path.string());
        ASSERT_GT(decoded.times.size(), 100u);
        // Opened as the window opens a source, then as a conversion's later readers open it,
        // knowing its end: each reads from its start, then again after a seek back to it.
        double firstMs = -1.0, videoEnd = 0.0;
        for (bool asConversion : {false, true}) {
            SCOPED_TRACE(asConversion ? "opened as a conversion's reader" : "opened alone");
            ReaderOpenOptions options;
            options.path = asConversion ? path.string() : std::string();
            options.videoEndMs = videoEnd;
            options.startAtShownPicture = true;
            const ReaderOpenOptions::Scope scope(options);
            auto file = openFile(path.string());
            ASSERT_TRUE(file);
            if (!asConversion) file->get_videoDuration(&videoEnd);
            for (bool afterSeek : {false, true}) {
                SCOPED_TRACE(afterSeek ? "after a seek to 0" : "after opening");
                if (afterSeek) {
                    ASSERT_EQ(file->Seek(0.0), S_OK);
                }
                const std::vector<Picture> read = readAll(file.get());
                expectEveryPicture(read, decoded);
                if (HasFatalFailure()) return;
                if (firstMs < 0.0) firstMs = read[0].ms;
                EXPECT_NEAR(read[0].ms, firstMs, 0.01) << "the same first picture";
            }
        }
    }
}

}  // namespace mid_stream_source_media_test
