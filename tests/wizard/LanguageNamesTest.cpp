/*
 * Tests language naming. GetLanguageName looks up two-letter codes exactly, ShownLanguageName
 * prefers the program's text for its own languages through a callback, and LanguageCodeText turns
 * a packed DVD code into its letters.
 */
#include "wizard/source/LanguageNames.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageNames, ExactLowerCaseCodesGiveTheProgramsOwnNames)
{
    // Lookups are exact and case-sensitive. The table holds "iw", "jw" and "ji", so "he", "jv" and
    // "yi" give nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"en", "English"},
        {"sd", "Sindhi"},
        {"gd", "Scots Gaelic"},
        {"cs", "Czech (Ceske)"},
        {"iw", "Hebrew"},
        {"jw", "Javanese"},
        {"sh", "Serbo-Crotain"},
        {"de", "Deutsch (German)"},
        {"om", "Afan (Oromo)"},
        {"uk", "Ukranian"},
        {"ji", "Yiddish"},
        {"aa", "Afar"},
        {"zu", "Zulu"},
        // not held, or not in this exact form
        {"EN", ""},
        {"en ", ""},
        {"e", ""},
        {"", ""},
        {"he", ""},
        {"id", ""},
        {"jv", ""},
        {"yi", ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(GetLanguageName(code), name) << '"' << code << '"';
}

TEST(LanguageNames, TheProgramsLanguagesAreNamedInTheLanguageShown)
{
    // Gives the program's texts in German, by the language number ShownLanguageName passes to it.
    const auto german = [](int language) {
        static const char* const names[] = {"Englisch", "Russisch", "Deutsch",  "Französisch",
                                            "Spanisch", "",         "Japanisch"};
        return std::string(names[language]);
    };
    const std::pair<const char*, const char*> cases[] = {
        {"en", "Englisch"},
        {"de", "Deutsch"},
        {"ja", "Japanisch"},
        {"it", "Italian"},             // no text for it: the program's own name
        {"nl", "Dutch (Nederlands)"},  // not one of the program's languages
        {"xx", ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(ShownLanguageName(code, german), name) << code;
}

TEST(LanguageNames, DvdCodeCarriesTheFirstLetterInTheHighByte)
{
    // ('e' << 8) | 'n' puts 'e' in the high byte and comes out as "en"; a code of 0 gives "".
    EXPECT_EQ(LanguageCodeText(('e' << 8) | 'n'), "en");
    EXPECT_EQ(LanguageCodeText(('d' << 8) | 'e'), "de");
    EXPECT_EQ(LanguageCodeText(0), "");
    EXPECT_EQ(GetLanguageName(LanguageCodeText(('f' << 8) | 'r')), "French");
}

}  // namespace
