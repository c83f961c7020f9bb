#pragma once

#include <QLoggingCategory>

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcLang)

namespace qorvel::lang {

// A language file in memory: the language names in column order and, per form, its texts in
// every language. The format is described in platform/lang/LanguageFormat.md. Form names and
// keys match regardless of ASCII case.
class LanguageFile {
public:
    using Texts = std::vector<std::string>;  // one per language, in column order; may be empty

    // Reads what it understands; a damaged line is skipped and logged, never the whole file.
    static LanguageFile parse(std::string_view text);
    // Nullopt when the file cannot be read or is larger than `maxBytes`.
    static std::optional<LanguageFile> load(const std::filesystem::path& path, std::size_t maxBytes = 32u << 20);

    // Writes the file in its canonical form; parse(format()) gives the same content back.
    std::string format() const;

    const std::vector<std::string>& languages() const { return languages_; }
    void setLanguages(std::vector<std::string> names) { languages_ = std::move(names); }

    // The texts of a key of a form, null when the file has no such key.
    const Texts* find(std::string_view form, std::string_view key) const;
    void set(std::string_view form, std::string_view key, Texts texts);
    std::vector<std::string> forms() const;
    // The keys of a form in the order they were read or set.
    std::vector<std::string> keys(std::string_view form) const;

    static std::string escape(std::string_view text);
    static std::string unescape(std::string_view text);

private:
    struct Form {
        std::string name;
        std::vector<std::pair<std::string, Texts>> entries;
        std::map<std::string, std::size_t> index;  // folded key -> entry
    };
    Form* findForm(std::string_view name);
    const Form* findForm(std::string_view name) const;
    Form& ensureForm(std::string_view name);

    std::vector<std::string> languages_;
    std::vector<Form> forms_;
};

}  // namespace qorvel::lang
