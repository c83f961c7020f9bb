#pragma once

#include "platform/lang/LanguageFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qorvel::lang {

// The program-wide language: the list of languages, the active one and the loaded language
// file that every form's translation component reads its texts from.
class TsiLangDispatcher {
public:
    // The seven languages that every form carries built-in texts for, in their fixed order.
    static const std::vector<std::string>& StandardLanguages();

    // Starts with the seven standard languages, English active, no file.
    TsiLangDispatcher();

    // Loads every language of the file; its language list replaces the current one. A file that
    // cannot be read changes nothing and answers false.
    bool LoadAllFromFile(const std::filesystem::path& path);
    // Takes an already parsed file, for the same effect.
    void SetFile(std::shared_ptr<const LanguageFile> file);

    const std::filesystem::path& FileName() const { return fileName_; }
    const LanguageFile* File() const { return file_.get(); }

    int LangCount() const { return static_cast<int>(languages_.size()); }
    const std::vector<std::string>& Languages() const { return languages_; }
    // 1-based, as the language numbers of the file's columns.
    int ActiveLanguage() const { return activeLanguage_; }
    // Numbers outside 1 to LangCount() are refused (false) and change nothing.
    bool SetActiveLanguage(int language);
    std::string ActiveLanguageName() const;

private:
    std::vector<std::string> languages_;
    int activeLanguage_ = 1;
    std::filesystem::path fileName_;
    std::shared_ptr<const LanguageFile> file_;
};

}  // namespace qorvel::lang
