/*
 * Converts skin descriptor values between INI text and typed values: rectangles, points, integers,
 * booleans, font-style lists and colours. Each read function looks the key up with IniText::find
 * and parses the text. A missing key yields the caller's fallback silently, while text that does
 * not parse is logged under the "qorvel.skin" category and also yields the fallback. Each write
 * function formats the value and stores it with writeString, using the same comma order the
 * parsers expect. toQColor turns a stored colour number into a QColor, mapping marked system
 * colours onto the application palette.
 */
#include "platform/skin/SkinValues.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QRect>

#include <array>
#include <charconv>

Q_LOGGING_CATEGORY(lcSkin, "qorvel.skin")

namespace qorvel::skin {

namespace {

// This order fixes the order of names in formatted text; parsing accepts the names in any order.
constexpr std::array<std::pair<FontStyle, std::string_view>, 4> kStyleNames = {{
    {fsBold, "fsbold"},
    {fsItalic, "fsitalic"},
    {fsUnderline, "fsunderline"},
    {fsStrikeOut, "fsstrikeout"},
}};

// A coordinate keeps only the digits of its part, so "-5" and " 5" both read as 5; a part
// without digits, or one too large for 32 bits, is not a coordinate.
std::optional<int32_t> parseCoordinate(std::string_view part)
{
    // The value is held in 64 bits and checked after every digit, so "2147483648" is rejected
    // before it could wrap; spaces are skipped like any non-digit, so "1 2" reads as 12.
    int64_t value = 0;
    bool any = false;
    for (char c : part) {
        if (c < '0' || c > '9') continue;
        any = true;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return std::nullopt;
    }
    if (!any) return std::nullopt;
    return static_cast<int32_t>(value);
}

template <std::size_t N>
std::optional<std::array<int32_t, N>> parseCoordinates(std::string_view text)
{
    std::array<int32_t, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto comma = text.find(',');
        auto value = parseCoordinate(text.substr(0, comma));
        if (!value) return std::nullopt;
        values[i] = *value;
        if (comma == std::string_view::npos) {
            if (i + 1 < N) return std::nullopt;
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return values;
}

void logMalformed(std::string_view section, std::string_view key, std::string_view value, const char* kind)
{
    qCWarning(lcSkin).noquote() << QStringLiteral("[%1] %2=%3 is not a valid %4; the default is used")
                                       .arg(QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())),
                                            QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                                            QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())),
                                            QLatin1String(kind));
}

template <typename T, typename Parse>
T readParsed(const IniText& file, std::string_view section, std::string_view key, const T& fallback, Parse parse,
             const char* kind)
{
    // An absent key returns the fallback with no warning; a present but unparsable value,
    // including an empty one, is logged first.
    const auto text = file.find(section, key);
    if (!text) return fallback;
    if (auto value = parse(*text)) return *value;
    logMalformed(section, key, *text, kind);
    return fallback;
}

}  // namespace

QRect Rect::toQRect() const { return QRect(left, top, width(), height()); }

