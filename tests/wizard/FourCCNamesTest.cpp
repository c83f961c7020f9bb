/*
 * Tests the four-character-code tables. Codes are packed by fcc and checked against
 * GetFourCCDescription and GetFourCCCodecFamily, for three things: that letters match whatever
 * their case, that unknown codes are echoed back as their own text, and that each listed family
 * member has a row of its own.
 */
#include "wizard/custom/FourCCNames.h"

#include <gtest/gtest.h>

namespace {

// Packs up to four characters with the first in the lowest byte. It stops at the string's end, so
// "" gives 0 and "ab" leaves the two high bytes zero.
uint32_t fcc(const char* s)
{
    uint32_t v = 0;
    for (int i = 0; i < 4 && s[i]; ++i) v |= uint32_t(uint8_t(s[i])) << (8 * i);
    return v;
}

TEST(FourCCNames, CodesMatchWhateverTheCaseOfTheirLetters)
{
    // family is the number GetFourCCCodecFamily must give; rows expected in no family hold 0.
    struct Case {
        const char* code;
        const char* description;
        int32_t family;
    } cases[] = {
        {"XVID", "XviD MPEG-4 Codec", 1},
        {"xvid", "XviD MPEG-4 Codec", 1},
        {"XviD", "XviD MPEG-4 Codec", 1},
        {"avc1", "H.264 Video", 8},
        {"h264", "Intel ITU H.264", 8},
        {"dvc ", "MainConcept DV Codec", 260},
        {"DVC ", "MainConcept DV Codec", 260},
        {"WMV3", "Windows Media Video 9", 0},
        {"JPEG", "Still Image JPEG DIB", 261},
        {"GEPJ", "White Pine Motion JPEG Codec", 261},
        {"MJPG", "IBM Motion JPEG", 261},
        {"MJPB", "Motion JPEG Codec", 272},
        {"mp42", "Microsoft MPEG-4 V2", 264},
        {"DIV3", "Low motion DivX MPEG-4", 265},
        {"3IVX", "MPEG4-based Codec 3ivx", 262},
        {"MPG2", "MPEG-2 Video", 21},
        {"svq3", "Sorenson Video 3", 259},
        {"H265", "Intel ITU H.265", 0},
        {"H269", "Intel ITU H.263", 269},
        {".sgi", "SGI", 0},
        {"y8  ", "Simple grayscale video", 0},
        {"DXTZ", "DirectX Compressed Texture", 0},
        {"DXTC", "DirectX Texture Compression", 0},
        {"q1.0", "Q-Team QPEG 1.0", 0},
        // codes no row holds keep their own characters and case
        {"abcd", "abcd", 0},
        {"ABCD", "ABCD", 0},
        {"1234", "1234", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFourCCDescription(fcc(c.code)), c.description) << '"' << c.code << '"';
        EXPECT_EQ(GetFourCCCodecFamily(fcc(c.code)), c.family) << '"' << c.code << '"';
    }
}

TEST(FourCCNames, UnknownCodeStopsAtItsFirstZeroByte)
{
    // Unknown codes are echoed from the low byte up and end at the first zero byte, so a zero
    // lowest byte gives an empty name.
    EXPECT_EQ(GetFourCCDescription(0x00007A71u), "qz");  // third byte 0
    EXPECT_EQ(GetFourCCDescription(0x41420000u), "");    // lowest byte 0
    EXPECT_EQ(GetFourCCDescription(0x20435644u), "MainConcept DV Codec");
    EXPECT_EQ(GetFourCCDescription(0x44495658u), "XviD MPEG-4 Codec");
}

TEST(FourCCNames, EveryFamilyMemberHasADescriptionOfItsOwn)
{
    const char* members[] = {"DIV4", "FVFW", "RMP4", "X264", "AEMI", "PIM1", "CDVC", "IPDV",
                             "ADVJ", "XJPG", "BLZ0", "NAVI", "DIV1", "DIV2", "COL1", "CVID",
                             "IR21", "RT21", "IV39", "D263", "VIVO", "S263", "LJPG", "PIMJ"};
    // A nonzero family shows the code was found. A description unlike the code shows it has its
    // own row rather than the echo an unknown code gets.
    for (const char* code : members) {
        EXPECT_NE(GetFourCCCodecFamily(fcc(code)), 0) << code;
        EXPECT_NE(GetFourCCDescription(fcc(code)), code) << code;
    }
}

}  // namespace
