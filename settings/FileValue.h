#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A value that cannot be converted to its field's type. The message names the element.
class ProfileFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value of a profile file: the text of the first child element of a name, or an attribute,
// converted to a field's type independently of the user's locale. A missing value reads as
// the integer 0 (0, false, or the text "0"); text that does not convert throws ProfileFileError.
class FileValue {
public:
    static FileValue element(pugi::xml_node parent, const char* name);
    static FileValue attribute(pugi::xml_node node, const char* name);

    bool present() const { return text_.has_value(); }
    // Present but without any text (<Device/>).
    bool empty() const { return text_ && text_->find_first_not_of(" \t\r\n") == std::string::npos; }

    int64_t int64() const;
    int32_t int32() const;
    int16_t int16() const;
    bool flag() const;    // "true" or "false" in any letter case, or a number: 0 is false
    double real() const;  // an XML decimal number with a point, finite
    std::string text() const;

private:
    FileValue(std::optional<std::string> text, pugi::xml_node owner, const char* name, bool isAttribute)
        : text_(std::move(text)), owner_(owner), name_(name), isAttribute_(isAttribute)
    {
    }
    [[noreturn]] void fail(const char* expected) const;
    template <class T>
    T integer(const char* expected) const;

    std::optional<std::string> text_;
    pugi::xml_node owner_;
    const char* name_;
    bool isAttribute_;
};

// Locale-independent number texts, shared by the readers and the writer.
namespace numbertext {
std::optional<int64_t> parseInteger(std::string_view text);  // optional sign, digits, blanks around
std::optional<double> parseDecimal(std::string_view text);   // finite numbers only
std::string formatInteger(int64_t value);
std::string formatDecimal(double value);  // shortest text that reads back to the same double
}  // namespace numbertext
