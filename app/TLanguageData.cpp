#include "app/TLanguageData.h"

#include "app/BuiltInTexts.h"
#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"

#include <QLoggingCategory>

TLanguageData* LanguageData = nullptr;

namespace {

Q_LOGGING_CATEGORY(lcLanguageData, "cliprunner.language")

}  // namespace

TLanguageData::TLanguageData(const std::filesystem::path& executablePath)
    : Lang("TLanguageData", &LangDispatcher, builtintexts::MessageBoxes)
{
    LanguageData = this;
    const int curLang = ReadCurLang();
    const auto file = FindLanguageFile(executablePath);
    // Without a file the program runs in English on the texts built into its forms.
    if (!file || !LangDispatcher.LoadAllFromFile(*file)) return;
    if (LangDispatcher.LangCount() > 0) LangDispatcher.SetActiveLanguage(LanguageFor(curLang, LangDispatcher.LangCount()));
}

TLanguageData::~TLanguageData()
{
    if (LanguageData == this) LanguageData = nullptr;
}

int TLanguageData::ReadCurLang()
{
    try {
        return QorvelRegistry(QorvelRegistry::Hive::LocalMachine, ProductRegistryKey)
            .ReadInteger(persisted::value::CurLang, 0);
    } catch (const RegistryError& error) {
        // A hand-edited value of the wrong type must not stop the program before it has a window.
        qCWarning(lcLanguageData) << "CurLang is not a number; English is used:" << error.what();
        return 0;
    }
}

std::optional<std::filesystem::path> TLanguageData::FindLanguageFile(const std::filesystem::path& executablePath)
{
    if (executablePath.empty()) return std::nullopt;
    for (auto extension : {persisted::beside::LanguageFileExtension, persisted::beside::LanguageFileFallbackExtension}) {
        auto candidate = executablePath;
        candidate.replace_extension(extension);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

int TLanguageData::LanguageFor(int curLang, int languageCount)
{
    // A negative CurLang selects English, as any other value without a language does.
    return curLang >= 0 && curLang < languageCount ? curLang + 1 : 1;
}
