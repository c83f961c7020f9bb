/*
 * Tests how the language file beside the program (.sib or .sil), the CurLang registry value and
 * the locale together choose the active language, and whether the skin uses Shift-JIS. Each case
 * runs in a temporary registry and folder with LC_ALL overridden, builds TSkinData and
 * TLanguageData, and reads the main title. The title's tag and language name show which file and
 * which language are active. The static helpers for language numbers, locale parsing and decimal
 * points are checked on their own.
 */
#include "app/PersistedNames.h"
#include "app/TLanguageData.h"
#include "app/TSkinData.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;
using qorvel::registry::Value;
using qorvel::skin::TspResourceStrData;

namespace {

void setCurLang(const std::optional<Value>& value)
{
    // An empty optional leaves CurLang unwritten, so a case can test a missing value.
    if (value)
        RegistryStore::standard().writeValue(Hive::LocalMachine, ProductRegistryKey, persisted::value::CurLang, *value);
}

// A language file whose texts say which file and which language they come from.
std::string languageFile(const std::string& tag)
{
    // Each language gets a tab-separated column naming the file's tag and the language, for
    // example "sib Russian", so the shown title reveals both.
    std::string line = "IDS_21";
    for (const auto& language : qorvel::lang::TsiLangDispatcher::StandardLanguages())
        line += "\t" + tag + " " + language;
    return "[Languages]\nName\tEnglish\tRussian\tGerman\tFrench\tSpanish\tItalian\tJapanese\n[TfrmMain]\n" + line +
           "\n";
}

// Sets an environment variable for its lifetime.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name)
    {
        // The old value is kept so the destructor can restore it; a variable that was not set is
        // remembered as absent and is unset again.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue()
    {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is stored, so the name must outlive this object, as string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

std::string mainTitle()
{
    return qorvel::lang::TsiLang("TfrmMain", &LanguageData->LangDispatcher).GetTextOrDefault("IDS_21");
}

TEST(DataModules, LanguageFileAndCurLangChooseTheActiveLanguage)
{
    struct Case {
        bool sib, sil;
        std::optional<Value> curLang;
        std::string title;  // "" when no file is loaded
        bool japaneseCharSet;
        std::string locale = "C.UTF-8";  // LC_ALL
    };
    // Only DWORD values count: 0, values past the list such as 7 or 0xFFFFFFFF, and string or
    // binary values all give English. Value 7 still selects the Japanese character set.
    const std::vector<Case> cases = {
        {true, false, Value::fromDWord(1), "sib Russian", false},
        {false, true, Value::fromDWord(2), "sil German", false},
        {true, true, Value::fromDWord(3), "sib French", false},
        {true, false, std::nullopt, "sib English", false},
        {true, false, Value::fromDWord(0), "sib English", false},
        {true, false, Value::fromDWord(4), "sib Spanish", false},
        {true, false, Value::fromDWord(5), "sib Italian", false},
        {true, false, Value::fromDWord(6), "sib Japanese", true},
        {true, false, Value::fromDWord(7), "sib English", true},
        {true, false, Value::fromDWord(0xFFFFFFFFu), "sib English", false},
        {true, false, Value::fromString("6"), "sib English", false},
        {true, false, Value::fromBinary({6, 0, 0, 0}), "sib English", false},
        {false, false, Value::fromDWord(1), "", false},
        {true, false, std::nullopt, "sib German", false, "de_DE.UTF-8"},
        {true, false, std::nullopt, "sib Japanese", true, "ja_JP.UTF-8"},
        {true, false, Value::fromDWord(3), "sib French", false, "de_DE.UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + (c.curLang ? " CurLang set" : " no CurLang"));
        testsupport::TempRegistry registry;
        testsupport::TempDir dir;
        setCurLang(c.curLang);
        // Set for each case because, without CurLang, the locale decides the language.
        const EnvironmentValue locale("LC_ALL", c.locale);
        const auto exe = dir / "Cliprunner";
        if (c.sib) testsupport::writeFile(dir / "Cliprunner.sib", languageFile("sib"));
        if (c.sil) testsupport::writeFile(dir / "Cliprunner.sil", languageFile("sil"));

        // Building the modules sets the LanguageData and SkinData globals, checked just below; the
        // checks after the loop show that destroying them clears the globals again.
        TSkinData skin(exe);
        TLanguageData language(exe);
        ASSERT_EQ(LanguageData, &language);
        ASSERT_EQ(SkinData, &skin);
        EXPECT_EQ(mainTitle(), c.title);
        EXPECT_EQ(language.LangDispatcher.LangCount(), 7);
        if (c.title.empty()) {
            // With no file loaded, the first language, numbered 1, is active.
            EXPECT_EQ(language.LangDispatcher.ActiveLanguage(), 1);
        }
        EXPECT_EQ(skin.GlobalSkinData.ResourceStrData().GetCharSet() == TspResourceStrData::CharSet::ShiftJis,
                  c.japaneseCharSet);
    }
    EXPECT_EQ(LanguageData, nullptr);
    EXPECT_EQ(SkinData, nullptr);
}

TEST(DataModules, LanguageNumbersAndCharacterSets)
{
    // Each tuple is CurLang, language count and expected language: CurLang n gives n+1 while n+1
    // is within the count, else 1. For example, 2 of 2 gives 1.
    const std::vector<std::tuple<int, int, int>> languageCases = {
        {0, 7, 1}, {1, 7, 2}, {6, 7, 7}, {7, 7, 1}, {-1, 7, 1}, {1, 2, 2}, {2, 2, 1}, {0, 1, 1},
    };
    for (const auto& [curLang, count, language] : languageCases)
        EXPECT_EQ(TLanguageData::LanguageFor(curLang, count), language) << curLang << " of " << count;
    for (int curLang : {-1, 0, 1, 5, 8, 1000}) EXPECT_FALSE(TSkinData::UsesJapaneseCharSet(curLang)) << curLang;
    for (int curLang : {6, 7}) EXPECT_TRUE(TSkinData::UsesJapaneseCharSet(curLang)) << curLang;
}

TEST(DataModules, TheLocaleNamesTheLanguageWithoutCurLang)
{
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        int curLang;
    };
    // The fields are LANGUAGE, LC_ALL, LC_MESSAGES and LANG, and the earliest non-empty one
    // decides. "ja:en" wins over LC_ALL C, while ":ja", whose first entry is empty, leaves LANG to
    // decide. "DE-de" still reads as German, but "deu" matches nothing.
    const Case cases[] = {
        {"", "", "", "", 0},
        {"", "", "", "C.UTF-8", 0},
        {"", "", "", "POSIX", 0},
        {"", "", "", "ru_RU.UTF-8", 1},
        {"", "", "", "de_AT", 2},
        {"", "", "", "fr_CA.UTF-8@euro", 3},
        {"", "", "es_MX.UTF-8", "de_DE.UTF-8", 4},
        {"", "it_IT.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", 5},
        {"ja:en", "C.UTF-8", "", "de_DE.UTF-8", 6},
        {"pt_BR:de", "", "", "ru_RU.UTF-8", 0},  // the list's first entry speaks, a language not among ours
        {"", "pt_BR.UTF-8", "", "ru_RU.UTF-8", 0},
        {"", "", "", "DE-de", 2},
        {"", "", "", "deu", 0},
        {":ja", "", "", "fr_FR", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLanguageData::CurLangOfLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.curLang)
            << c.language << " | " << c.lcAll << " | " << c.lcMessages << " | " << c.lang;
}

// Numbers are written as the language shown writes them, whatever the user's own locale.
TEST(DataModules, NumbersFollowTheLanguageShown)
{
    const struct {
        const char* code;
        QString decimalPoint;
    } cases[] = {
        {"de", ","}, {"ru", ","}, {"fr", ","}, {"es", ","}, {"it", ","}, {"en", "."}, {"ja", "."}, {"", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLanguageData::LocaleOfLanguage(c.code).decimalPoint(), c.decimalPoint) << c.code;
}

TEST(DataModules, TheMessageBoxCaptionsAreBuiltIn)
{
    testsupport::TempRegistry registry;
    // CurLang 6 selects Japanese. The file written here holds only IDS_21, so the dialog captions
    // checked below must come from built-in texts.
    setCurLang(Value::fromDWord(6));
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "Cliprunner.sib", languageFile("sib"));
    TLanguageData language(dir / "Cliprunner");
    EXPECT_EQ(language.Lang.GetTextOrDefault("SMsgDlgCancel"), "キャンセル");
    EXPECT_EQ(language.Lang.GetTextOrDefault("SMsgDlgNoToAll"), "すべてにいいえ");
}

}  // namespace
