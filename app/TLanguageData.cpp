#include "app/TLanguageData.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"

#include <QLoggingCategory>

TLanguageData* LanguageData = nullptr;

namespace {

Q_LOGGING_CATEGORY(lcLanguageData, "cliprunner.language")

using qorvel::lang::BuiltInText;

constexpr BuiltInText kMessageBoxTexts[] = {
    {"SMsgDlgWarning", {"Warning", "Внимание", "Warnung", "Attention", "Atención", "Avviso", "警告"}},
    {"SMsgDlgError", {"Error", "Ошибка", "Fehler", "Erreur", "Error", "Errore", "エラー"}},
    {"SMsgDlgInformation", {"Information", "Информация", "Information", "Info", "Información", "Informazione", "情報"}},
    {"SMsgDlgConfirm", {"Confirmation", "Подтверждение", "Bestätigung", "Confirmer", "Confirmación", "Conferma", "確認"}},
    {"SMsgDlgYes", {"Yes", "Да", "Ja", "Oui", "Sí", "Si", "はい"}},
    {"SMsgDlgNo", {"No", "Нет", "Nein", "Non", "No", "No", "いいえ"}},
    {"SMsgDlgOK", {"OK", "ОК", "OK", "OK", "Aceptar", "OK", "OK"}},
    {"SMsgDlgCancel", {"Cancel", "Отмена", "Abbrechen", "Annuler", "Cancelar", "Annulla", "キャンセル"}},
    {"SMsgDlgHelp", {"Help", "Справка", "Hilfe", "Aide", "Ayuda", "Guida in linea", "ヘルプ"}},
    {"SMsgDlgAbort", {"Abort", "Прервать", "Abbrechen", "Abandonner", "Interrumpir", "Interrompi", "中止"}},
    {"SMsgDlgRetry", {"Retry", "Повторить", "Wiederholen", "Réessayer", "Reintentar", "Riprova", "再試行"}},
    {"SMsgDlgIgnore", {"Ignore", "Пропустить", "Ignorieren", "Ignorer", "Ignorar", "Ignora", "無視"}},
    {"SMsgDlgAll", {"All", "Все", "Alle", "Tous", "Todo", "Tutti", "すべて"}},
    {"SMsgDlgNoToAll", {"No to all", "Нет для всех", "Nein für alle", "Non à tous", "No a todo", "No per tutti",
                        "すべてにいいえ"}},
    {"SMsgDlgYesToAll", {"Yes to all", "Да для всех", "Ja für alle", "Oui à tous", "Sí a todo", "Si per tutti",
                         "すべてにはい"}},
};

}  // namespace

TLanguageData::TLanguageData(const std::filesystem::path& executablePath)
    : Lang("TLanguageData", &LangDispatcher, kMessageBoxTexts)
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
