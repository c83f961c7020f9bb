/*
 * Maps two-letter DVD language codes to display names through a fixed table searched in order, and
 * turns a numeric code into its two letters. For the seven interface languages of the program,
 * ShownLanguageName asks the caller's callback for a translated name first and falls back to
 * GetLanguageName. The table sits in an anonymous namespace, so these functions are its only
 * readers.
 */
#include "wizard/source/LanguageNames.h"

#include <array>
#include <cstdint>

namespace {

// Both fields view string literals with static storage, so the constexpr table needs no
// construction at start-up and the views never dangle.
struct LanguageRow {
    // Lower-case letters, matched exactly against the whole code.
    std::string_view code;
    // Returned as written, including alternate spellings and the parenthesised native names.
    std::string_view name;
};

// The names are the program's own, spellings included, as users have seen them in the track
// lists. Yiddish answers to "ji", its code in the edition of ISO 639 that DVD authoring
// follows (later renamed "yi").
constexpr std::array kLanguages{
    LanguageRow{"ab", "Abkhazian"},
    LanguageRow{"aa", "Afar"},
    LanguageRow{"af", "Afrikaans"},
    LanguageRow{"sq", "Albanian"},
    LanguageRow{"am", "Amharic, Ameharic"},
    LanguageRow{"ar", "Arabic"},
    LanguageRow{"hy", "Armenian"},
    LanguageRow{"as", "Assamese"},
    LanguageRow{"ay", "Aymara"},
    LanguageRow{"az", "Azerbaijani"},
    LanguageRow{"ba", "Bashkir"},
    LanguageRow{"eu", "Basque"},
    LanguageRow{"bn", "Bengali, Bangla"},
    LanguageRow{"dz", "Bhutani"},
    LanguageRow{"bh", "Bihari"},
    LanguageRow{"bi", "Bislama"},
    LanguageRow{"br", "Breton"},
    LanguageRow{"bg", "Bulgarian"},
    LanguageRow{"my", "Burmese"},
    LanguageRow{"be", "Byelorussian"},
    LanguageRow{"km", "Cambodian"},
    LanguageRow{"ca", "Catalan"},
    LanguageRow{"zh", "Chinese"},
    LanguageRow{"co", "Corsican"},
    LanguageRow{"hr", "Hrvatski (Croatian)"},
    LanguageRow{"cs", "Czech (Ceske)"},
    LanguageRow{"da", "Dansk (Danish)"},
    LanguageRow{"nl", "Dutch (Nederlands)"},
    LanguageRow{"en", "English"},
    LanguageRow{"eo", "Esperanto"},
    LanguageRow{"et", "Estonian"},
    LanguageRow{"fo", "Faroese"},
    LanguageRow{"fj", "Fiji"},
    LanguageRow{"fi", "Finnish"},
    LanguageRow{"fr", "French"},
    LanguageRow{"fy", "Frisian"},
    LanguageRow{"gl", "Galician"},
    LanguageRow{"ka", "Georgian"},
    LanguageRow{"de", "Deutsch (German)"},
    LanguageRow{"el", "Greek"},
    LanguageRow{"kl", "Greenlandic"},
    LanguageRow{"gn", "Guarani"},
    LanguageRow{"gu", "Gujarati"},
    LanguageRow{"ha", "Hausa"},
    LanguageRow{"iw", "Hebrew"},
    LanguageRow{"hi", "Hindi"},
    LanguageRow{"hu", "Hungarian"},
    LanguageRow{"is", "Islenka (Icelandic)"},
    LanguageRow{"ia", "Interlingua"},
    LanguageRow{"ie", "Interlingue"},
    LanguageRow{"ik", "Inupiak"},
    LanguageRow{"ga", "Irish"},
    LanguageRow{"it", "Italian"},
    LanguageRow{"ja", "Japanese"},
    LanguageRow{"jw", "Javanese"},
    LanguageRow{"kn", "Kannada"},
    LanguageRow{"ks", "Kashmiri"},
    LanguageRow{"kk", "Kazakh"},
    LanguageRow{"rw", "Kinyarwanda"},
    LanguageRow{"ky", "Kirghiz"},
    LanguageRow{"rn", "Kirundi"},
    LanguageRow{"ko", "Korean"},
    LanguageRow{"ku", "Kurdish"},
    LanguageRow{"lo", "Laothian"},
    LanguageRow{"la", "Latin"},
    LanguageRow{"lv", "Latvian, Lettish"},
    LanguageRow{"ln", "Lingala"},
    LanguageRow{"lt", "Lithuanian"},
    LanguageRow{"mk", "Macedonian"},
    LanguageRow{"mg", "Malagasy"},
    LanguageRow{"ms", "Malay"},
    LanguageRow{"ml", "Malayalam"},
    LanguageRow{"mt", "Maltese"},
    LanguageRow{"mi", "Maori"},
    LanguageRow{"mr", "Marathi"},
    LanguageRow{"mo", "Moldavian"},
    LanguageRow{"mn", "Mongolian"},
    LanguageRow{"na", "Nauru"},
    LanguageRow{"ne", "Nepali"},
    LanguageRow{"no", "Norwegian (Norsk)"},
    LanguageRow{"oc", "Occitan"},
    LanguageRow{"or", "Oriya"},
    LanguageRow{"om", "Afan (Oromo)"},
    LanguageRow{"pa", "Panjabi"},
    LanguageRow{"ps", "Pashto, Pushto"},
    LanguageRow{"fa", "Persian"},
    LanguageRow{"pl", "Polish"},
    LanguageRow{"pt", "Portuguese"},
    LanguageRow{"qu", "Quechua"},
    LanguageRow{"rm", "Rhaeto-Romance"},
    LanguageRow{"ro", "Romanian"},
    LanguageRow{"ru", "Russian"},
    LanguageRow{"sm", "Samoan"},
    LanguageRow{"sg", "Sangho"},
    LanguageRow{"sa", "Sanskrit"},
    LanguageRow{"gd", "Scots Gaelic"},
    LanguageRow{"sh", "Serbo-Crotain"},
    LanguageRow{"st", "Sesotho"},
    LanguageRow{"sr", "Serbian"},
    LanguageRow{"tn", "Setswana"},
    LanguageRow{"sn", "Shona"},
    LanguageRow{"sd", "Sindhi"},
    LanguageRow{"si", "Singhalese"},
    LanguageRow{"ss", "Siswati"},
    LanguageRow{"sk", "Slovak"},
    LanguageRow{"sl", "Slovenian"},
    LanguageRow{"so", "Somali"},
    LanguageRow{"es", "Spanish (Espanol)"},
    LanguageRow{"su", "Sundanese"},
    LanguageRow{"sw", "Swahili"},
    LanguageRow{"sv", "Svenska (Swedish)"},
    LanguageRow{"tl", "Tagalog"},
    LanguageRow{"tg", "Tajik"},
    LanguageRow{"tt", "Tatar"},
    LanguageRow{"ta", "Tamil"},
    LanguageRow{"te", "Telugu"},
    LanguageRow{"th", "Thai"},
    LanguageRow{"bo", "Tibetian"},
    LanguageRow{"ti", "Tigrinya"},
    LanguageRow{"to", "Tonga"},
    LanguageRow{"ts", "Tsonga"},
    LanguageRow{"tr", "Turkish"},
    LanguageRow{"tk", "Turkmen"},
    LanguageRow{"uk", "Ukranian"},
    LanguageRow{"ur", "Urdu"},
    LanguageRow{"uz", "Uzbek"},
    LanguageRow{"vi", "Vietnamese"},
    LanguageRow{"vo", "Volapuk"},
    LanguageRow{"cy", "Welsh"},
    LanguageRow{"wo", "Wolof"},
    LanguageRow{"ji", "Yiddish"},
    LanguageRow{"yo", "Yoruba"},
    LanguageRow{"xh", "Xhosa"},
    LanguageRow{"zu", "Zulu"},
};

}  // namespace

