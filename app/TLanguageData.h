#pragma once

#include "platform/lang/TsiLang.h"
#include "platform/lang/TsiLangDispatcher.h"

#include <QLocale>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

// The program-wide language, created before any window: every form's translation component
// links to `LangDispatcher`. The language file beside the executable is loaded into it and the
// language the user chose (the machine-wide `CurLang`, 0 English to 6 Japanese) made active;
// without `CurLang` the language of the user's locale is taken. Numbers are written as the
// language shown writes them: the module makes that language's locale Qt's default.
class QTranslator;

class TLanguageData {
public:
    // `executablePath`: the program's own path; the language file is looked for beside it.
    explicit TLanguageData(const std::filesystem::path& executablePath);
    ~TLanguageData();
    TLanguageData(const TLanguageData&) = delete;
    TLanguageData& operator=(const TLanguageData&) = delete;

    // `CurLang` under the product key, machine-wide; when missing, CurLangOfLocale over the
    // environment; 0 when not a number (logged).
    static int ReadCurLang();
    // The CurLang number of the user's language as the environment names it, by the usual
    // precedence: the first entry of the LANGUAGE list, else LC_ALL, LC_MESSAGES, LANG, the first
    // set ("de_DE.UTF-8", "ja", "pt_BR:fr"). 0 (English) for a language not among the seven.
    static int CurLangOfLocale(std::string_view language, std::string_view lcAll, std::string_view lcMessages,
                               std::string_view lang);
    // The executable's path with the extension ".sib", else ".sil"; nullopt when neither exists.
    static std::optional<std::filesystem::path> FindLanguageFile(const std::filesystem::path& executablePath);
    // The language number (1-based) that `curLang` selects among `languageCount` languages:
    // curLang + 1 when that exists, else 1.
    static int LanguageFor(int curLang, int languageCount);

    // The two-letter code of a standard language name ("German" gives "de"); empty for others.
    static std::string LanguageCode(const std::string& languageName);
    // The locale numbers are written in for the language of `languageCode`: the language's usual
    // one, never the system's, so that a window reads alike on every desktop (Qt's system locale
    // of a "C" environment would give a German window a full stop); English for a language
    // without a code, as the texts built into the forms are.
    static QLocale LocaleOfLanguage(const std::string& languageCode);

    qorvel::lang::TsiLangDispatcher LangDispatcher;
    // Captions of the standard message boxes (eleven buttons, four types) in the seven languages.
    qorvel::lang::TsiLang Lang;

private:
    // Qt's own texts (the file dialogs' captions, buttons and columns) in the active language,
    // installed on the application while this module lives.
    void InstallQtTranslations();
    std::unique_ptr<QTranslator> qtTranslator_;
    // Qt's default locale before this module set its own, and the one it set.
    QLocale previousLocale_;
    QLocale shownLocale_;
};

// The module of the running program; null before it is created and after it is gone.
extern TLanguageData* LanguageData;
