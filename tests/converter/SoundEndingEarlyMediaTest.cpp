// A Matroska file whose sound ends seconds before its pictures: a range of it reads about what a
// range of the same streams in an MP4 reads, where the demuxer would read on through the rest of
// the file for sound that is not there, and comes out as the MP4's does. Each range is converted
// by qcconv on one thread and through the parallel pipeline.
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/SmallConversion.h"
#include "tests/support/SoundEndingEarly.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sound_ending_early_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

constexpr double kFrame = 0.040;  // s, of the 25 fps outputs
constexpr double kBeepTolerance = 0.045;

double streamSeconds(const std::string& file, const char* stream)
{
    return std::stod(ts::probeValue(file, stream, "duration"));
}

TEST(SoundEndingEarly, ARangeReadsAboutWhatItReadsInAnMp4AndComesOutTheSame)
{
    struct Range {
        const char* name;
        int early;       // s the sound ends before the pictures
        int begin, end;  // ms
    };
    // In the middle, across the sound's end, which its last picture outlasts, and after it, where
    // the rest of the file holds none of it.
    constexpr int kSeconds = ts::kSoundEndingEarlySeconds;
    const std::vector<Range> ranges = {
        {"in the middle", 8, 40000, 44000},
        {"across the sound's end", 8, (kSeconds - 12) * 1000, (kSeconds - 2) * 1000},
        {"after the sound's end", kSeconds / 2, (kSeconds / 2 + 5) * 1000, (kSeconds / 2 + 7) * 1000}};
    for (const Range& range : ranges) {
        const fs::path matroska = ts::matroskaWithSoundEndingEarly(range.early);
        const fs::path mp4 = fs::path(matroska).replace_extension(".mp4");
        ts::makeOnce(mp4, {"-i", matroska.string(), "-c", "copy"});
        const double soundEnd = ts::soundEndMs(matroska) / 1000.0;
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(range.name) + (oneThread ? ", one thread" : ", parallel"));
            auto convert = [&](const fs::path& file, const ts::TempDir& dir, int64_t& bytes) {
                const int64_t before = ts::bytesReadByProcess();
                const std::string out = ts::convertToSmallMp4(
                    file, dir.path(), oneThread,
                    {"--fps", "25", "--begin", std::to_string(range.begin), "--end", std::to_string(range.end)});
                bytes = ts::bytesReadByProcess() - before;  // qcconv's, once it has ended
                return out;
            };
            ts::TempDir dir, mp4Dir;
            int64_t read = 0, mp4Read = 0;
            const std::string out = convert(matroska, dir, read);
            const std::string expected = convert(mp4, mp4Dir, mp4Read);
            ASSERT_FALSE(out.empty());
            ASSERT_FALSE(expected.empty());
            EXPECT_LT(read, 2 * mp4Read) << "the MP4's range read " << mp4Read << " bytes";

            for (const char* stream : {"v:0", "a:0"})
                EXPECT_NEAR(streamSeconds(out, stream), streamSeconds(expected, stream), kFrame) << stream;
            const double length = (range.end - range.begin) / 1000.0;
            EXPECT_NEAR(streamSeconds(out, "v:0"), length, kFrame) << "the pictures go on to the range's end";
            const ts::ToneCourse tone = ts::toneCourse(out), mp4Tone = ts::toneCourse(expected);
            const double sounding = std::min(length, soundEnd - range.begin / 1000.0);  // s of the source's sound
            if (sounding > 0.0) {
                EXPECT_NEAR(tone.startSeconds, 0.0, 0.005);
                EXPECT_NEAR(tone.endSeconds, sounding, 0.03);
            } else {
                EXPECT_EQ(tone.startSeconds, tone.endSeconds) << "silence";
            }
            EXPECT_NEAR(tone.startSeconds, mp4Tone.startSeconds, 0.005);
            EXPECT_NEAR(tone.endSeconds, mp4Tone.endSeconds, 0.005);
            EXPECT_TRUE(tone.holes.empty()) << "a hole at " << tone.holes.front().at << " s";
            EXPECT_EQ(ts::flashTimes(out), ts::flashTimes(expected));
            const auto heard = ts::beepTimes(out), mp4Heard = ts::beepTimes(expected);
            ASSERT_EQ(heard.size(), mp4Heard.size());
            for (size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], mp4Heard[i], kBeepTolerance / 4);
        }
    }
}

}  // namespace sound_ending_early_media_test
