/*
 * Tests RFTParser::Render, which reads RTF from a stream or a file, lays its plain text out on a
 * drawing surface and returns an RtfRenderResult of status and total height.
 * RecordingDrawingSurface keeps each drawn Word with its position and text, so layouts are
 * compared word by word: words start at column 4, advance 6 columns per byte, wrap at the clip
 * width and move down 14 rows per line. Destination groups such as font tables and pictures are
 * skipped, formatting words leave the text alone, and malformed input stops with a status while
 * the height still counts what was read.
 */
#include "app/RFTParser.h"
#include "app/RecordingDrawingSurface.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using Word = RecordingDrawingSurface::Word;

// The recording surface: 6 columns per byte, 14 rows per line, the clip 600 wide unless
// a case says otherwise.
constexpr int kLine = 14;

// Pairs the result with the words recorded, copied out before the surface goes away.
struct Rendered {
    RtfRenderResult result;
    std::vector<Word> words;
};

Rendered render(const std::string& document, int clipWidth = 600)
{
    RecordingDrawingSurface surface(clipWidth);
    RFTParser reader;
    std::istringstream in(document);
    // Render runs before words() is read, since a braced initializer evaluates its elements left
    // to right.
    Rendered out{reader.Render(in, surface), surface.words()};
    return out;
}

std::string textOf(const std::vector<Word>& words)
{
    std::string text;
    // Joins word texts with no separator, so paragraph breaks vanish: one\par two gives onetwo.
    for (const Word& w : words) text += w.text;
    return text;
}

TEST(RFTParser, SkipsDestinationsAndDrawsPlainTextWithTheWordLayout)
{
    struct Case {
        const char* name;
        std::string document;
        std::vector<Word> words;
        int height;
    };
    // A word keeps the single blank that ended it. Example: Hello plus its blank is six bytes, 36
    // columns, so World starts at 4 + 36 = 40.
    const std::vector<Case> cases = {
        {"font table, font and size words, two words and a paragraph",
         R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}}\f0\fs24 Hello World \par})",
         {{4, 0, "Hello "}, {40, 0, "World "}},
         kLine},
        {"no space before the paragraph break",
         R"({\rtf1{\fonttbl{\f0 Arial;}}\f0\fs24 Hello World\par})",
         {{4, 0, "Hello "}, {40, 0, "World"}},
         kLine},
        {"a second space finds no word pending and starts a new line",
         "{\\rtf1 ab  cd\\par}",
         {{4, 0, "ab "}, {4, kLine, "cd"}},
         2 * kLine},
        {"a last word that nothing follows is drawn and counted",
         "{\\rtf1 one two}",
         {{4, 0, "one "}, {28, 0, "two"}},
         kLine},
        {"text on the line after the last break counts",
         "{\\rtf1 one\\par two}",
         {{4, 0, "one"}, {4, kLine, "two"}},
         2 * kLine},
        {"an empty document draws nothing", "{\\rtf1}", {}, 0},
        {"a leading paragraph break moves down one line", "{\\rtf1\\par x}", {{4, kLine, "x"}}, 2 * kLine},
        {"info, title, author, stylesheet, colour table and header are skipped",
         R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\colortbl;\red0;}{\header H}Body\par})",
         {{4, 0, "Body"}},
         kLine},
        {"a picture with binary data is skipped, braces in the data included",
         "{\\rtf1{\\pict\\bin4 {}\\x}after\\par}",
         {{4, 0, "after"}},
         kLine},
        {"\\* before an unknown word skips its group",
         R"({\rtf1{\*\generator Writer 1.0;}kept\par})",
         {{4, 0, "kept"}},
         kLine},
        {"\\* before a known word reads the group normally",
         R"({\rtf1{\*\b bold }kept\par})",
         {{4, 0, "bold "}, {34, 0, "kept"}},
         kLine},
        {"\\* affects only the next control word", R"({\rtf1{\*\b \foo shown}\par})", {{4, 0, "shown"}}, kLine},
        {"unknown words are ignored, their parameters too",
         R"({\rtf1\plain\cf2\highlight-3 a\line b\par})",
         {{4, 0, "ab"}},
         kLine},
        {"escaped characters, quotes and tab",
         R"({\rtf1 \{x\}\\ \ldblquote q\rdblquote\tab t\par})",
         {{4, 0, "{x}\\ "}, {34, 0, "\"q\"\tt"}},
         kLine},
        {"a hexadecimal escape gives one byte",
         R"({\rtf1 caf\'e9 \'41\'4a\par})",
         {{4, 0, "caf\xe9 "}, {34, 0, "AJ"}},
         kLine},
        {"binary data in a normal destination is drawn as characters",
         "{\\rtf1 \\bin3 {\\}x\\par}",
         {{4, 0, "{\\}x"}},
         kLine},
        {"\\bin0 announces no data", "{\\rtf1 \\bin0 {x}\\par}", {{4, 0, "x"}}, kLine},
        {"a backslash before a line end is a paragraph break",
         "{\\rtf1 a\\\nb\\\r\nc}",
         {{4, 0, "a"}, {4, kLine, "b"}, {4, 2 * kLine, "c"}},
         3 * kLine},
        {"line ends in the text are ignored", "{\\rtf1 li\r\nne\n\\par}", {{4, 0, "line"}}, kLine},
        {"a space after a control word is its delimiter", "{\\rtf1\\b  x\\b0\\par}", {{4, kLine, "x"}}, 2 * kLine},
        {"properties restore at the end of a group without effect on text",
         R"({\rtf1{\b\i\ul\qc\li720 in }out\par})",
         {{4, 0, "in "}, {22, 0, "out"}},
         kLine},
    };
    for (const Case& c : cases) {
        // Names the case in every failure message of the loop body.
        SCOPED_TRACE(c.name);
        const Rendered r = render(c.document);
        // rtfStatusText puts the status name in the failure message.
        EXPECT_EQ(r.result.status, RtfStatus::Ok) << rtfStatusText(r.result.status);
        EXPECT_EQ(r.words, c.words);
        EXPECT_EQ(r.result.height, c.height);
    }
}

