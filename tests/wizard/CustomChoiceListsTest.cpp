/*
 * Checks the pure list builders behind the custom-parameter step, each of which returns a
 * ChoiceList of entries (display text plus numeric value) and a chosen position, where -1 means
 * nothing is chosen. Most tests are table driven: each row feeds one builder a container, format
 * or bitrate and compares the values, texts, counts or chosen position that come back.
 * WithFrameSize is checked as a second pass over a FrameSizeChoices result. AudioFrequencyChoices
 * is checked for how it carries an earlier rate or position into a rebuilt list. ShownNumbers
 * supplies the decimal mark and unit words that entry texts are built from.
 */
#include "wizard/custom/CustomChoiceLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Wraps ChoiceValues so cases compare plain vectors of doubles, which gtest prints in full on a
// mismatch.
std::vector<double> Values(const ChoiceList& list) { return ChoiceValues(list); }

// Collects the display strings in list order, so a test sees the same texts a combo box would
// show.
std::vector<std::string> Texts(const ChoiceList& list)
{
    std::vector<std::string> texts;
    for (const auto& e : list.entries) texts.push_back(e.text);
    return texts;
}

// Each row pairs a container number with its expected codec-type values, the codec-type position
// chosen by default, and the audio-format values. Audio-format lists never preselect, and
// containers 0 and 9 fall outside the table, giving empty lists and -1.
TEST(CustomChoiceLists, CodecTypesAndAudioFormatsByContainer)
{
    struct Case {
        int container;
        std::vector<double> codecTypes;
        int chosen;
        std::vector<double> audioFormats;
    };
    // For example, container 5 offers values 1 and 8 and chooses position 1, the second entry; the
    // last check shows those entries read MPEG-4 then H.264.
    const Case cases[] = {
        {1, {1, 262, 8}, 0, {1}}, {2, {1}, 0, {2, 3}}, {3, {1}, 0, {2, 3}},   {4, {1}, 0, {2, 3}}, {5, {1, 8}, 1, {2}},
        {6, {1, 8}, 1, {2}},      {7, {1, 8}, 1, {2}}, {8, {255}, 0, {4, 5}}, {0, {}, -1, {}},     {9, {}, -1, {}},
    };
    for (const auto& c : cases) {
        const ChoiceList types = VideoCodecTypeChoices(c.container);
        EXPECT_EQ(Values(types), c.codecTypes) << c.container;
        EXPECT_EQ(types.chosen, c.chosen) << c.container;
        const ChoiceList formats = AudioFormatChoices(c.container);
        EXPECT_EQ(Values(formats), c.audioFormats) << c.container;
        EXPECT_EQ(formats.chosen, -1);
    }
    EXPECT_EQ(Texts(VideoCodecTypeChoices(5)), (std::vector<std::string>{"MPEG-4", "H.264"}));
}

// Frame-size lists come back with no chosen position. The position column is checked only by the
// text found there, not by the list's chosen field.
TEST(CustomChoiceLists, FrameSizeListsAndTheirDefaultPositions)
{
    struct Case {
        int container;
        bool single;
        size_t count;
        int position;  // the position a container change chooses
        const char* atPosition;
    };
    // Container 8 with single set collapses to the one size 320*240, while the full container 8
    // list has 52 entries.
    const Case cases[] = {
        {1, false, 44, 17, "320*180"}, {4, false, 44, 17, "320*180"}, {2, false, 6, 1, "128*96"},
        {3, false, 6, 1, "128*96"},    {5, false, 69, 10, "240*128"}, {6, false, 27, 17, "352*240"},
        {7, false, 63, 17, "304*176"}, {8, false, 52, 17, "304*176"}, {8, true, 1, 0, "320*240"},
    };
    for (const auto& c : cases) {
        const ChoiceList sizes = FrameSizeChoices(c.container, c.single);
        // ASSERT rather than EXPECT, because the next line indexes by position and a shorter list
        // would be read past its end.
        ASSERT_EQ(sizes.entries.size(), c.count) << c.container;
        EXPECT_EQ(sizes.entries[static_cast<size_t>(c.position)].text, c.atPosition) << c.container;
        EXPECT_EQ(sizes.chosen, -1);
    }
    EXPECT_EQ(FrameSizeChoices(1, false).entries[25].text, "352*288");
    EXPECT_TRUE(FrameSizeChoices(0, false).entries.empty());
}

