#pragma once

#include "platform/skin/IniText.h"

#include <QLoggingCategory>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QColor;
class QRect;

Q_DECLARE_LOGGING_CATEGORY(lcSkin)

namespace qorvel::skin {

// A rectangle of a skin picture: right and bottom are exclusive, so an empty rectangle is 0,0,0,0.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    QRect toQRect() const;
    bool operator==(const Rect&) const = default;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// Bold, italic, underline and strikeout in bits 0 to 3.
enum FontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using FontStyles = uint8_t;

// A skin colour: 0x00BBGGRR, or a system colour with 0xFF in the high byte and its number below.
using SkinColor = int32_t;
constexpr SkinColor systemColor(int number)
{
    return static_cast<SkinColor>(0xFF000000u | static_cast<uint32_t>(number));
}
QColor toQColor(SkinColor color);

// Text forms of the value kinds. The parsers answer nullopt for text they cannot take.
std::string formatRect(const Rect& rect);
std::string formatPoint(const Point& point);
std::string formatFontStyles(FontStyles styles);
std::optional<Rect> parseRect(std::string_view text);
std::optional<Point> parsePoint(std::string_view text);
// Decimal with an optional sign, or hexadecimal after "0x" or "$" (taken as 32 bits).
std::optional<int32_t> parseInteger(std::string_view text);
FontStyles parseFontStyles(std::string_view text);

// Reads one key of a section. A missing key gives the default silently; a value that cannot be
// parsed gives the default too and is logged with its section and key, so one damaged value
// never stops a skin from loading.
Rect readRect(const IniText& file, std::string_view section, std::string_view key, const Rect& fallback = {});
Point readPoint(const IniText& file, std::string_view section, std::string_view key, const Point& fallback = {});
int32_t readInteger(const IniText& file, std::string_view section, std::string_view key, int32_t fallback);
bool readBool(const IniText& file, std::string_view section, std::string_view key, bool fallback);
FontStyles readFontStyles(const IniText& file, std::string_view section, std::string_view key);

void writeRect(IniText& file, std::string_view section, std::string_view key, const Rect& rect);
void writePoint(IniText& file, std::string_view section, std::string_view key, const Point& point);
void writeInteger(IniText& file, std::string_view section, std::string_view key, int32_t value);
void writeBool(IniText& file, std::string_view section, std::string_view key, bool value);
void writeFontStyles(IniText& file, std::string_view section, std::string_view key, FontStyles styles);

}  // namespace qorvel::skin
