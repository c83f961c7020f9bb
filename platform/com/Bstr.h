#pragma once

#include <string>
#include <string_view>

namespace com {

// A UTF-16 string, as strings cross the COM-like boundaries.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::u16string text) : text_(std::move(text)) {}
    Bstr(const char16_t* text) : text_(text ? text : u"") {}

    static Bstr fromUtf8(std::string_view utf8);
    std::string toUtf8() const;

    const std::u16string& str() const { return text_; }
    bool empty() const { return text_.empty(); }
    size_t length() const { return text_.size(); }
    bool operator==(const Bstr&) const = default;

private:
    std::u16string text_;
};

}  // namespace com

// The program's 8-bit strings are UTF-8; malformed bytes become U+FFFD rather than being lost silently.
com::Bstr AnsiToBstr(std::string_view text);
std::string BstrToAnsi(const com::Bstr& text);