// WithFrameSize returns a copy of the base list that places the profile's size by width and then
// height, and chooses it. A size already listed is chosen where it stands, and text that is not a
// width*height pair adds nothing and chooses -1.
TEST(CustomChoiceLists, AProfilesOwnFrameSizeIsListedInOrderAndChosen)
{
    struct Case {
        int container;
        const char* size;
        int chosen;
        const char* before;  // the entry that follows the size; "" at the end or when not added
        size_t added;
    };
    const Case cases[] = {
        {6, "640*360", 25, "640*420", 1},  // between the iPod list's 480*360 and 640*420
        {6, "352*240", 17, "", 0},         // listed: chosen where it stands
        {8, "1280*720", 52, "", 1},        // wider than any: the end
        {2, "96*64", 0, "128*72", 1},      // narrower than any: the start
        {2, "176*96", 2, "176*100", 1},    // the same width: by height
        {6, "Original", -1, "", 0},        // no size
        {6, "wide*", -1, "", 0},
    };
    for (const auto& c : cases) {
        const ChoiceList base = FrameSizeChoices(c.container, false);
        const ChoiceList list = WithFrameSize(base, c.size);
        // The list grows by one for an inserted size and stays the same length when the size is
        // already present or cannot be parsed.
        ASSERT_EQ(list.entries.size(), base.entries.size() + c.added) << c.size;
        EXPECT_EQ(list.chosen, c.chosen) << c.size;
        if (c.chosen < 0) continue;
        EXPECT_EQ(list.entries[static_cast<size_t>(c.chosen)].text, c.size);
        // An empty before string skips the neighbour check; at() throws rather than reading past
        // the end if the insert landed last.
        if (*c.before) {
            EXPECT_EQ(list.entries.at(static_cast<size_t>(c.chosen) + 1).text, c.before) << c.size;
        }
    }
}

// With format 1 and nothing chosen before, the rate list depends only on the bitrate. A bitrate of
// 1000 yields the same three rates as 192.
TEST(CustomChoiceLists, Mp3SampleRatesFollowTheBitrate)
{
    struct Case {
        double bitrate;
        std::vector<double> rates;
    };
    const Case cases[] = {
        {16, {22050, 16000, 12000, 11025, 8000}},
        {8, {8000}},
        {128, {48000, 44100, 32000, 24000, 22050, 16000, 12000}},
        {192, {48000, 44100, 32000}},
        {150, {48000, 44100, 32000, 24000, 22050, 16000, 12000}},  // off the table: as 128
        {4, {8000}},                                               // below it: as 8
        {1000, {48000, 44100, 32000}},
    };
    // A previous rate of 0 and position -1 mean no earlier choice is carried into the list.
    for (const auto& c : cases) EXPECT_EQ(Values(AudioFrequencyChoices(1, c.bitrate, 0, -1)), c.rates) << c.bitrate;
}

