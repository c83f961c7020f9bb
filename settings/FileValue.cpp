/*
 * Turns the text of an XML element or attribute into integers, decimals, flags or strings for the
 * profile readers. numbertext parses whole trimmed strings with from_chars and formats numbers
 * with to_chars, so the numbers it writes it can read back. FileValue holds the optional text
 * together with the owning node and name. Every accessor returns 0, false or "0" when the text is
 * absent, and throws ProfileFileError, with a path built by fail, when the text is present but
 * malformed.
 */
#include "settings/FileValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace numbertext {

namespace {

// An all-blank text becomes empty, which the parsers then reject.
std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// from_chars takes no leading '+'; a '+' followed by another sign must still fail.
std::string_view withoutPlus(std::string_view text)
{
    // E.g. "+5" becomes "5", while "+-5" and a lone "+" stay as they are and fail to parse.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

}  // namespace

std::optional<int64_t> parseInteger(std::string_view text)
{
    text = withoutPlus(trimmed(text));
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, as in "12abc", or a number beyond the int64 range make the parse fail.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseDecimal(std::string_view text)
{
    text = withoutPlus(trimmed(text));
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Texts such as "inf" or "nan", and values too large for a double, are refused.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatInteger(int64_t value)
{
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string formatDecimal(double value)
{
    char buffer[40];
    // to_chars without a format gives the shortest text that reads back as the same double.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

}  // namespace numbertext

namespace {

std::string textOf(pugi::xml_node element)
{
    std::string text;
    // Only direct text and CDATA children count, so comments and nested elements are skipped:
    // "<a>1<!--x-->2</a>" gives "12".
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

}  // namespace

FileValue FileValue::element(pugi::xml_node parent, const char* name)
{
    pugi::xml_node child = parent.child(name);
    return FileValue(child ? std::optional(textOf(child)) : std::nullopt, parent, name, false);
}

FileValue FileValue::attribute(pugi::xml_node node, const char* name)
{
    pugi::xml_attribute a = node.attribute(name);
    return FileValue(a ? std::optional<std::string>(a.value()) : std::nullopt, node, name, true);
}

void FileValue::fail(const char* expected) const
{
    // Name the value by its path below the profile's own element, which is what a person
    // editing the file looks for.
    std::string where = name_;
    where.insert(0, isAttribute_ ? "@" : "/");
    // Walks up through element parents, prefixing each name, and stops after adding the one named
    // preset or on reaching the document. E.g. a FrameRate element under VideoSettings under
    // preset gives "preset/VideoSettings/FrameRate".
    for (pugi::xml_node n = owner_; n && n.type() == pugi::node_element; n = n.parent()) {
        where.insert(0, n.name());
        if (std::string_view(n.name()) == "preset") break;
        where.insert(0, "/");
    }
    throw ProfileFileError(where + ": \"" + *text_ + "\" is not " + expected);
}

int64_t FileValue::int64() const
{
    if (!text_) return 0;
    if (auto v = numbertext::parseInteger(*text_)) return *v;
    fail("an integer");
}

template <class T>
T FileValue::integer(const char* expected) const
{
    if (!text_) return 0;
    auto v = numbertext::parseInteger(*text_);
    // Values outside T's range fail like non-numbers; e.g. "40000" is refused by int16.
    if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) fail(expected);
    return static_cast<T>(*v);
}

int32_t FileValue::int32() const { return integer<int32_t>("a 32-bit integer"); }
int16_t FileValue::int16() const { return integer<int16_t>("a 16-bit integer"); }

bool FileValue::flag() const
{
    if (!text_) return false;
    std::string word;
    // All blanks are dropped and ASCII capitals lowered, so " True " reads as true. Any other text
    // is read as a number, and any non-zero value is true.
    for (char c : *text_)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (word == "true") return true;
    if (word == "false") return false;
    if (auto v = numbertext::parseDecimal(*text_)) return *v != 0.0;
    fail("true, false or a number");
}

double FileValue::real() const
{
    if (!text_) return 0.0;
    if (auto v = numbertext::parseDecimal(*text_)) return *v;
    fail("a decimal number");
}

// An absent value reads as the text "0".
std::string FileValue::text() const { return text_ ? *text_ : std::string("0"); }
