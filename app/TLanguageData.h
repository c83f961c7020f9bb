#pragma once

#include "platform/lang/TsiLang.h"
#include "platform/lang/TsiLangDispatcher.h"

#include <filesystem>
#include <optional>

// The program-wide language, created before any window: every form's translation component
// links to `LangDispatcher`. The language file beside the executable is loaded into it and the
// language the user chose (the machine-wide `CurLang`, 0 English to 6 Japanese) made active.
class TLanguageData {
public:
    // `executablePath`: the program's own path; the language file is looked for beside it.
    explicit TLanguageData(const std::filesystem::path& executablePath);
    ~TLanguageData();
    TLanguageData(const TLanguageData&) = delete;
    TLanguageData& operator=(const TLanguageData&) = delete;

    // `CurLang` under the product key, machine-wide; 0 when missing or not a number (logged).
    static int ReadCurLang();
    // The executable's path with the extension ".sib", else ".sil"; nullopt when neither exists.
    static std::optional<std::filesystem::path> FindLanguageFile(const std::filesystem::path& executablePath);
    // The language number (1-based) that `curLang` selects among `languageCount` languages:
    // curLang + 1 when that exists, else 1.
    static int LanguageFor(int curLang, int languageCount);

    qorvel::lang::TsiLangDispatcher LangDispatcher;
    // Captions of the standard message boxes (eleven buttons, four types) in the seven languages.
    qorvel::lang::TsiLang Lang;
};

// The module of the running program; null before it is created and after it is gone.
extern TLanguageData* LanguageData;