// Rows trace how an earlier choice survives a rebuilt list. Format 1 matches by rate and, when
// that rate is gone, falls back to the second entry if there is one. Format 2 reuses the earlier
// position, format 4 gives -1 when that position is past its three rates, and format 0 gives -1.
TEST(CustomChoiceLists, SampleRateChoiceKeepsThePreviousOne)
{
    struct Case {
        int format;
        double bitrate;
        int32_t previousRate;
        int previousPosition;
        int chosen;
    };
    const Case cases[] = {
        {1, 128, 0, -1, -1},                         // nothing was chosen before
        {1, 128, 22050, 4, 4},                       // still offered: kept by rate
        {1, 192, 22050, 4, 1},                       // gone: the second entry, 44100 Hz
        {1, 8, 22050, 4, -1},                        // gone, and there is no second entry
        {1, 8, 8000, 0, 0},    {2, 0, 0, -1, 0},     // AAC: the first when none was chosen
        {2, 0, 22050, 4, 4},                         // AAC keeps the position
        {4, 0, 12000, 5, -1},                        // position 5 of AAC lies beyond the three WMA rates
        {4, 0, 44100, 1, 1},   {3, 0, 44100, 1, 0},  // AMR: its only rate
        {0, 0, 44100, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioFrequencyChoices(c.format, c.bitrate, c.previousRate, c.previousPosition).chosen, c.chosen)
            << c.format << " " << c.bitrate << " " << c.previousRate;
    // The AAC list offers seven rates and leaves out 16000 and 11025.
    EXPECT_EQ(Values(AudioFrequencyChoices(2, 0, 0, -1)),
              (std::vector<double>{48000, 44100, 32000, 24000, 22050, 12000, 8000}));
    // The fields run decimal mark, frame-rate unit, bitrate unit, sample-rate unit; the rate unit
    // is appended after a space.
    const ShownNumbers russian{',', "кадров/с", "кбит/с", "Гц"};
    EXPECT_EQ(Texts(AudioFrequencyChoices(4, 0, 0, -1, russian)),
              (std::vector<std::string>{"48000 Гц", "44100 Гц", "32000 Гц"}));
    EXPECT_EQ(Texts(AudioFrequencyChoices(1, 8, 0, -1, russian)), (std::vector<std::string>{"8000 Гц"}));
}

// The bitrate is passed by reference, and for format 1 it is snapped onto an offered value. At
// 8000 Hz, 128 becomes 64, the top entry, so position 0 is chosen. At 44100 Hz, 100 becomes 96 out
// of 14 entries running from 320 down to 32.
TEST(CustomChoiceLists, AudioBitratesByFormatAndRate)
{
    double bitrate = 128;
    ChoiceList list = AudioBitrateChoices(1, 8000, bitrate, 3);
    EXPECT_EQ(Values(list), (std::vector<double>{64, 56, 48, 40, 32, 24, 16, 8}));
    EXPECT_EQ(list.chosen, 0);
    EXPECT_EQ(bitrate, 64);

    bitrate = 100;
    list = AudioBitrateChoices(1, 44100, bitrate, -1);
    EXPECT_EQ(list.entries.size(), 14u);
    EXPECT_EQ(list.entries.front().value, 320);
    EXPECT_EQ(list.entries.back().value, 32);
    EXPECT_EQ(bitrate, 96);
    EXPECT_EQ(list.entries[static_cast<size_t>(list.chosen)].value, 96);

    bitrate = 100;
    list = AudioBitrateChoices(1, 96000, bitrate, -1);  // a rate off the table counts as 48000
    EXPECT_EQ(list.entries.size(), 14u);

    // Format 2 keeps the previous position 4 and leaves the caller's bitrate untouched.
    bitrate = 77;
    list = AudioBitrateChoices(2, 44100, bitrate, 4);
    EXPECT_EQ(Values(list), (std::vector<double>{320, 256, 224, 192, 160, 128, 112, 96, 80, 64}));
    EXPECT_EQ(list.chosen, 4);
    EXPECT_EQ(bitrate, 77);  // only the MP3 list moves the bitrate

    // The format 3 bitrates are shown as decimals, and with no previous position nothing is
    // chosen.
    list = AudioBitrateChoices(3, 8000, bitrate, -1);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"12.2", "10.2", "7.4", "5.9", "5.15", "4.75"}));
    EXPECT_EQ(list.chosen, -1);
    // A ShownNumbers with only a comma changes the decimal mark and nothing else.
    EXPECT_EQ(Texts(AudioBitrateChoices(3, 8000, bitrate, -1, ShownNumbers{','})).front(), "12,2");
}

// The argument picks the rate list: 1 gives ten rates including the fractional 23.976 and 29.97,
// while 17 and 18 give only the five lowest. Fractional texts take the decimal mark from
// ShownNumbers and end with its unit word.
TEST(CustomChoiceLists, FrameRatesAndChannels)
{
    const ChoiceList ten = FrameRateChoices(1);
    EXPECT_EQ(Texts(FrameRateChoices(1, ShownNumbers{'.', "fps"})),
              (std::vector<std::string>{"5 fps", "10 fps", "12 fps", "15 fps", "20 fps", "23.976 fps", "24 fps",
                                        "25 fps", "29.97 fps", "30 fps"}));
    EXPECT_EQ(Texts(FrameRateChoices(17, ShownNumbers{',', "Bilder/s"})),
              (std::vector<std::string>{"5 Bilder/s", "10 Bilder/s", "12 Bilder/s", "15 Bilder/s", "20 Bilder/s"}));
    EXPECT_EQ(ten.entries[5].value, 23.976);
    EXPECT_EQ(FrameRateChoices(17).entries.size(), 5u);
    EXPECT_EQ(FrameRateChoices(18).entries.size(), 5u);

    // Channel lists: format 1 offers mono and stereo, format 3 mono only, and 0 gives an empty
    // list.
    EXPECT_EQ(Texts(AudioChannelChoices(1)), (std::vector<std::string>{"Mono", "Stereo"}));
    EXPECT_EQ(Texts(AudioChannelChoices(3)), (std::vector<std::string>{"Mono"}));
    EXPECT_TRUE(AudioChannelChoices(0).entries.empty());
}

}  // namespace
