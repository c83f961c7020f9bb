/*
 * Checks the SkinValues helpers that turn skin-file text into rectangles, points, integers,
 * font-style sets and colours, and format them back. It also checks the read functions that take a
 * value from an IniText with a fallback. WarningLog captures Qt warnings, so the tests can count
 * what those readers report for malformed values.
 */
#include "platform/skin/SkinValues.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace qorvel::skin;

namespace {

// Collects the warnings that the value readers log while it exists.
class WarningLog {
public:
    // Installing a handler returns the one it replaces, and the destructor puts that one back so
    // later tests log normally.
    WarningLog() { previous_ = qInstallMessageHandler(&WarningLog::handler); }
    ~WarningLog() { qInstallMessageHandler(previous_); }
    // The handler is a plain function pointer with no object, so messages live in one
    // function-local static shared by every WarningLog. Tests clear it themselves because it
    // outlasts each instance.
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> m;
        return m;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Only warnings are collected; other message types pass without being counted.
        if (type == QtWarningMsg) messages().push_back(text.toStdString());
    }
    QtMessageHandler previous_;
};

TEST(SkinValues, ParsesRectanglesAndPointsLikeTheSkinFormat)
{
    struct Case {
        std::string text;
        std::optional<Rect> rect;
    };
    const std::vector<Case> cases = {
        {"6,143,22,181", Rect{6, 143, 22, 181}},
        {" 6, 143 ,22,181 ", Rect{6, 143, 22, 181}},
        {"-6,143,22,181", Rect{6, 143, 22, 181}},  // only digits count
        {"1,2,3,4,5", Rect{1, 2, 3, 4}},
        {"0,0,0,0", Rect{}},
        {"1,2,3", std::nullopt},
        {"", std::nullopt},
        {"a,b,c,d", std::nullopt},
        {"1,,3,4", std::nullopt},
        {"1,2,3,99999999999", std::nullopt},
    };
    // Spaces around numbers are skipped and fields after the fourth are ignored. Fewer than four
    // fields, an empty field, a non-digit, or a number too large for 32 bits each give no
    // rectangle.
    for (const auto& c : cases) EXPECT_EQ(parseRect(c.text), c.rect) << c.text;

    EXPECT_EQ(parsePoint("97,6"), (Point{97, 6}));
    EXPECT_EQ(parsePoint("97"), std::nullopt);
    EXPECT_EQ(formatRect({6, 143, 22, 181}), "6,143,22,181");
    EXPECT_EQ(formatPoint({1, 6}), "1,6");
}

TEST(SkinValues, ParsesIntegersInDecimalAndHexadecimal)
{
    // 0xFF000013 exceeds INT32_MAX, and its expected -16777197 shows that hexadecimal is taken as
    // a 32-bit two's-complement pattern. Decimal 2147483648 and 0x100000000 are refused, as are a
    // trailing unit, an empty string, a lone sign and a bare prefix.
    const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
        {"16711935", 16711935},
        {"-16777197", -16777197},
        {"0xFF000013", -16777197},
        {"$FF00FF", 0xFF00FF},
        {" 12 ", 12},
        {"+7", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"0x100000000", std::nullopt},
        {"12px", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parseInteger(text), value) << text;
}

TEST(SkinValues, FontStylesAreWrittenInFixedOrderAndFoundAnywhere)
{
    // Input order, case and surrounding characters do not matter. Formatting always writes bold,
    // italic, underline, strikeout in that order, and an empty set gives an empty string.
    EXPECT_EQ(parseFontStyles("fsitalic,fsbold"), fsBold | fsItalic);
    EXPECT_EQ(formatFontStyles(parseFontStyles("fsitalic,fsbold")), "fsbold,fsitalic");
    EXPECT_EQ(parseFontStyles(""), 0);
    EXPECT_EQ(parseFontStyles("[fsUnderline] fsstrikeout"), fsUnderline | fsStrikeOut);
    EXPECT_EQ(formatFontStyles(fsBold | fsItalic | fsUnderline | fsStrikeOut),
              "fsbold,fsitalic,fsunderline,fsstrikeout");
    EXPECT_EQ(formatFontStyles(0), "");
}

TEST(SkinValues, MalformedValuesTakeTheDefaultAndAreLogged)
{
    auto ini = IniText::fromText("[c]\nshort=1,2,3\nempty=\nword=abc\ngood=5\ncolour=-16777197\npoint=7\n");
    WarningLog log;
    WarningLog::messages().clear();
    // Four reads below meet malformed text, the empty value included. Each returns its default and
    // logs one warning that names the section, key and text.
    EXPECT_EQ(readRect(ini, "c", "short", {9, 9, 9, 9}), (Rect{9, 9, 9, 9}));
    EXPECT_EQ(readRect(ini, "c", "empty"), Rect{});
    EXPECT_EQ(readInteger(ini, "c", "word", -1), -1);
    EXPECT_EQ(readPoint(ini, "c", "point", {1, 1}), (Point{1, 1}));
    EXPECT_EQ(WarningLog::messages().size(), 4u);
    EXPECT_NE(WarningLog::messages()[0].find("[c] short=1,2,3"), std::string::npos) << WarningLog::messages()[0];

    WarningLog::messages().clear();
    EXPECT_EQ(readInteger(ini, "c", "good", -1), 5);
    EXPECT_EQ(readInteger(ini, "c", "missing", -1), -1);
    EXPECT_EQ(readInteger(ini, "c", "colour", 0), static_cast<int32_t>(0xFF000013));
    // A flag read of the text 5 gives true.
    EXPECT_TRUE(readBool(ini, "c", "good", false));
    EXPECT_TRUE(WarningLog::messages().empty()) << "missing keys are not worth a message";

    IniText out;
    // The value is written in decimal, the same value the integer test reads from 0xFF000013.
    writeInteger(out, "c", "colour", systemColor(19));
    EXPECT_EQ(out.readString("c", "colour", ""), "-16777197");
}

TEST(SkinValues, ColoursAreBlueGreenRed)
{
    // The low byte is red and the high byte blue, so 0x0000FF gives pure red while 0xFF00FF reads
    // the same either way.
    EXPECT_EQ(toQColor(0xFF00FF), QColor(255, 0, 255));
    EXPECT_EQ(toQColor(0x008000), QColor(0, 128, 0));
    EXPECT_EQ(toQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_TRUE(toQColor(systemColor(19)).isValid());
}

}  // namespace
