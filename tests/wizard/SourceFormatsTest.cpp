/*
 * Checks the source step's pure formatting helpers: FormatHms turns milliseconds into h:mm:ss,
 * EffectiveFrameRate replaces an unusable rate with 25, ChannelsText names a channel layout from a
 * count and a speaker mask, and AudioTrackEntry builds an audio-list entry from a language's
 * pattern.
 */
#include "wizard/source/SourceFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(SourceFormats, DurationsReadHoursMinutesAndWholeSeconds)
{
    // Seconds are truncated, not rounded: 59999.9 ms gives 59 s and 999 ms gives 0. 5025000 ms is
    // 5025 s, which is 1 h 23 min 45 s. Negative and NaN input both read as zero.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0:00:00"},         {999.0, "0:00:00"},
        {1000.0, "0:00:01"},      {59999.9, "0:00:59"},
        {3600000.0, "1:00:00"},   {5025000.0, "1:23:45"},
        {90000000.0, "25:00:00"},  // past a day the hours go on
        {-5.0, "0:00:00"},        {std::numeric_limits<double>::quiet_NaN(), "0:00:00"},
    };
    // Streaming the input into the failure message names the row that failed.
    for (const auto& [ms, text] : cases) EXPECT_EQ(FormatHms(ms), text) << ms;
}

TEST(SourceFormats, FrameRateWithoutAValueCountsTwentyFive)
{
    EXPECT_EQ(EffectiveFrameRate(29.97), 29.97);
    // Zero, negative and infinite rates all fall back to 25, so only a finite positive rate passes
    // through unchanged.
    EXPECT_EQ(EffectiveFrameRate(0.0), 25.0);
    EXPECT_EQ(EffectiveFrameRate(-1.0), 25.0);
    EXPECT_EQ(EffectiveFrameRate(std::numeric_limits<double>::infinity()), 25.0);
}

TEST(SourceFormats, ChannelTextDependsOnTheLowFrequencyBit)
{
    struct Case {
        int channels;
        uint32_t mask;
        const char* text;  // null: the label keeps its text
    } cases[] = {
        {1, 0x4, "1 (Mono)"},     {1, 0x8, "1 (Mono)"}, {2, 0x3, "2 (Stereo)"}, {2, 0xC, "1.1"},
        {3, 0xB, "2.1 (Stereo)"}, {3, 0x7, "3"},        {6, 0x3F, "5.1"},       {6, 0x637, "6"},
        {8, 0x63F, "7.1"},        {8, 0x637, nullptr},  {0, 0, nullptr},        {9, 0x8, nullptr},
    };
    // With one channel the mask is ignored. Without bit 0x8 a count is shown bare (3 with 0x7
    // gives "3", 6 with 0x637 gives "6"). With it, one channel is split off as ".1" (2 with 0xC
    // gives "1.1"). Counts of 0 and 9 give no value.
    for (const Case& c : cases) {
        auto text = ChannelsText(c.channels, c.mask);
        if (c.text) {
            // value_or("(none)") makes a missing value fail with a readable string instead of
            // throwing.
            EXPECT_EQ(text.value_or("(none)"), c.text) << c.channels << " " << c.mask;
        } else {
            EXPECT_FALSE(text.has_value()) << c.channels << " " << c.mask;
        }
    }
    // The words come in the language shown; the figures stay.
    EXPECT_EQ(ChannelsText(1, 0x4, "モノラル", "ステレオ").value_or(""), "1 (モノラル)");
    // Only the word in parentheses is translated. "5.1" has no word, so it reads the same in every
    // language.
    EXPECT_EQ(ChannelsText(3, 0xB, "Моно", "Стерео").value_or(""), "2.1 (Стерео)");
    EXPECT_EQ(ChannelsText(6, 0x3F, "Моно", "Стерео").value_or(""), "5.1");
}

TEST(SourceFormats, AudioEntryNamesTrackCodecAndLanguage)
{
    // The index is zero-based and shown plus one. An empty language drops the parenthesised part.
    EXPECT_EQ(AudioTrackEntry(0, "ATSC A/52A (AC-3)", "English"), "Track 1: ATSC A/52A (AC-3) (English)");
    EXPECT_EQ(AudioTrackEntry(1, "AAC (Advanced Audio Coding)", ""), "Track 2: AAC (Advanced Audio Coding)");
    // The whole entry is the language's own pattern: French sets a blank before the colon.
    EXPECT_EQ(AudioTrackEntry(0, "AC-3", "Anglais", "Piste %1 : %2"), "Piste 1 : AC-3 (Anglais)");
    // %1 is the one-based number and %2 the codec, placed anywhere in the pattern: index 3 with
    // "%2 (%1)" gives "MP2 (4)". A language, when given, still follows in parentheses.
    EXPECT_EQ(AudioTrackEntry(3, "MP2", "", "%2 (%1)"), "MP2 (4)");
    // A language file that still gives the word alone.
    EXPECT_EQ(AudioTrackEntry(2, "AC-3", "Englisch", "Spur"), "Spur 3: AC-3 (Englisch)");
}

}  // namespace
