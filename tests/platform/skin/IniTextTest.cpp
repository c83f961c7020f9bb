/*
 * Checks IniText, the in-memory INI document used for skins: lookups that ignore case, text that
 * survives a parse and rewrite, tolerance of foreign input, ordered editing, numbered-key lists
 * and file loading with a size limit.
 */
#include "platform/skin/IniText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using qorvel::skin::IniText;

namespace {

TEST(IniText, NamesMatchRegardlessOfCaseAndKeepTheirSpelling)
{
    auto ini = IniText::fromText("[SkinControls]\nCount=2\n[ZEZMultyTrim]\nSelectionRect=109,252,208,260\n");
    EXPECT_EQ(ini.readString("SKINCONTROLS", "count", "0"), "2");
    EXPECT_EQ(ini.readString("zezmultytrim", "SELECTIONRECT", ""), "109,252,208,260");
    EXPECT_TRUE(ini.valueExists("skincontrols", "COUNT"));
    EXPECT_FALSE(ini.valueExists("skincontrols", "0"));
    EXPECT_EQ(ini.readString("missing", "count", "fallback"), "fallback");

    // Writing under another spelling replaces the existing entry in place and keeps the spelling
    // the text had; toText separates sections with a blank line.
    ini.writeString("zezMULTYTRIM", "selectionrect", "1,2,3,4");
    EXPECT_EQ(ini.entries("ZEZMultyTrim").size(), 1u);
    EXPECT_EQ(ini.toText(), "[SkinControls]\nCount=2\n\n[ZEZMultyTrim]\nSelectionRect=1,2,3,4\n");
}

TEST(IniText, CanonicalTextRoundTripsByteForByte)
{
    // Text already in canonical form, including an empty value, spaces around a value, an empty
    // section and an equals sign inside a value, must come back byte for byte.
    const std::string text =
        "[VERSION]\nname=Cliprunner skin\nblank value=\nspaces= kept as written \n\n[empty]\n\n[b]\nk=v=w\n";
    EXPECT_EQ(IniText::fromText(text).toText(), text);
}

TEST(IniText, ReadsForeignLineEndingsCommentsAndRepeatedSections)
{
    // A byte order mark, CRLF line ends, ; and # comments and a line without = are accepted; [A]
    // merges into [a], so only two section names remain.
    auto ini = IniText::fromText(
        "\xEF\xBB\xBF; comment\r\n[a]\r\nx=1\r\n# other comment\r\nno equals sign\r\n"
        "[b]\r\ny=2\r\n[A]\r\nz=3\r\n x = first \r\nx=second\r\n");
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ini.readString("a", "x", ""), "1") << "the first entry of a key wins";
    EXPECT_EQ(ini.readString("a", "z", ""), "3") << "a repeated header continues the section";
    EXPECT_EQ(ini.entries("a").size(), 4u) << "later duplicates are kept for writing back";
}

TEST(IniText, ReadTextWrittenAndReadAgainIsWrittenTheSame)
{
    // CRs before a line's LF are all line end; a value keeping one lost it at the next save.
    for (const std::string text :
         {"[a]\nk=0\r\r\r\n", "[a]\r\r\nk=v\r\r", "[a]\nk= \r\r\n\r\r\n", "[a]\nk=\r\n[b]\r\r\n"}) {
        const std::string written = IniText::fromText(text).toText();
        EXPECT_EQ(IniText::fromText(written).toText(), written) << testing::PrintToString(text);
        EXPECT_EQ(written.find('\r'), std::string::npos) << testing::PrintToString(text);
    }
}

TEST(IniText, EraseAndAppendKeepOrder)
{
    IniText ini;
    ini.writeString("one", "a", "1");
    ini.writeString("two", "b", "2");
    ini.eraseSection("ONE");
    // Erasing a section and writing it again places it after the other sections, and appendEntry
    // adds a second a while readString still returns the first.
    ini.writeString("one", "a", "3");
    ini.appendEntry("one", "a", "4");
    EXPECT_EQ(ini.toText(), "[two]\nb=2\n\n[one]\na=3\na=4\n");
    EXPECT_EQ(ini.readString("one", "a", ""), "3");

    IniText copy = ini;
    copy.writeString("two", "b", "changed");
    EXPECT_EQ(ini.readString("two", "b", ""), "2") << "copies are independent";
}

TEST(IniText, NumberedValuesWalkOnlyTheKeysThatExist)
{
    auto ini = IniText::fromText(
        "[list]\ncount=2147483647\n2=two\n0=zero\n01=leading zero\n-1=negative\n"
        "x=letter\n99999999999=too long\n7=seven\n");
    // Only keys written as plain decimal numbers from 0 up to count - 1 are returned, sorted by
    // number; 01, -1, x and the overlong key are skipped.
    const auto all = ini.numberedValues("list", 2147483647);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (std::pair<int, std::string_view>{0, "zero"}));
    EXPECT_EQ(all[1], (std::pair<int, std::string_view>{2, "two"}));
    EXPECT_EQ(all[2], (std::pair<int, std::string_view>{7, "seven"}));
    EXPECT_EQ(ini.numberedValues("list", 3).size(), 2u) << "keys at or above the count are left out";
    EXPECT_TRUE(ini.numberedValues("list", 0).empty());
    EXPECT_TRUE(ini.numberedValues("list", -5).empty());
    EXPECT_TRUE(ini.numberedValues("missing", 10).empty());
}

TEST(IniText, FilesTooLargeOrMissingAreRefused)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "skin.ini", "[a]\nb=c\n");
    ASSERT_TRUE(IniText::fromFile(dir / "skin.ini"));
    EXPECT_EQ(IniText::fromFile(dir / "skin.ini")->readString("a", "b", ""), "c");
    // The file holds 8 bytes, so a limit of 4 refuses it.
    EXPECT_FALSE(IniText::fromFile(dir / "skin.ini", 4));
    EXPECT_FALSE(IniText::fromFile(dir / "missing.ini"));
    EXPECT_FALSE(IniText::fromFile(dir.path())) << "a folder is not a skin";

    IniText out;
    out.writeString("x", "y", "z");
    ASSERT_TRUE(out.saveToFile(dir / "out.ini"));
    EXPECT_EQ(testsupport::readFile(dir / "out.ini"), "[x]\ny=z\n");
}

}  // namespace
