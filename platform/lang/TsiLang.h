#pragma once

#include "platform/lang/TsiLangDispatcher.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace qorvel::lang {

// One text that a form carries built in, in the seven standard languages (English first); an
// empty text stands for "use the English one".
struct BuiltInText {
    std::string_view key;
    std::array<std::string_view, 7> texts;
};

// The translation component of one form: its texts by key ("IDS_21", "btnNext.Caption"), in the
// dispatcher's active language. The language file's section named after the form comes first,
// the form's built-in texts second; an empty text in the active language falls back to the
// English one (the file's first column).
class TsiLang {
public:
    TsiLang(std::string formName, const TsiLangDispatcher* dispatcher, std::span<const BuiltInText> builtIn = {});

    const std::string& FormName() const { return formName_; }
    const TsiLangDispatcher* Dispatcher() const { return dispatcher_; }

    // The text of `key`, or an empty text when neither the file nor the form knows the key.
    std::string GetTextOrDefault(std::string_view key) const;
    // The same with the text to show when nothing knows the key (a control's design caption).
    std::string Translate(std::string_view key, std::string_view designText) const;
    bool HasText(std::string_view key) const;

private:
    std::optional<std::string> lookup(std::string_view key) const;

    std::string formName_;
    const TsiLangDispatcher* dispatcher_;
    std::span<const BuiltInText> builtIn_;
};

}  // namespace qorvel::lang
