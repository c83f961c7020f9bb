/*
 * Checks the language file shipped beside the executables against what the program needs from it.
 * `shippedFile` loads the file once, and every test shares that read-only copy. If loading failed
 * it holds a null pointer, which each test turns into a failed assertion before using it. The
 * tests check four things. Every text id a window lists must resolve in all seven languages
 * through the dispatcher. Every line must carry seven non-empty texts. The texts compiled into the
 * program must match the file. Texts that code compares, extends or fills placeholders in must
 * keep that shape.
 */
#include "app/BuiltInTexts.h"
#include "app/TextIds.h"
#include "platform/lang/LanguageFile.h"
#include "platform/lang/TsiLang.h"
#include "platform/lang/TsiLangDispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace qorvel::lang;

namespace {

std::shared_ptr<const LanguageFile> shippedFile()
{
    // The function-local static is initialised on the first call only. A failed load therefore
    // leaves nullptr for the rest of the run instead of being retried by each test.
    static const auto file = [] {
        // The directory comes from the build macro, so the tests read the file the build placed
        // next to the binaries.
        auto loaded = LanguageFile::load(std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner.sib");
        return loaded ? std::make_shared<const LanguageFile>(std::move(*loaded)) : nullptr;
    }();
    return file;
}

TEST(ShippedLanguageFile, EveryTextAWindowAsksForExistsInAllSevenLanguages)
{
    const auto file = shippedFile();
    ASSERT_TRUE(file) << "Cliprunner.sib is missing beside the executables";
    // The comparison is of the whole list, so the order of the file's language columns must match
    // the dispatcher's standard order too.
    EXPECT_EQ(file->languages(), TsiLangDispatcher::StandardLanguages());

    TsiLangDispatcher dispatcher;
    dispatcher.SetFile(file);
    for (const auto& form : textids::All) {
        // Each window's texts are looked up through a TsiLang bound to that window's name. This
        // exercises the dispatcher's lookup path, not only the raw table below.
        const TsiLang lang(std::string(form.form), &dispatcher);
        for (int id : form.ids) {
            const std::string key = textids::Key(id);
            const auto* texts = file->find(form.form, key);
            ASSERT_TRUE(texts) << form.form << " " << key;
            // Seven columns are checked on the raw table first, so the per-language loop below can
            // only fail on the dispatcher side.
            ASSERT_EQ(texts->size(), 7u) << form.form << " " << key;
            // Languages are numbered from 1 to 7 here, while the raw columns are indexed from 0.
            for (int language = 1; language <= 7; ++language) {
                ASSERT_TRUE(dispatcher.SetActiveLanguage(language));
                EXPECT_FALSE(lang.GetTextOrDefault(key).empty()) << form.form << " " << key << " language " << language;
            }
        }
    }
}

TEST(ShippedLanguageFile, EveryLineHasSevenTexts)
{
    const auto file = shippedFile();
    ASSERT_TRUE(file);
    std::size_t lines = 0;
    for (const auto& form : file->forms())
        for (const auto& key : file->keys(form)) {
            ++lines;
            const auto& texts = *file->find(form, key);
            ASSERT_EQ(texts.size(), 7u) << form << " " << key;
            for (std::size_t i = 0; i < texts.size(); ++i)
                EXPECT_FALSE(texts[i].empty()) << form << " " << key << " column " << i + 1;
        }
    // The lower bound keeps a truncated or nearly empty file from passing the loops above without
    // checking anything.
    EXPECT_GT(lines, 300u);
}

TEST(ShippedLanguageFile, AgreesWithTheTextsWindowsCarryBuiltIn)
{
    const auto file = shippedFile();
    ASSERT_TRUE(file);
    const std::pair<std::string_view, std::span<const BuiltInText>> tables[] = {
        {"TFormMessageDlg", builtintexts::MessageDlg},
        {"TFormAbout", builtintexts::About},
        {"TLanguageData", builtintexts::MessageBoxes},
    };
    for (const auto& [form, table] : tables)
        for (const auto& text : table) {
            const auto* texts = file->find(form, text.key);
            ASSERT_TRUE(texts) << form << " " << text.key;
            // A built-in text's seven entries are in the same column order as the file, so index i
            // compares like with like.
            for (std::size_t i = 0; i < 7; ++i)
                EXPECT_EQ((*texts)[i], text.texts[i]) << form << " " << text.key << " " << i;
        }
}

TEST(ShippedLanguageFile, TextsThatCodeComparesOrExtendsKeepTheirShape)
{
    const auto file = shippedFile();
    ASSERT_TRUE(file);
    // These keys are asserted to exist before the loop calls `at` on their lookups.
    for (const char* key : {"IDS_401", "IDS_434", "IDS_435"}) ASSERT_TRUE(file->find("TfrmMain", key)) << key;
    for (std::size_t i = 0; i < 7; ++i) {
        // The summary recognises the "no audio" entry of the track list by its text.
        EXPECT_EQ(file->find("TfrmMain", "IDS_44")->at(i), file->find("TfrmMain", "IDS_133")->at(i)) << i;
        // The countdown button appends "(60)" to its caption.
        EXPECT_TRUE(file->find("TFormShutdown", "IDS_37")->at(i).ends_with(' ')) << i;
        // The save-preset dialog refuses the custom entry's own name.
        EXPECT_EQ(file->find("TfrmSavePreset", "IDS_160")->at(i), file->find("TfrmMain", "IDS_72")->at(i)) << i;
        // The refused output folder's name takes the place of "%1", the unsaved preset's too.
        EXPECT_NE(file->find("TfrmMain", "IDS_430")->at(i).find("%1"), std::string::npos) << i;
        EXPECT_NE(file->find("TfrmMain", "IDS_435")->at(i).find("%1"), std::string::npos) << i;
        // A track's entry places its number and its codec.
        const std::string& track = file->find("TfrmMain", "IDS_401")->at(i);
        EXPECT_TRUE(track.find("%1") != std::string::npos && track.find("%2") != std::string::npos) << i;
        // The code line under an opening error reads as the code part of the internal-error line.
        const std::string& code = file->find("TfrmMain", "IDS_434")->at(i);
        EXPECT_NE(code.find("%1"), std::string::npos) << i;
        // The internal-error line must end with the complete code line, including its "%1", so
        // appending the code text reproduces it.
        EXPECT_TRUE(file->find("TfrmMain", "IDS_405")->at(i).ends_with(code)) << i;
        // A run's failure reads the same in the main window and in the report after a shutdown.
        for (int id = 423; id <= 429; ++id)
            EXPECT_EQ(file->find("TfrmMain", "IDS_" + std::to_string(id))->at(i),
                      file->find("TFormShutdown", "IDS_" + std::to_string(id))->at(i))
                << id << " " << i;
    }
    // Column index 5 is the sixth language. Its trailing blank must survive loading and must not
    // be trimmed.
    EXPECT_EQ(file->find("TFormAbout", "IDS_12")->at(5), "Info su ") << "the Italian text ends in a blank";
}

}  // namespace
