/*
 * Tests the text helpers of QORVELUTILS: number parsing and padding, placeholder filling, quoting,
 * percent-escaping of blanks and line feeds, last-line extraction and ClipString in three forms.
 * ClipString measures text through a TextWidth callback, and the tests pass fakeWidth so widths
 * are exact: 10 per character and 20 for W. The three forms cut one line with an ellipsis, wrap
 * into a list of lines, and count lines.
 */
#include "app/QorvelStrings.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace QORVELUTILS;

namespace {

// Ten pixels per character, twenty for "W", counting UTF-8 characters rather than bytes.
long fakeWidth(std::string_view text)
{
    long width = 0;
    // A byte whose top bits are 10 continues a UTF-8 character, so only leading bytes add width.
    // Example: ä takes two bytes but counts 10.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) width += c == 'W' ? 20 : 10;
    return width;
}
// Converted once to the TextWidth type, so every ClipString call shares it.
const TextWidth kMeasure = fakeWidth;

TEST(StringToDouble, ReadsDigitsAndOneSeparatorAndStopsAtAnythingElse)
{
    // Only leading digits with at most one comma or dot are read; a sign, blank or exponent ends
    // the number. Examples: 12.5 MB gives 12.5, 1.2.3 gives 1.2, -3 gives 0.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"12,5", 12.5},
        {"12.5", 12.5},
        {"7", 7},
        {"", 0},
        {"1.25", 1.25},
        {"0.1", 0.1},
        {"12abc", 12},
        {"12.5 MB", 12.5},
        {"abc", 0},
        {"-3", 0},
        {"1.2.3", 1.2},
        {".5", 0.5},
        {"5.", 5},
        {" 4", 0},
        {"3e5", 3},
        {"1,5x9", 1.5},
        {"25.000", 25},
        {"007", 7},
        {"99999999999", 99999999999.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.expected) << '"' << c.text << '"';
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ: 1.25 must come out exactly, not merely within a few
    // units in the last place.
    EXPECT_EQ(StringToDouble("1.25"), 1.25) << "short decimals come out exact";
}

TEST(NumberFormatting, PadsAsAskedAndKeepsLargeValues)
{
    const struct {
        // digits pads with leading zeros to that width, and a longer number is kept whole; with
        // negative digits 0 prints nothing at all, suffix included, while 7 prints 7s.
        long value, digits;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {5, 2, ".", "05."}, {5, 3, "", "005"},   {42, 3, "", "042"}, {0, -1, "s", ""},      {7, -1, "s", "7s"},
        {12, 2, "", "12"},  {123, 3, "", "123"}, {0, 2, ":", "00:"}, {100, 3, "x", "100x"}, {9, 1, "", "9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongToString(c.value, c.digits, c.suffix), c.expected) << c.value << " digits " << c.digits;

    // LongToStr pads the same way without a suffix; a width of 0 or below leaves the number as is,
    // and 0 still prints as 0.
    EXPECT_EQ(LongToStr(7, 3), "007");
    EXPECT_EQ(LongToStr(123, 2), "123");
    EXPECT_EQ(LongToStr(0, 0), "0");
    EXPECT_EQ(LongToStr(5, -4), "5");
}

TEST(TextHelpers, FormatQuoteEscapeAndLastLine)
{
    // %1 to %3 may repeat and appear in any order.
    EXPECT_EQ(FormatString("%1 of %2 (%3) %1", "a", "b", "c"), "a of b (c) a");
    EXPECT_EQ(FormatString("%1", "%2", "x", ""), "x") << "a placeholder brought in by %1 is filled too";
    EXPECT_EQ(FormatString("%1", "%1", "", ""), "%1") << "a replacement is not scanned again";
    // %4 has no value and stays; in %%1 the second % starts the placeholder, leaving one % before
    // a.
    EXPECT_EQ(FormatString("%4 %%1", "a", "", ""), "%4 %a");
    EXPECT_EQ(FormatString("\"%1\" %2", "50%2 off"), "\"50%2 off\" %2") << "one value: a name keeps its \"%2\"";

    // Plain text is wrapped in quotes with inner quotes doubled, but text starting with a quote is
    // taken as quoted: it is closed if open and cut after its closing quote. Example: "ab"cd gives
    // "ab".
    const struct {
        const char* text;
        const char* expected;
    } quoted[] = {
        {"abc", "\"abc\""},           {"", "\"\""},
        {"\"abc\"", "\"abc\""},       {"a\"b", "\"a\"\"b\""},
        {"\"a\"\"b\"", "\"a\"\"b\""}, {"\"open", "\"open\""},
        {"\"ab\"cd", "\"ab\""},       {"C:\\My Videos\\", "\"C:\\My Videos\\\""},
    };
    for (const auto& c : quoted) {
        EXPECT_EQ(MakeQuotedString(c.text), c.expected) << c.text;
        // Quoting twice gives the same result for every case.
        EXPECT_EQ(MakeQuotedString(MakeQuotedString(c.text)), c.expected) << "quoting twice: " << c.text;
    }

    // A blank becomes %20 and a line feed %0d%0a, while an existing % is left alone.
    EXPECT_EQ(ConvertToInternetSafe("a b\nc%d"), "a%20b%0d%0ac%d");
    EXPECT_EQ(ConvertToInternetSafe(""), "");

    // The result is the text after the last line feed that has more text after it. Example: a\nb\n
    // gives b\n.
    EXPECT_EQ(LastString("first\nsecond"), "second");
    EXPECT_EQ(LastString("only\n"), "only\n") << "the final line feed is not a separator";
    EXPECT_EQ(LastString("a\nb\n"), "b\n");
    EXPECT_EQ(LastString("\n"), "\n");
    EXPECT_EQ(LastString(""), "");
    EXPECT_EQ(LastString("\nx"), "x");
}

TEST(ClipString, CutsWithAnEllipsisThatFits)
{
    // The width includes the ellipsis: longer text in 60 keeps three characters and ... at 10
    // each. When not even one character and ... fit, dots go first down to a lone first character,
    // which is kept even at width 0.
    const struct {
        const char* text;
        long width;
        const char* expected;
    } cases[] = {
        {"", 0, ""},
        {"short", 50, "short"},
        {"longer text", 60, "lon..."},
        {"abcdef", 30, "a.."},  // not even one character with "..." fits
        {"abcdef", 20, "a."},
        {"abcdef", 10, "a"},
        {"abcdef", 0, "a"},
        {"äöüßéè", 50, "äö..."},  // cut between characters, not inside one
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipString(c.text, kMeasure, c.width), c.expected) << c.text << " in " << c.width;
    // A measuring callback that throws makes ClipString return an empty string rather than pass
    // the exception on.
    const TextWidth throwing = [](std::string_view) -> long { throw std::runtime_error("no font"); };
    EXPECT_EQ(ClipString("text", throwing, 10), "");
}

TEST(ClipString, WrapsAtBlanksAndClipsTheLastLine)
{
    // maxLines 0 means no limit; at the limit the last line is clipped with an ellipsis, and a
    // word longer than the line is broken between characters. Example: abcdefghij in 40 with 2
    // lines gives abcd, then e... at 40.
    const struct {
        const char* text;
        long width, maxLines;
        std::vector<std::string> expected;
    } cases[] = {
        {"aaa bbb ccc ddd", 50, 3, {"aaa", "bbb", "cc..."}},
        {"aaa bbb ccc ddd", 50, 0, {"aaa", "bbb", "ccc", "ddd"}},
        {"aaa bbb", 100, 3, {"aaa bbb"}},
        {"abcdefghij", 40, 0, {"abcd", "efgh", "ij"}},
        {"abcdefghij", 40, 2, {"abcd", "e..."}},
        {"", 40, 3, {}},
        {"ab", 5, 0, {"a", "b"}},  // each character is wider than the line: one per line, none empty
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        ClipString(lines, c.text, kMeasure, c.width, c.maxLines);
        EXPECT_EQ(lines, c.expected) << c.text << " width " << c.width << " max " << c.maxLines;
    }

    // The list is appended to, and its existing entry uses up one of the 3 lines, so the second
    // new line is the clipped one, bb... in 50.
    std::vector<std::string> lines = {"kept"};
    ClipString(lines, "aaa bbb ccc ddd", kMeasure, 50, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "aaa", "bb..."}))
        << "lines already in the list count towards the limit";
}

TEST(ClipString, CountsLinesCutAtAnyCharacter)
{
    // Example: abcdefghij in 40 takes 3 lines of at most four characters, a limit of 2 caps it at
    // 2, and an empty text still counts as one line.
    const struct {
        const char* text;
        long width, maxLines, expected;
    } cases[] = {
        {"short", 50, 5, 1},
        {"abcdefghij", 40, 9, 3},
        {"abcdefghij", 40, 2, 2},
        {"abcdefghij", 15, 9, 1},
        {"WWWW", 40, 9, 2},
        {"aWa", 15, 9, 1},
        {"", 0, 3, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipString(c.text, kMeasure, c.width, 0, c.maxLines), c.expected) << c.text << " " << c.width;

    // Wider than the line but "W" fits: each too-wide character takes a line, and the count ends.
    const TextWidth wideX = [](std::string_view t) -> long {
        // Any text holding an x measures 99 per byte, far over the 30-wide line: each of the three
        // x takes a line of its own, giving 3 under the cap of 10.
        return long(t.size()) * (t.find('x') != t.npos ? 99 : 10);
    };
    EXPECT_EQ(ClipString("xxx", wideX, 30, 0, 10), 3);
}

}  // namespace
