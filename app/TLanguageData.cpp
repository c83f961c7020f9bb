/*
 * Sets up the program-wide language module and its lookup rules. The constructor registers the
 * module in the global `LanguageData`, reads the user's language number, loads the language file
 * beside the executable and activates that language. It then installs Qt's own translations for it
 * and makes its locale Qt's default. The static helpers map between CurLang numbers, standard
 * language names, two-letter codes and locales, all through the index order of
 * `StandardLanguages()`. The destructor undoes the translator and the default locale, and clears
 * the global.
 */
#include "app/TLanguageData.h"

#include "app/BuiltInTexts.h"
#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

#include <cctype>
#include <cstdlib>

TLanguageData* LanguageData = nullptr;

namespace {

Q_LOGGING_CATEGORY(lcLanguageData, "cliprunner.language")

}  // namespace

// `Lang` is given `&LangDispatcher`, which the header declares first, so the dispatcher is already
// constructed. `previousLocale_` is default-constructed before this body runs, so it holds Qt's
// default locale from before `setDefault` below.
TLanguageData::TLanguageData(const std::filesystem::path& executablePath)
    : Lang("TLanguageData", &LangDispatcher, builtintexts::MessageBoxes)
{
    LanguageData = this;
    const int curLang = ReadCurLang();
    const auto file = FindLanguageFile(executablePath);
    // Without a file the program runs in English on the texts built into its forms.
    if (file && LangDispatcher.LoadAllFromFile(*file)) {
        if (LangDispatcher.LangCount() > 0)
            LangDispatcher.SetActiveLanguage(LanguageFor(curLang, LangDispatcher.LangCount()));
        // Qt's translations are installed only when a language file was loaded.
        InstallQtTranslations();
    }
    shownLocale_ = LocaleOfLanguage(LanguageCode(LangDispatcher.ActiveLanguageName()));
    QLocale::setDefault(shownLocale_);
}

void TLanguageData::InstallQtTranslations()
{
    const std::string code = LanguageCode(LangDispatcher.ActiveLanguageName());
    // English needs no Qt translation, and `installTranslator` needs a running application object.
    if (code.empty() || code == "en" || !QCoreApplication::instance()) return;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // When loading fails, the translator goes out of scope at the return and is destroyed.
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(code), folder)) {
        qCWarning(lcLanguageData).noquote()
            << "Qt's translations for" << QString::fromStdString(code) << "are not installed in" << folder;
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    // The application does not own an installed translator, so it is kept here until the
    // destructor removes it.
    qtTranslator_ = std::move(translator);
}

std::string TLanguageData::LanguageCode(const std::string& languageName)
{
    static constexpr std::string_view codes[] = {"en", "ru", "de", "fr", "es", "it", "ja"};
    const auto& names = qorvel::lang::TsiLangDispatcher::StandardLanguages();
    // Names and codes are paired by index, so "German" at index 2 gives `codes[2]`, "de"; the loop
    // stops at the shorter of the two lists.
    for (std::size_t i = 0; i < names.size() && i < std::size(codes); ++i)
        if (names[i] == languageName) return std::string(codes[i]);
    return {};
}

QLocale TLanguageData::LocaleOfLanguage(const std::string& languageCode)
{
    if (languageCode.empty()) return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(QString::fromStdString(languageCode));
}

TLanguageData::~TLanguageData()
{
    // The translator is removed before `qtTranslator_` destroys it.
    if (qtTranslator_ && QCoreApplication::instance()) QCoreApplication::removeTranslator(qtTranslator_.get());
    // Put back only a default that is still this module's own.
    if (QLocale() == shownLocale_) QLocale::setDefault(previousLocale_);
    if (LanguageData == this) LanguageData = nullptr;
}

int TLanguageData::ReadCurLang()
{
    try {
        const QorvelRegistry key(QorvelRegistry::Hive::LocalMachine, ProductRegistryKey);
        // No installer runs here to write CurLang, so the user's locale stands in for it.
        if (!key.ValueExists(persisted::value::CurLang)) {
            const auto env = [](const char* name) {
                const char* value = std::getenv(name);
                return std::string_view(value ? value : "");
            };
            // The result is a CurLang number (0 to 6), not a language number.
            return CurLangOfLocale(env("LANGUAGE"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
        }
        // A value that is present is read with 0 as its default.
        return key.ReadInteger(persisted::value::CurLang, 0);
    } catch (const RegistryError& error) {
        // A hand-edited value of the wrong type must not stop the program before it has a window.
        qCWarning(lcLanguageData) << "CurLang is not a number; English is used:" << error.what();
        return 0;
    }
}

std::optional<std::filesystem::path> TLanguageData::FindLanguageFile(const std::filesystem::path& executablePath)
{
    if (executablePath.empty()) return std::nullopt;
    for (auto extension :
         {persisted::beside::LanguageFileExtension, persisted::beside::LanguageFileFallbackExtension}) {
        auto candidate = executablePath;
        candidate.replace_extension(extension);
        std::error_code ec;
        // The `error_code` overload reports an unreadable path as "not a file" instead of
        // throwing. The first extension found wins.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

int TLanguageData::CurLangOfLocale(std::string_view language, std::string_view lcAll, std::string_view lcMessages,
                                   std::string_view lang)
{
    std::string_view name = language.substr(0, language.find(':'));
    // Takes the first non-empty value. For example, LANGUAGE "", LC_ALL "" and LANG "de_DE.UTF-8"
    // leave `name` as "de_DE.UTF-8".
    for (std::string_view next : {lcAll, lcMessages, lang})
        if (name.empty()) name = next;
    // "de_DE.UTF-8@euro", "pt-BR": the language is what comes before the territory.
    name = name.substr(0, name.find_first_of("_.@-"));
    // Only two-letter codes can match. "pt" passes this check but finds no code below and gives 0,
    // and so does any three-letter code.
    if (name.size() != 2) return 0;
    // Lowercasing lets "DE" match "de". The cast to unsigned char keeps `tolower` defined for
    // bytes above 127.
    const std::string code = {char(std::tolower(static_cast<unsigned char>(name[0]))),
                              char(std::tolower(static_cast<unsigned char>(name[1])))};
    const auto& names = qorvel::lang::TsiLangDispatcher::StandardLanguages();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (LanguageCode(names[i]) == code) return static_cast<int>(i);
    return 0;
}

int TLanguageData::LanguageFor(int curLang, int languageCount)
{
    // A negative CurLang selects English, as any other value without a language does.
    return curLang >= 0 && curLang < languageCount ? curLang + 1 : 1;
}
