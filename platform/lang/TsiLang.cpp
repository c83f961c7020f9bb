/*
 * Finds a form's text for a key in the dispatcher's active language. lookup tries the loaded
 * language file's section for the form first, then the built-in table. The three public methods
 * differ only in what they answer when neither source knows the key.
 */
#include "platform/lang/TsiLang.h"

#include <algorithm>

namespace qorvel::lang {

TsiLang::TsiLang(std::string formName, const TsiLangDispatcher* dispatcher, std::span<const BuiltInText> builtIn)
    : formName_(std::move(formName)), dispatcher_(dispatcher), builtIn_(builtIn)
{
}

std::optional<std::string> TsiLang::lookup(std::string_view key) const
{
    // Without a dispatcher, language 1 is used and only the built-in texts are searched.
    const int active = dispatcher_ ? dispatcher_->ActiveLanguage() : 1;
    if (const LanguageFile* file = dispatcher_ ? dispatcher_->File() : nullptr) {
        if (const auto* texts = file->find(formName_, key)) {
            // Language numbers are 1-based, so language 3 reads column 2. An empty or missing text
            // in that column falls back to the first column, and when that is empty too, the
            // built-in texts are tried.
            const auto column = static_cast<std::size_t>(std::max(active - 1, 0));
            if (column < texts->size() && !(*texts)[column].empty()) return (*texts)[column];
            if (!texts->empty() && !texts->front().empty()) return texts->front();
        }
    }
    // Built-in texts are in the standard order, so the active language is matched by name.
    const auto& standard = TsiLangDispatcher::StandardLanguages();
    const std::string activeName = dispatcher_ ? dispatcher_->ActiveLanguageName() : standard.front();
    const auto position = std::find(standard.begin(), standard.end(), activeName);
    // An active name outside the standard list, such as one of a file's own languages, falls back
    // to English in column 0.
    const auto column = static_cast<std::size_t>(position == standard.end() ? 0 : position - standard.begin());
    for (const auto& text : builtIn_) {
        if (text.key != key) continue;
        return std::string(text.texts[column].empty() ? text.texts[0] : text.texts[column]);
    }
    return std::nullopt;
}

std::string TsiLang::GetTextOrDefault(std::string_view key) const { return lookup(key).value_or(std::string()); }

std::string TsiLang::Translate(std::string_view key, std::string_view designText) const
{
    auto text = lookup(key);
    return text ? std::move(*text) : std::string(designText);
}

bool TsiLang::HasText(std::string_view key) const { return lookup(key).has_value(); }

}  // namespace qorvel::lang
