/*
 * Tests for reading H.264 and WMV codec settings from XML text into their records and for
 * recognising which codec a document names. Two helpers drive every field through the profile
 * field table. One compares two H.264 records field by field. The other fills every 16-bit field
 * with one value and every other field with another, so a test can see whether a read overwrote
 * anything.
 */
#include "settings/CodecSettingsDocuments.h"
#include "settings/ProfileFields.h"

#include <gtest/gtest.h>

namespace {

// Two records match when each field listed in the table holds the same value; fields the table
// does not list are not compared.
bool sameH264(tH264Settings a, tH264Settings b)
{
    for (const auto& field : profilefields::h264Fields())
        if (profilefields::valueOf(profilefields::refer(a, field.member)) !=
            profilefields::valueOf(profilefields::refer(b, field.member)))
            return false;
    return true;
}

tH264Settings filledWith(int16_t flag, int32_t number)
{
    tH264Settings record;
    for (const auto& field : profilefields::h264Fields()) {
        auto ref = profilefields::refer(record, field.member);
        // A 16-bit pointer in the reference marks a flag field, which takes the first argument;
        // all other fields take the second.
        profilefields::store(ref, std::holds_alternative<int16_t*>(ref) ? flag : number);
    }
    return record;
}

TEST(CodecSettingsDocuments, EmptyTextReadsTheBuiltInDocuments)
{
    // Every field starts at 7, so any field the empty document failed to set would show up in the
    // comparison.
    tH264Settings h264 = filledWith(7, 7);
    ASSERT_TRUE(ReadH264Settings(h264, ""));
    EXPECT_TRUE(sameH264(h264, tH264Settings{}));  // the record's initial values are the document's
    EXPECT_EQ(h264.VideoBitrate, 2500);
    EXPECT_EQ(h264.BVOPMaxFrames, 0);
    EXPECT_EQ(h264.DCT8x8, 0);
    EXPECT_EQ(h264.VideoMaxBitrate, 700);
    EXPECT_EQ(h264.MinKeyInterval, 25);
    EXPECT_EQ(h264.MaxKeyInterval, 250);

    tWMVSettings wmv;
    wmv.ColorSpace = 0;
    wmv.Quality = 1;
    ASSERT_TRUE(ReadWMVSettings(wmv, ""));
    EXPECT_EQ(wmv.ColorSpace, -2147483584);
    EXPECT_EQ(wmv.Quality, 100);
    EXPECT_EQ(wmv.MaxBitrate, 1000000);
    EXPECT_EQ(wmv.KeyInterval, 8);
}

TEST(CodecSettingsDocuments, MissingAndBadKeysTakeTheReaderDefaults)
{
    tH264Settings h264 = filledWith(7, 7);
    ASSERT_TRUE(ReadH264Settings(h264,
                                 "<CodecSettings name=\"H264\"><QPMin>abc</QPMin><RefMax>3</RefMax>"
                                 "<Other><QPMax>20</QPMax></Other><Cabac>65535</Cabac>"
                                 "<NumThreads>99999999999</NumThreads><SARX>9</SARX>"
                                 "<StatFileName>x</StatFileName></CodecSettings>"));
    EXPECT_EQ(h264.QPMin, 10);      // not a number
    EXPECT_EQ(h264.RefMax, 3);      // read
    EXPECT_EQ(h264.QPMax, 51);      // nested below another child: not found
    EXPECT_EQ(h264.Cabac, -1);      // 16-bit field keeps the low 16 bits
    EXPECT_EQ(h264.NumThreads, 1);  // outside the 32-bit range
    // Absent keys take the reader's defaults, which differ from the built-in document read for
    // empty text: 1500 against 2500, two B-frames against none, DCT8x8 -1 against 0.
    EXPECT_EQ(h264.VideoBitrate, 1500);
    EXPECT_EQ(h264.BVOPMaxFrames, 2);
    EXPECT_EQ(h264.DCT8x8, -1);
    EXPECT_EQ(h264.VideoMaxBitrate, 700);
}

TEST(CodecSettingsDocuments, NameTestLooksOnlyAtTheAttribute)
{
    struct Case {
        const char* text;
        bool h264, wmv;
    };
    // The name attribute is matched without regard to case and on whatever element carries it, but
    // the text must parse: an unclosed element, empty text and non-XML all fail.
    for (Case c :
         {Case{"<CodecSettings name=\"H264\"/>", true, false}, Case{"<CodecSettings name=\"h264\"/>", true, false},
          Case{"<Other name=\"H264\"/>", true, false}, Case{"<CodecSettings name=\"wmv\"/>", false, true},
          Case{"<CodecSettings/>", false, false}, Case{"<CodecSettings name=\"H264\">", false, false},
          Case{"", false, false}, Case{"not xml", false, false}}) {
        EXPECT_EQ(IsH264SettingsXml(c.text), c.h264) << c.text;
        EXPECT_EQ(IsWMVSettingsXml(c.text), c.wmv) << c.text;
    }
}

TEST(CodecSettingsDocuments, ForeignOrBrokenDocumentLeavesTheRecordAlone)
{
    // A document naming another codec, an unclosed one and one without a name are all rejected.
    for (const char* text :
         {"<CodecSettings name=\"WMV\"><QPMin>1</QPMin></CodecSettings>",
          "<CodecSettings name=\"H264\"><QPMin>1</QPMin>", "<CodecSettings><QPMin>1</QPMin></CodecSettings>"}) {
        tH264Settings h264 = filledWith(7, 7);
        EXPECT_FALSE(ReadH264Settings(h264, text)) << text;
        // A rejected document must leave every field at 7.
        EXPECT_TRUE(sameH264(h264, filledWith(7, 7))) << text;
    }
    tWMVSettings wmv;
    wmv.Mode = 3;
    // The WMV reader likewise rejects an H.264 document and keeps Mode at 3.
    EXPECT_FALSE(ReadWMVSettings(wmv, "<CodecSettings name=\"H264\"><Mode>1</Mode></CodecSettings>"));
    EXPECT_EQ(wmv.Mode, 3);
}

}  // namespace
