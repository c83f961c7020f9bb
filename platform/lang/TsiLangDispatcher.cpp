/*
 * Holds the program's language state: the language list, the 1-based active language and the
 * shared language file. Loading or setting a file replaces the list with the file's list, and the
 * active number is kept only while it stays in range.
 */
#include "platform/lang/TsiLangDispatcher.h"

namespace qorvel::lang {

const std::vector<std::string>& TsiLangDispatcher::StandardLanguages()
{
    static const std::vector<std::string> names = {"English", "Russian", "German",  "French",
                                                   "Spanish", "Italian", "Japanese"};
    return names;
}

TsiLangDispatcher::TsiLangDispatcher() : languages_(StandardLanguages()) {}

bool TsiLangDispatcher::LoadAllFromFile(const std::filesystem::path& path)
{
    auto file = LanguageFile::load(path);
    if (!file) {
        qCWarning(lcLang).noquote() << "cannot read the language file" << QString::fromStdString(path.string());
        return false;
    }
    // The path is recorded only after a successful read, so a failed load keeps the previous file
    // and name.
    fileName_ = path;
    SetFile(std::make_shared<const LanguageFile>(std::move(*file)));
    return true;
}

void TsiLangDispatcher::SetFile(std::shared_ptr<const LanguageFile> file)
{
    file_ = std::move(file);
    languages_ = file_ ? file_->languages() : StandardLanguages();
    // Language 5 with a file of two languages resets to language 1. A null file brings back the
    // seven standard languages.
    if (activeLanguage_ > LangCount()) activeLanguage_ = 1;
}

bool TsiLangDispatcher::SetActiveLanguage(int language)
{
    if (language < 1 || language > LangCount()) return false;
    activeLanguage_ = language;
    return true;
}

std::string TsiLangDispatcher::ActiveLanguageName() const
{
    if (activeLanguage_ < 1 || activeLanguage_ > LangCount()) return {};
    return languages_[static_cast<std::size_t>(activeLanguage_ - 1)];
}

}  // namespace qorvel::lang
