/*
 * Checks the summary's text helpers: clock strings with rounding, extension and codec names looked
 * up by numeric ids, and how selecting a row steps over heading rows.
 */
#include "wizard/output/SummaryFormats.h"

#include <gtest/gtest.h>

namespace {

TEST(SummaryFormats, Times)
{
    EXPECT_EQ(FormatClock(3725), "1:02:05");
    EXPECT_EQ(FormatClock(90000), "1:00:00");
    EXPECT_EQ(FormatClock(0), "0:00:00");
    // Fractions round to the nearest second, so 59.9996 carries into a whole minute.
    EXPECT_EQ(FormatClock(59.9996), "0:01:00");
}

TEST(SummaryFormats, FormatNames)
{
    EXPECT_EQ(SummaryExtension(5), ".mp4");
    // An id with no extension yields no value rather than a string.
    EXPECT_FALSE(SummaryExtension(9));
    EXPECT_EQ(OutputCodecName(1, 262), "MPEG-4 DivX");
    EXPECT_EQ(OutputCodecName(1, 1), "MPEG-4 Xvid");
    EXPECT_FALSE(OutputCodecName(1, 255));
    EXPECT_EQ(OutputCodecName(6, 8), "H.264");
    EXPECT_EQ(OutputCodecName(8, 0), "WMV");
    // The codec row names the codec, never the container.
    struct Case {
        int container, codecType;
        const char* name;
    } cases[] = {{2, 1, "MPEG-4"}, {3, 1, "MPEG-4"}, {4, 1, "MPEG-4"}, {4, 8, "H.264"},
                 {7, 8, "H.264"},  {7, 1, "MPEG-4"}, {2, 0, "MPEG-4"}};
    // The container is streamed on failure, so a failing case can be told apart from the others.
    for (const auto& c : cases) EXPECT_EQ(OutputCodecName(c.container, c.codecType), c.name) << c.container;
    EXPECT_EQ(GetAudioFormatName(3), "AMR ACELP Narrowband");
    EXPECT_EQ(GetAudioFormatName(0), "Undefined");
}

TEST(SummaryFormats, HeadingRowsArePassedOver)
{
    bool a = true;
    bool b = true;
    EXPECT_EQ(SummaryRowEntered(0, a, b), 1);  // first selection after opening
    // SummaryRowLeft comes before each entry, since the step over a heading follows the row last
    // left: from 5 onto 6 gives 7, from 7 onto 6 gives 5.
    SummaryRowLeft(1, a, b);
    EXPECT_EQ(SummaryRowEntered(2, a, b), -1);
    SummaryRowLeft(5, a, b);
    EXPECT_EQ(SummaryRowEntered(6, a, b), 7);  // down over the audio heading
    SummaryRowLeft(7, a, b);
    EXPECT_EQ(SummaryRowEntered(6, a, b), 5);  // and back up over it
    SummaryRowLeft(5, a, b);
    EXPECT_EQ(SummaryRowEntered(6, a, b), 7);
}

}  // namespace
