#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The English name of a DVD audio or subtitle language from its two-letter code ("en" gives
// "English"); the empty text for a code the table does not hold. The match is exact and
// case-sensitive: DVDs store the codes in lower case.
std::string GetLanguageName(std::string_view code);

// The two letters of a DVD language code (first letter in the high byte); empty for 0.
std::string LanguageCodeText(int32_t code);