QColor toQColor(SkinColor color)
{
    // Top byte 0xFF marks a system colour picked by the low byte, and any unlisted index gives the
    // window colour; otherwise the low three bytes are red, green and blue, e.g. 0x00336699 gives
    // red 0x99, green 0x66, blue 0x33, with the top byte ignored.
    const auto bits = static_cast<uint32_t>(color);
    if ((bits & 0xFF000000u) == 0xFF000000u) {
        // The few system colours a skin uses, mapped onto the application palette.
        const QPalette palette = QGuiApplication::palette();
        switch (bits & 0xFFu) {
            case 5: return palette.color(QPalette::Base);        // window background
            case 8: return palette.color(QPalette::Text);        // window text
            case 13: return palette.color(QPalette::Highlight);  // highlight
            case 14: return palette.color(QPalette::HighlightedText);
            case 15: return palette.color(QPalette::Button);  // button face
            case 17: return palette.color(QPalette::Disabled, QPalette::Text);
            case 18: return palette.color(QPalette::ButtonText);
            case 19: return palette.color(QPalette::Inactive, QPalette::WindowText);
            default: return palette.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

std::string formatRect(const Rect& rect)
{
    // Written as left,top,right,bottom, the same order parseRect reads back.
    return std::to_string(rect.left) + ',' + std::to_string(rect.top) + ',' + std::to_string(rect.right) + ',' +
           std::to_string(rect.bottom);
}

std::string formatPoint(const Point& point) { return std::to_string(point.x) + ',' + std::to_string(point.y); }

std::string formatFontStyles(FontStyles styles)
{
    // Example: bold and underline give "fsbold,fsunderline"; no styles give an empty string.
    std::string text;
    for (const auto& [style, name] : kStyleNames) {
        if (!(styles & style)) continue;
        if (!text.empty()) text += ',';
        text += name;
    }
    return text;
}

std::optional<Rect> parseRect(std::string_view text)
{
    auto v = parseCoordinates<4>(text);
    if (!v) return std::nullopt;
    return Rect{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

std::optional<Point> parsePoint(std::string_view text)
{
    auto v = parseCoordinates<2>(text);
    if (!v) return std::nullopt;
    return Point{(*v)[0], (*v)[1]};
}

std::optional<int32_t> parseInteger(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars on an unsigned value takes neither a sign nor a "0x" prefix, so both are stripped
    // here; the rest must then be consumed entirely, so "12ab" fails, and so does a bare "0x" or
    // "$".
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (base == 16) {
        // Hexadecimal is a bit pattern: 0xFF000013 is the system colour 19, a negative number.
        if (magnitude > UINT32_MAX) return std::nullopt;
        const auto bits = static_cast<uint32_t>(magnitude);
        // The sign negates the bit pattern modulo 2^32: "-$10" gives 0xFFFFFFF0, read as -16, and
        // "0xFFFFFFFF" reads as -1.
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (negative) {
        // A negative decimal may reach one past INT32_MAX, so "-2147483648" is accepted while
        // "2147483648" is rejected.
        if (magnitude > static_cast<uint64_t>(INT32_MAX) + 1) return std::nullopt;
        return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    }
    if (magnitude > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
    return static_cast<int32_t>(magnitude);
}

FontStyles parseFontStyles(std::string_view text)
{
    const std::string folded = foldCase(text);
    FontStyles styles = 0;
    for (const auto& [style, name] : kStyleNames)
        if (folded.find(name) != std::string::npos) styles |= style;
    return styles;
}

Rect readRect(const IniText& file, std::string_view section, std::string_view key, const Rect& fallback)
{
    return readParsed(file, section, key, fallback, parseRect, "rectangle");
}

Point readPoint(const IniText& file, std::string_view section, std::string_view key, const Point& fallback)
{
    return readParsed(file, section, key, fallback, parsePoint, "point");
}

int32_t readInteger(const IniText& file, std::string_view section, std::string_view key, int32_t fallback)
{
    return readParsed(file, section, key, fallback, parseInteger, "number");
}

bool readBool(const IniText& file, std::string_view section, std::string_view key, bool fallback)
{
    // Any nonzero integer is true, so "2" and "-1" both read as true; text that is not a number
    // logs a warning and gives the fallback.
    return readInteger(file, section, key, fallback ? 1 : 0) != 0;
}

FontStyles readFontStyles(const IniText& file, std::string_view section, std::string_view key)
{
    // A missing key becomes empty text and so no styles; this reader never logs a warning.
    return parseFontStyles(file.find(section, key).value_or(std::string_view{}));
}

void writeRect(IniText& file, std::string_view section, std::string_view key, const Rect& rect)
{
    file.writeString(section, key, formatRect(rect));
}

void writePoint(IniText& file, std::string_view section, std::string_view key, const Point& point)
{
    file.writeString(section, key, formatPoint(point));
}

void writeInteger(IniText& file, std::string_view section, std::string_view key, int32_t value)
{
    file.writeString(section, key, std::to_string(value));
}

void writeBool(IniText& file, std::string_view section, std::string_view key, bool value)
{
    file.writeString(section, key, value ? "1" : "0");
}

void writeFontStyles(IniText& file, std::string_view section, std::string_view key, FontStyles styles)
{
    file.writeString(section, key, formatFontStyles(styles));
}

}  // namespace qorvel::skin
