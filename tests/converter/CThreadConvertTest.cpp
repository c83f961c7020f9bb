/*
 * Tests the settings stage of the conversion worker: how the joined destination string splits into
 * files, which settings SetParams refuses, and what it prepares. What it prepares is its own
 * format objects and a bitrate estimate that is made only when the output goes to more than one
 * file.
 */
#include "FakeMedia.h"

#include "converter/COneThreadConvert.h"
#include "platform/media/interfaces/FormatInterfaces.h"

#include <gtest/gtest.h>

namespace {

using qorvel::converter::COneThreadConvert;
using qorvel::converter::ConvertSettings;
using qorvel::converter::CThreadConvert;

TEST(CThreadConvert, DestinationsSplitAtEveryBar)
{
    struct Case {
        std::string joined;
        std::vector<std::string> parts;
    } cases[] = {
        {"a.mp4", {"a.mp4"}},
        {"a.mp4|b.mp4", {"a.mp4", "b.mp4"}},
        {"a.mp4||b.mp4", {"a.mp4", "", "b.mp4"}},
        {"a.mp4|", {"a.mp4"}},
        {"|b.mp4", {"", "b.mp4"}},
        {"", {}},
        {"Vidéo ü.mp4|Видео.mp4", {"Vidéo ü.mp4", "Видео.mp4"}},
    };
    // A bar separates files. Empty parts in the middle or at the front are kept, a single trailing
    // bar adds nothing, and an empty string gives no files; non-ASCII bytes pass through
    // unchanged.
    for (const auto& c : cases) EXPECT_EQ(CThreadConvert::SplitDestinations(c.joined), c.parts) << c.joined;
}

// Builds valid settings with two destinations and the 1000000 and 128000 bitrates from which the
// split estimate is computed.
ConvertSettings settingsWith(double begin, double end)
{
    ConvertSettings s;
    s.SourceFile = "in.avi";
    s.DestinationFile = "a.mp4|b.mp4";
    s.DestinationFileType = 5;
    s.BeginTime = begin;
    s.EndTime = end;
    s.VideoFormat = convertertest::makeVideoFormat(1000000);
    s.AudioFormat = convertertest::makeAudioFormat(128000);
    return s;
}

TEST(CThreadConvert, SetParamsRefusesMissingFormatsAndAnEndBeforeTheBegin)
{
    struct Case {
        const char* name;
        bool video, audio;
        double begin, end;
        bool accepted;
    } cases[] = {
        {"complete", true, true, 0, -1, true},
        {"no video format", false, true, 0, -1, false},
        {"no audio format", true, false, 0, -1, false},
        {"end before begin", true, true, 2000, 1000, false},
        {"end equal to begin", true, true, 1000, 1000, true},
        {"unset end after any begin", true, true, 2000, -1, true},
    };
    // An end of -1 means no end, so it passes whatever the begin is; an end equal to the begin is
    // allowed, and only a smaller one is refused.
    for (const auto& c : cases) {
        ConvertSettings s = settingsWith(c.begin, c.end);
        if (!c.video) s.VideoFormat.reset();
        if (!c.audio) s.AudioFormat.reset();
        COneThreadConvert worker;
        EXPECT_EQ(worker.SetParams(s), c.accepted) << c.name;
    }
}

TEST(CThreadConvert, SetParamsKeepsDuplicatesAndPreparesTheSplitEstimate)
{
    ConvertSettings s = settingsWith(0, -1);
    COneThreadConvert worker;
    ASSERT_TRUE(worker.SetParams(s));
    // The worker holds format objects different from the caller's but with the same content, as
    // the bitrate read back shows.
    EXPECT_NE(worker.GetSettings().VideoFormat.get(), s.VideoFormat.get());
    EXPECT_NE(worker.GetSettings().AudioFormat.get(), s.AudioFormat.get());
    int32_t bitrate = 0;
    worker.GetSettings().VideoFormat.as<IQorvelVideoFormat>()->get_Bitrate(&bitrate);
    EXPECT_EQ(bitrate, 1000000);
    // (24576 + 1000000 + 128000) x 1.01, truncated: 10 MB fill after about 72.06 s of video.
    EXPECT_EQ(worker.GetSplitBitrate(), 1164101);
    // 10 MB is 10485760 bytes, and 1164101 bits per second is about 145512.6 bytes per second,
    // which gives 72.06 s.
    EXPECT_NEAR(10.0 * 1048576 / (1164101 / 8.0), 72.06, 0.01);

    // A trailing bar yields one destination, so no split estimate is made.
    s.DestinationFile = "a.mp4|";
    COneThreadConvert single;
    ASSERT_TRUE(single.SetParams(s));
    EXPECT_EQ(single.GetDestinations().size(), 1u);
    EXPECT_EQ(single.GetSplitBitrate(), 0) << "no estimate without a second file";
}

}  // namespace
