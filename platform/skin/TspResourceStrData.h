#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qorvel::skin {

// The texts that skinned windows show on their own (window menu, caption-button hints, edit
// menu, message-box buttons, the file, font, colour, print and find dialogs) and the character
// set they are drawn in. A Japanese character set makes the skin's style prefer a CJK font.
class TspResourceStrData {
public:
    enum class CharSet { Default, ShiftJis };

    // The 120 built-in English texts, in their fixed key order.
    TspResourceStrData();

    CharSet GetCharSet() const { return charSet_; }
    void SetCharSet(CharSet charSet) { charSet_ = charSet; }

    const std::vector<std::pair<std::string, std::string>>& ResStrings() const { return strings_; }
    // The text of a key, or an empty text for an unknown key.
    std::string GetResStr(std::string_view key) const;
    void SetResStr(std::string_view key, std::string text);

private:
    CharSet charSet_ = CharSet::Default;
    std::vector<std::pair<std::string, std::string>> strings_;
};

}  // namespace qorvel::skin
