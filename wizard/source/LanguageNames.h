#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The English name of a DVD audio or subtitle language from its two-letter code ("en" gives
// "English"); the empty text for a code the table does not hold. The match is exact and
// case-sensitive: DVDs store the codes in lower case.
std::string GetLanguageName(std::string_view code);

// The name of a track's language in the language shown: `programLanguageName(n)` for the
// seven languages of the program (n: 0 English, 1 Russian, 2 German, 3 French, 4 Spanish,
// 5 Italian, 6 Japanese) where it gives a name, else GetLanguageName's.
std::string ShownLanguageName(std::string_view code, const std::function<std::string(int)>& programLanguageName);

// The two letters of a DVD language code (first letter in the high byte); empty for 0.
std::string LanguageCodeText(int32_t code);