// Linear scan in table order: the first matching row wins, so if a code were listed twice only its
// earlier name could ever be returned.
std::string GetLanguageName(std::string_view code)
{
    for (const LanguageRow& row : kLanguages)
        if (row.code == code) return std::string(row.name);
    // An unknown, empty, upper-case or three-letter code falls through to the empty string, which
    // callers can test with empty().
    return {};
}

// Only the low 16 bits count: bits 8 to 15 give the first letter and bits 0 to 7 the second; any
// higher bits are ignored.
std::string LanguageCodeText(int32_t code)
{
    std::string text;
    // High byte first so the letters come out in reading order; for example 0x656E gives 'e' then
    // 'n', so "en".
    for (int shift : {8, 0}) {
        // Shifting as unsigned avoids right-shifting a negative int; the mask then keeps exactly
        // one byte.
        char c = char((uint32_t(code) >> shift) & 0xFF);
        // A zero byte is skipped rather than ending the text, so 0 gives "" and a code with only
        // its low byte set gives a single letter.
        if (c != 0) text += c;
    }
    return text;
}

std::string ShownLanguageName(std::string_view code, const std::function<std::string(int)>& programLanguageName)
{
    // The position in this list is the index handed to programLanguageName (0 English up to 6
    // Japanese); reordering it would change which translated name each code receives.
    static constexpr std::string_view kProgramLanguages[] = {"en", "ru", "de", "fr", "es", "it", "ja"};
    // Walked by index because the callback receives the position, not the code.
    for (std::size_t i = 0; i < std::size(kProgramLanguages); ++i)
        if (code == kProgramLanguages[i]) {
            // Called at most once per lookup, since each code appears only once in this list.
            std::string name = programLanguageName(static_cast<int>(i));
            // An empty answer does not end the lookup; the loop finds no other match and the
            // English table is used.
            if (!name.empty()) return name;
        }
    // Also reached for every code outside the seven; for example "nl" gives "Dutch (Nederlands)".
    return GetLanguageName(code);
}
