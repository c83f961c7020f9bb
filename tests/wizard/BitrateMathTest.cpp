/*
 * Pins the bitrate helpers to fixed results, each with its edge cases: the video bitrate a
 * file-size budget leaves, the size a bitrate gives back, the byte budget, snapping audio and
 * frame rates, parsing a frame size, and finding a list item by code.
 */
#include "wizard/custom/BitrateMath.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BitrateMath, VideoBitrateFromSizeFillsTheBudget)
{
    struct Case {
        double audio;
        int64_t ms;
        int64_t bytes;
        int32_t expected;
    };
    const int64_t mb = 1048576;
    const Case cases[] = {
        {128.0, 5400000, 700 * mb, 905},   {128.0, 5400000, 1400 * mb, 1938},
        {192.0, 5400000, 4000 * mb, 5711}, {128.0, 5400000, 40000 * mb, 8000},  // capped
        {128.0, 5400000, 1 * mb, -127},  // too small for the audio: no lower bound here
        {128.0, 0, 700 * mb, 0},         // no duration: nothing to divide by
        {128.0, -5, 700 * mb, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VideoBitrateFromSize(c.audio, c.ms, c.bytes), c.expected) << c.bytes;
}

TEST(BitrateMath, FileSizeFromBitrateRoundsToWholeMegabytes)
{
    // This is the first case above in reverse: 905 kbit/s of video plus 128 of audio over 5400000
    // ms gives back the 700 MB it came from.
    EXPECT_EQ(FileSizeFromBitrate(905, 128.0, 5400000), 700);
    EXPECT_EQ(FileSizeFromBitrate(1000, 128.0, 3600000), 510);
    EXPECT_EQ(FileSizeFromBitrate(1000, 128.0, 999), 0);
    // 36000000 ms is ten hours, and 37622 MB is near 4e10 bytes, far past what 32 bits can count.
    EXPECT_EQ(FileSizeFromBitrate(8000, 320.0, 36000000), 37622);  // ten hours stay in 64 bits
}

TEST(BitrateMath, SizeBudgetDoesNotWrapAt32Bits)
{
    // 2 * 3000 * 1048576 = 6291456000, which is above 2^32 = 4294967296.
    EXPECT_EQ(SizeBudgetBytes(2, 3000), 6291456000LL);
    EXPECT_EQ(SizeBudgetBytes(1, 700), 734003200LL);
}

TEST(BitrateMath, SnapAudioBitrateToTables)
{
    struct Case {
        double in;
        bool ten;
        bool five;
        double out;
        int index;
    };
    // The returned index counts down a descending table: the ten-value table has 320 at 0, 128 at
    // 5 and 64 at 9; the five-value table has 256 at 0 and 64 at 4. A rate drops to the entry at
    // or below it, so 150 gives 128 rather than the nearer 160. A rate below the bottom rises to
    // it, so 50 gives 64.
    const Case cases[] = {
        {128, true, false, 128, 5}, {150, true, false, 128, 5}, {50, true, false, 64, 9},
        {400, true, false, 320, 0}, {320, true, false, 320, 0}, {64, true, false, 64, 9},
        {224, false, true, 192, 1}, {10, false, true, 64, 4},   {1000, false, true, 256, 0},
    };
    for (const auto& c : cases) {
        double b = c.in;
        EXPECT_EQ(SnapAudioBitrate(b, c.ten, c.five, {}), c.index) << c.in;
        EXPECT_EQ(b, c.out) << c.in;
    }
}

TEST(BitrateMath, SnapAudioBitrateToAListedSet)
{
    const std::vector<double> amr = {12.2, 10.2, 7.4, 5.9, 5.15, 4.75};
    // 6.0 falls between 7.4 and 5.9, so it drops to 5.9, which is index 3.
    double b = 6.0;
    EXPECT_EQ(SnapAudioBitrate(b, false, false, amr), 3);
    EXPECT_EQ(b, 5.9);
    b = 128;
    EXPECT_EQ(SnapAudioBitrate(b, false, false, {}), 0);
    EXPECT_EQ(b, 0.0);
}

TEST(BitrateMath, SnapFrameRate)
{
    // 23.5 snaps to the 23.976 rate and 29.97 to its own rate, both at single-precision rounding,
    // hence the long digits. Whole rates stay as given.
    EXPECT_EQ(SnapFrameRate(23.5), 23.976024627685547);
    EXPECT_EQ(SnapFrameRate(24.0), 24.0);
    EXPECT_EQ(SnapFrameRate(23.0), 23.0);
    EXPECT_EQ(SnapFrameRate(29.97), 29.970029830932617);
    EXPECT_EQ(SnapFrameRate(30.0), 30.0);
    EXPECT_EQ(SnapFrameRate(25.0), 25.0);
}

TEST(BitrateMath, ParseFrameSize)
{
    int32_t w = -1;
    int32_t h = -1;
    EXPECT_TRUE(ParseFrameSize("Original", 720, 480, w, h));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(ParseFrameSize("720*576", 0, 0, w, h));
    EXPECT_EQ(h, 576);
    EXPECT_TRUE(ParseFrameSize("1280*1024", 0, 0, w, h));  // every digit of the height counts
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    // Each bad text fails and leaves w and h untouched: a wrong separator, a missing side, a
    // non-digit on either side, or a width too big for 32 bits.
    for (const char* bad : {"", "320x240", "320*", "*240", "32a*240", "320*24b", "99999999999*2"}) {
        w = 7;
        h = 9;
        EXPECT_FALSE(ParseFrameSize(bad, 0, 0, w, h)) << bad;
        EXPECT_EQ(w, 7) << bad;
        EXPECT_EQ(h, 9) << bad;
    }
}

TEST(BitrateMath, FindItemByCode)
{
    const std::vector<int64_t> none;
    const std::vector<int64_t> codes = {1, 262, 8, 255};
    // A code missing from a non-empty list gives 0, the first item; only an empty list gives -1.
    EXPECT_EQ(FindItemByCode(none, 8), -1);
    EXPECT_EQ(FindItemByCode(codes, 8), 2);
    EXPECT_EQ(FindItemByCode(codes, 255), 3);
    EXPECT_EQ(FindItemByCode(codes, 42), 0);
}

}  // namespace
