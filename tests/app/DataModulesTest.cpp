#include "app/PersistedNames.h"
#include "app/TLanguageData.h"
#include "app/TSkinData.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"

#include <gtest/gtest.h>

#include <optional>

using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;
using qorvel::registry::Value;
using qorvel::skin::TspResourceStrData;

namespace {

void setCurLang(const std::optional<Value>& value)
{
    if (value) RegistryStore::standard().writeValue(Hive::LocalMachine, ProductRegistryKey, persisted::value::CurLang, *value);
}

// A language file whose texts say which file and which language they come from.
std::string languageFile(const std::string& tag)
{
    std::string line = "IDS_21";
    for (const auto& language : qorvel::lang::TsiLangDispatcher::StandardLanguages()) line += "\t" + tag + " " + language;
    return "[Languages]\nName\tEnglish\tRussian\tGerman\tFrench\tSpanish\tItalian\tJapanese\n[TfrmMain]\n" + line + "\n";
}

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
    };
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + (c.curLang ? " CurLang set" : " no CurLang"));
        testsupport::TempRegistry registry;
        testsupport::TempDir dir;
        setCurLang(c.curLang);
        const auto exe = dir / "Cliprunner";
        if (c.sib) testsupport::writeFile(dir / "Cliprunner.sib", languageFile("sib"));
        if (c.sil) testsupport::writeFile(dir / "Cliprunner.sil", languageFile("sil"));

        TSkinData skin(exe);
        TLanguageData language(exe);
        ASSERT_EQ(LanguageData, &language);
        ASSERT_EQ(SkinData, &skin);
        EXPECT_EQ(mainTitle(), c.title);
        EXPECT_EQ(language.LangDispatcher.LangCount(), 7);
        if (c.title.empty()) {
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
    const std::vector<std::tuple<int, int, int>> languageCases = {
        {0, 7, 1}, {1, 7, 2}, {6, 7, 7}, {7, 7, 1}, {-1, 7, 1}, {1, 2, 2}, {2, 2, 1}, {0, 1, 1},
    };
    for (const auto& [curLang, count, language] : languageCases)
        EXPECT_EQ(TLanguageData::LanguageFor(curLang, count), language) << curLang << " of " << count;
    for (int curLang : {-1, 0, 1, 5, 8, 1000}) EXPECT_FALSE(TSkinData::UsesJapaneseCharSet(curLang)) << curLang;
    for (int curLang : {6, 7}) EXPECT_TRUE(TSkinData::UsesJapaneseCharSet(curLang)) << curLang;
}

TEST(DataModules, TheMessageBoxCaptionsAreBuiltIn)
{
    testsupport::TempRegistry registry;
    setCurLang(Value::fromDWord(6));
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "Cliprunner.sib", languageFile("sib"));
    TLanguageData language(dir / "Cliprunner");
    EXPECT_EQ(language.Lang.GetTextOrDefault("SMsgDlgCancel"), "キャンセル");
    EXPECT_EQ(language.Lang.GetTextOrDefault("SMsgDlgNoToAll"), "すべてにいいえ");
}

}  // namespace
