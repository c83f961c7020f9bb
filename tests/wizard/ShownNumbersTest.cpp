/*
 * Checks how ShownNumbers turns values into text: first the three decimals choices side by side
 * for the same values, then the separator and unit words a ShownNumbers is built with, as frame
 * rates, bitrates and frequencies use them.
 */
#include "wizard/ShownNumbers.h"

#include <gtest/gtest.h>

namespace {

using Decimals = ShownNumbers::Decimals;

TEST(ShownNumbers, EachPlaceKeepsItsOwnDecimals)
{
    // Built with no arguments it uses a point as the separator, as every expected text in the
    // table shows.
    const ShownNumbers point;
    // Each row is one value read under all three choices: UpToTwo rounds 23.976 to 23.98 and drops
    // trailing zeros, so 0.5 becomes ".5" and 0.0 becomes empty, while Shortest keeps fifteen
    // significant digits, as 23.9760246276855 shows.
    struct Case {
        double value;
        const char* upToTwo;
        const char* upToThree;
        const char* shortest;
    } cases[] = {
        {25.0, "25", "25", "25"},
        {29.97002997, "29.97", "29.97", "29.97002997"},
        {23.976, "23.98", "23.976", "23.976"},
        {23.976024627685547, "23.98", "23.976", "23.9760246276855"},
        {30.5, "30.5", "30.5", "30.5"},
        {0.5, ".5", ".5", "0.5"},
        {0.0, "", "0", "0"},
        {128000 * 0.001, "128", "128", "128"},
        {192500 * 0.001, "192.5", "192.5", "192.5"},
    };
    // Streaming the value into each failure names the row that failed.
    for (const Case& c : cases) {
        EXPECT_EQ(point.Number(c.value, Decimals::UpToTwo), c.upToTwo) << c.value;
        EXPECT_EQ(point.Number(c.value, Decimals::UpToThree), c.upToThree) << c.value;
        EXPECT_EQ(point.Number(c.value, Decimals::Shortest), c.shortest) << c.value;
    }
}

// Every value with a unit takes the separator and the unit words it is given, whatever its
// decimals: the source panel, the lists and the summary read alike.
TEST(ShownNumbers, ValuesCarryTheSeparatorAndTheUnitsGiven)
{
    // The arguments run separator, frame-rate unit, bitrate unit, frequency unit; each getter
    // appends its unit after a space.
    const ShownNumbers german{',', "Bilder/s", "kbit/s", "Hz"};
    EXPECT_EQ(german.FrameRate(29.97002997, Decimals::UpToTwo), "29,97 Bilder/s");
    EXPECT_EQ(german.FrameRate(23.976, Decimals::UpToThree), "23,976 Bilder/s");
    EXPECT_EQ(german.FrameRate(25, Decimals::Shortest), "25 Bilder/s");
    EXPECT_EQ(german.Bitrate(96.5), "96,5 kbit/s");
    EXPECT_EQ(german.Bitrate(1000), "1000 kbit/s") << "no grouping";
    EXPECT_EQ(german.Number(12.2, Decimals::Shortest), "12,2");
    const ShownNumbers russian{',', "кадров/с", "кбит/с", "Гц"};
    EXPECT_EQ(russian.Frequency(44100), "44100 Гц");
    EXPECT_EQ(russian.Bitrate(128), "128 кбит/с");

    // The default units are English: frames/second, kbps and Hz.
    const ShownNumbers english;
    EXPECT_EQ(english.FrameRate(25.0, Decimals::UpToTwo), "25 frames/second");
    EXPECT_EQ(english.Bitrate(192.5), "192.5 kbps");
    EXPECT_EQ(english.Frequency(48000), "48000 Hz");
}

}  // namespace
