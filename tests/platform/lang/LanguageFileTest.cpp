/*
 * Tests the tab-separated language file and the lookups built on it. A [Languages] line names the
 * columns, then each form section holds lines of a key followed by one text per language. Parsing
 * and formatting round-trip, and damaged lines are dropped without losing the rest. TsiLang looks
 * up one form's texts through a TsiLangDispatcher, which holds the file and the active language,
 * falling back to English and to built-in texts, and LoadAllFromFile replaces the language list
 * with the file's.
 */
#include "platform/lang/LanguageFile.h"
#include "platform/lang/TsiLang.h"
#include "platform/lang/TsiLangDispatcher.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace qorvel::lang;

namespace {

// IDS_35 has an empty German column and stops after French, and chbCheck has English only; the
// texts use the escapes \s for a blank, \n, \t and \\.
const std::string kFile =
    "# comment\n"
    "[Languages]\n"
    "Name\tEnglish\tRussian\tGerman\tFrench\tSpanish\tItalian\tJapanese\n"
    "\n"
    "[TFormMessageDlg]\n"
    "IDS_20\tSave as...\tСохранить как\tSpeichern unter\tEnregistrer\tGuardar como\tSalva\\s\t...として保存する\n"
    "IDS_35\tInformation\tИнформация\t\tInfo\n"
    "chbCheck.Caption\tDon't show this message again\n"
    "\n"
    "[TfrmMain]\n"
    "IDS_53\tLine one\\nline two\\ttab \\\\ backslash\n";

TEST(LanguageFile, ReadsFormsKeysAndColumns)
{
    auto file = LanguageFile::parse(kFile);
    EXPECT_EQ(file.languages(), TsiLangDispatcher::StandardLanguages());
    EXPECT_EQ(file.forms(), (std::vector<std::string>{"TFormMessageDlg", "TfrmMain"}));
    // Form and key names are matched regardless of case.
    const auto* save = file.find("tformmessagedlg", "ids_20");
    ASSERT_TRUE(save);
    // Seven texts, English through Japanese; the key is not counted among them.
    ASSERT_EQ(save->size(), 7u);
    EXPECT_EQ((*save)[5], "Salva ") << "an escaped trailing blank survives";
    EXPECT_EQ((*save)[6], "...として保存する");
    // Missing trailing columns are not padded: IDS_35 has four texts, its empty German one
    // included.
    EXPECT_EQ(file.find("TFormMessageDlg", "IDS_35")->size(), 4u);
    EXPECT_EQ(file.find("TfrmMain", "IDS_53")->front(), "Line one\nline two\ttab \\ backslash");
    EXPECT_FALSE(file.find("TfrmMain", "IDS_20"));
    EXPECT_FALSE(file.find("TNoSuchForm", "IDS_20"));

    // Formatting the reparsed output gives identical text, and the escaped blank survives a second
    // parse.
    auto again = LanguageFile::parse(file.format());
    EXPECT_EQ(again.format(), file.format());
    EXPECT_EQ(again.find("TFormMessageDlg", "IDS_20")->at(5), "Salva ");
}

TEST(LanguageFile, SkipsDamagedLinesAndKeepsTheRest)
{
    // Only IDS_2, IDS_3 and IDS_4 survive. Lines before a valid header or under a broken one are
    // skipped, and so are lines without a tab or with an empty key. A repeated key keeps its first
    // text, CRLF endings are accepted, and an indented # or [ counts as a comment or broken
    // header.
    auto file = LanguageFile::parse(
        "stray line before any section\n"
        "[TfrmMain\n"
        "IDS_1\tlost with its broken header\n"
        "[TfrmMain]\r\n"
        "no tab on this line\r\n"
        "\tno key\r\n"
        "IDS_2\tfirst\r\n"
        "IDS_2\tsecond\r\n"
        "IDS_3\tkept\r\n"
        " #\tan indented comment, not the key \"#\"\r\n"
        "IDS_4\tkept\r\n"
        " [\tan indented broken header, not the key \"[\"\r\n"
        "IDS_5\tlost with that header\r\n");
    // There is no [Languages] section, so the language list stays empty.
    EXPECT_TRUE(file.languages().empty());
    EXPECT_EQ(file.keys("TfrmMain"), (std::vector<std::string>{"IDS_2", "IDS_3", "IDS_4"}));
    EXPECT_EQ(file.find("TfrmMain", "IDS_2")->front(), "first");
}

TEST(LanguageFile, EscapesRoundTrip)
{
    // Includes empty and blank-only text and a literal \s, so escaping must not be ambiguous.
    for (std::string text : {"", " ", "  two  ", "a\tb\nc\\d", "trailing\\", "\\s literal", "日本語 テキスト"})
        EXPECT_EQ(LanguageFile::unescape(LanguageFile::escape(text)), text) << text;
    // Only the leading and trailing blanks are written as \s; the inner one stays a blank.
    EXPECT_EQ(LanguageFile::escape(" a b "), "\\sa b\\s");
}

TEST(TsiLang, TextsFollowTheActiveLanguageWithEnglishFallback)
{
    // One entry per standard language in order; an empty entry falls back to English.
    static constexpr BuiltInText builtIn[] = {
        {"IDS_1", {"OK", "ОК", "OK", "OK", "Aceptar", "OK", "はい"}},
        {"IDS_35", {"Built-in information", "", "", "", "", "", ""}},
    };
    TsiLangDispatcher dispatcher;
    TsiLang lang("TFormMessageDlg", &dispatcher, builtIn);
    // Before any SetActiveLanguage call the active language is English.
    EXPECT_EQ(lang.GetTextOrDefault("IDS_1"), "OK");
    ASSERT_TRUE(dispatcher.SetActiveLanguage(5));
    EXPECT_EQ(lang.GetTextOrDefault("IDS_1"), "Aceptar");
    EXPECT_EQ(lang.GetTextOrDefault("IDS_35"), "Built-in information") << "no file yet: the built-in English";
    EXPECT_EQ(lang.GetTextOrDefault("IDS_999"), "");
    // With no file and no built-in entry, Translate returns the design text it was given.
    EXPECT_EQ(lang.Translate("btnOk.Caption", "design"), "design");

    dispatcher.SetFile(std::make_shared<LanguageFile>(LanguageFile::parse(kFile)));
    // Once a file is set, keys it lacks still come from the built-in table.
    EXPECT_EQ(lang.GetTextOrDefault("IDS_1"), "Aceptar") << "a key the file lacks keeps its built-in text";
    ASSERT_TRUE(dispatcher.SetActiveLanguage(3));
    EXPECT_EQ(lang.GetTextOrDefault("IDS_35"), "Information") << "empty German column: the file's English";
    ASSERT_TRUE(dispatcher.SetActiveLanguage(4));
    EXPECT_EQ(lang.GetTextOrDefault("IDS_35"), "Info");
    ASSERT_TRUE(dispatcher.SetActiveLanguage(6));
    // Italian, language 6, lies past IDS_35's four texts, so the English text is used.
    EXPECT_EQ(lang.GetTextOrDefault("IDS_35"), "Information") << "a column beyond the line's end";
    EXPECT_EQ(lang.GetTextOrDefault("IDS_20"), "Salva ");
    EXPECT_EQ(lang.Translate("chbCheck.Caption", "design"), "Don't show this message again");

    // 0 and 8 are outside the seven languages; the refused calls leave the active language at 6.
    EXPECT_FALSE(dispatcher.SetActiveLanguage(0));
    EXPECT_FALSE(dispatcher.SetActiveLanguage(8));
    EXPECT_EQ(dispatcher.ActiveLanguage(), 6);
}

TEST(TsiLangDispatcher, LoadAllFromFileTakesTheFilesLanguages)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "two.sib",
                           "[Languages]\nName\tEnglish\tJapanese\n[TfrmMain]\nIDS_21\tTitle\tタイトル\n");
    TsiLangDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.SetActiveLanguage(7));
    // A missing file fails, leaving the seven standard languages and no file.
    EXPECT_FALSE(dispatcher.LoadAllFromFile(dir / "missing.sib"));
    EXPECT_EQ(dispatcher.LangCount(), 7);
    EXPECT_EQ(dispatcher.File(), nullptr);

    ASSERT_TRUE(dispatcher.LoadAllFromFile(dir / "two.sib"));
    EXPECT_EQ(dispatcher.FileName(), dir / "two.sib");
    EXPECT_EQ(dispatcher.LangCount(), 2);
    // The file has two languages, so the active language 7 falls back to 1.
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1) << "language 7 no longer exists";
    ASSERT_TRUE(dispatcher.SetActiveLanguage(2));
    EXPECT_EQ(TsiLang("TfrmMain", &dispatcher).GetTextOrDefault("IDS_21"), "タイトル");
}

}  // namespace