TEST(RFTParser, WrapsWordsAtTheClipWidth)
{
    // 6 columns per byte: "aaa " is 24 wide, so with the margins 4 + 24 + 24 + 4 = 56 < 60
    // two words fit and the third starts the next line.
    Rendered r = render("{\\rtf1 aaa bbb ccc ddd\\par}", 60);
    // Wrapped lines start again at column 4, one line down: ccc at y 14.
    EXPECT_EQ(r.words, (std::vector<Word>{{4, 0, "aaa "}, {28, 0, "bbb "}, {4, kLine, "ccc "}, {28, kLine, "ddd"}}));
    EXPECT_EQ(r.result.height, 2 * kLine);

    // A word wider than the clip starts a new line and runs past the edge.
    r = render("{\\rtf1 abcdefghijklmnop q\\par}", 60);
    EXPECT_EQ(r.words, (std::vector<Word>{{4, kLine, "abcdefghijklmnop "}, {4, 2 * kLine, "q"}}));
    EXPECT_EQ(r.result.height, 3 * kLine);
}

TEST(RFTParser, ReportsMalformedDocumentsApartFromTheHeightOfWhatItRead)
{
    struct Case {
        const char* name;
        std::string document;
        RtfStatus status;
        std::string text;
        int height;
    };
    // Each case keeps the text drawn before the fault and the height reached. Example: one closing
    // brace too many stops after a, one line high, and b is never drawn.
    const std::vector<Case> cases = {
        {"one closing brace too many", "{\\rtf1 a\\par}} b", RtfStatus::GroupNotOpen, "a", kLine},
        {"closing brace first", "}x", RtfStatus::GroupNotOpen, "", 0},
        {"an unclosed group keeps its text", "{\\rtf1 one\\par two", RtfStatus::GroupNotClosed, "onetwo", 2 * kLine},
        {"a bad hexadecimal digit", "{\\rtf1 ok \\'4g}", RtfStatus::BadHexDigit, "ok ", kLine},
        {"the file ends after a backslash", "{\\rtf1 x\\", RtfStatus::EndInControlWord, "x", kLine},
        {"the file ends after a parameter sign", "{\\rtf1 x\\li-", RtfStatus::EndInControlWord, "x", kLine},
        {"groups nested too deep", std::string(RFTParser::kMaxGroupDepth + 1, '{'), RtfStatus::NoMemory, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered r = render(c.document);
        EXPECT_EQ(r.result.status, c.status) << rtfStatusText(r.result.status);
        EXPECT_EQ(textOf(r.words), c.text);
        EXPECT_EQ(r.result.height, c.height);
    }
    // A control word at the very end is complete: the file may end right after its letters.
    EXPECT_EQ(render("{\\rtf1 x}\\par").result, (RtfRenderResult{RtfStatus::Ok, kLine}));
    // Exactly kMaxGroupDepth nested groups are allowed.
    EXPECT_EQ(
        render(std::string(RFTParser::kMaxGroupDepth, '{') + std::string(RFTParser::kMaxGroupDepth, '}')).result.status,
        RtfStatus::Ok);
}

TEST(RFTParser, OverlongControlWordsAndParametersAreReadToTheirEnd)
{
    const std::string longName(100000, 'x');
    const std::string longDigits(5000, '9');
    // Names and parameters of this length must be read through entirely, leaving only a, b and c
    // as text.
    Rendered r = render("{\\rtf1\\" + longName + " a\\" + longName + "12 b\\li" + longDigits + " c\\par}");
    EXPECT_EQ(r.result.status, RtfStatus::Ok);
    EXPECT_EQ(textOf(r.words), "abc");

    // A name that starts like a known word but runs on is not that word.
    r = render("{\\rtf1{\\fonttbl" + std::string(40, 'x') + " shown}\\par}");
    EXPECT_EQ(textOf(r.words), "shown");

    // A huge binary count saturates and takes the rest of the file as data, the closing
    // brace included.
    r = render("{\\rtf1 a \\bin" + longDigits + " }{\\}");
    // The binary data swallowed the last }, so the outer group is never closed.
    EXPECT_EQ(r.result.status, RtfStatus::GroupNotClosed);
    EXPECT_EQ(textOf(r.words), "a }{\\}");

    // A group closed inside a hexadecimal escape returns to it with both digits counted: the
    // next digit ends the escape, and the digits after it are text, not a growing number.
    r = render("{\\rtf1 \\'{\\'41}4" + longDigits + "}");
    EXPECT_EQ(r.result.status, RtfStatus::Ok);
    const std::string text = textOf(r.words);
    // Only the first character and the tail of the text are fixed.
    EXPECT_EQ(text.substr(0, 1), "A");
    EXPECT_TRUE(text.ends_with(longDigits));
}

TEST(RFTParser, RendersFilesAndStartsEveryRenderAfresh)
{
    testsupport::TempDir dir;
    RecordingDrawingSurface surface(600);
    RFTParser reader;

    // A missing file and a directory both give CannotOpen, with height 0 for the missing one.
    EXPECT_EQ(reader.Render((dir / "missing.rtf").string(), surface), (RtfRenderResult{RtfStatus::CannotOpen, 0}));
    EXPECT_EQ(reader.Render(dir.path().string(), surface).status, RtfStatus::CannotOpen);

    // A document left open inside a skipped group must not leave the next render skipping.
    testsupport::writeFile(dir / "broken.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}");
    EXPECT_EQ(reader.Render((dir / "broken.rtf").string(), surface).status, RtfStatus::GroupNotClosed);
    testsupport::writeFile(dir / "good.rtf", "{\\rtf1 Hello\\par World\\par}");
    // Drops the broken render's words, so the checks below see only good.rtf.
    surface.clear();
    const RtfRenderResult first = reader.Render((dir / "good.rtf").string(), surface);
    EXPECT_EQ(first, (RtfRenderResult{RtfStatus::Ok, 2 * kLine}));
    // Saved before clearing, so the second pass can be compared with the first.
    const auto words = surface.words();
    surface.clear();
    EXPECT_EQ(reader.Render((dir / "good.rtf").string(), surface), first) << "measure and draw passes agree";
    EXPECT_EQ(surface.words(), words);
    // The two paragraphs show as two lines of text.
    EXPECT_EQ(surface.text(), "Hello\nWorld");
}

TEST(RFTParser, ShippedDocumentsReadCleanly)
{
    for (const char* name : {"About.rtf", "License Agreement.rtf"}) {
        SCOPED_TRACE(name);
        RecordingDrawingSurface surface(436);
        RFTParser reader;
        const RtfRenderResult r =
            reader.Render((std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / name).string(), surface);
        EXPECT_EQ(r.status, RtfStatus::Ok) << rtfStatusText(r.status);
        // A floor of ten lines rather than an exact height.
        EXPECT_GT(r.height, 10 * kLine);
        EXPECT_EQ(surface.text().find('\\'), std::string::npos) << "no control word leaks into the text";
        // A stray { would likewise mean group syntax was drawn as text.
        EXPECT_EQ(surface.text().find('{'), std::string::npos);
    }
}

}  // namespace
