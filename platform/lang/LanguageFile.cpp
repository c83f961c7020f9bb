/*
 * Reads and writes the tab-separated language file: bracketed section headers, a Languages section
 * whose Name line lists the language columns, and one section per form whose lines hold a key and
 * one escaped text per language. parse splits the input into lines, skips and logs each line it
 * cannot use, and fills the file through set. set keeps a form's entries in reading order, with an
 * index of case-folded keys beside them. format writes the same structure back, escaping texts so
 * that parse restores them, and lookups go through findForm, which ignores ASCII case in form
 * names.
 */
#include "platform/lang/LanguageFile.h"

#include <QFile>
#include <QString>

Q_LOGGING_CATEGORY(lcLang, "qorvel.lang")

namespace qorvel::lang {

namespace {

constexpr std::string_view kLanguagesSection = "languages";
constexpr std::string_view kNamesKey = "name";

// Lowers only ASCII capitals; every other byte, including the bytes of multibyte UTF-8 characters,
// passes through unchanged.
std::string fold(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Always gives at least one field, and n tabs give n+1 fields: "key\ta\t\tb" gives "key", "a", ""
// and "b".
std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    while (true) {
        const auto tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return fields;
}

void logSkipped(int lineNumber, const char* why)
{
    qCWarning(lcLang).noquote()
        << QStringLiteral("language file line %1 skipped: %2").arg(lineNumber).arg(QLatin1String(why));
}

}  // namespace

// Turns a text into one tab-free, single-line field. For example, " a\tb " is written as
// "\sa\tb\s" with a literal backslash-t in the middle.
std::string LanguageFile::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case ' ':
                // Blanks at either end are spelled out: editors strip them, and some texts need them.
                out += (i == 0 || i + 1 == text.size()) ? "\\s" : " ";
                break;
            default: out += c;
        }
    }
    return out;
}

std::string LanguageFile::unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end of the text is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 's': out += ' '; break;
            case '\\': out += '\\'; break;
            // An unknown escape keeps both characters, so "\q" reads back as "\q".
            default: out += '\\'; out += text[i];
        }
    }
    return out;
}

LanguageFile LanguageFile::parse(std::string_view text)
{
    // A UTF-8 byte order mark is dropped, so it does not stick to the first header or key.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    LanguageFile file;
    std::string section;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line is still read when no newline ends it.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Blanks before a comment's "#" or a header's "[" do not make the line a key: read as
        // one, it would be written back at the start of its line and read as something else.
        const std::string_view trimmed = trimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;

        if (trimmed.front() == '[') {
            // A header needs at least one character between its brackets. "[]" or an unclosed
            // "[Form" also clears the current section, so the lines under it are skipped rather
            // than added to the previous form.
            if (trimmed.back() != ']' || trimmed.size() < 3) {
                logSkipped(lineNumber, "not a section header");
                section.clear();
                continue;
            }
            // Blanks inside the brackets are dropped, so "[ Main ]" names the form "Main".
            section = std::string(trimBlanks(trimmed.substr(1, trimmed.size() - 2)));
            continue;
        }
        if (section.empty()) {
            logSkipped(lineNumber, "outside of a section");
            continue;
        }
        const auto fields = splitTabs(line);
        // Only the key is trimmed; texts keep their blanks, and escape spells out the blanks at
        // their ends when writing.
        const std::string_view key = trimBlanks(fields.front());
        // A line with no tab is refused, but "key\t" is accepted with one empty text.
        if (fields.size() < 2 || key.empty()) {
            logSkipped(lineNumber, "no key and texts separated by a tab");
            continue;
        }
        Texts texts;
        texts.reserve(fields.size() - 1);
        for (std::size_t i = 1; i < fields.size(); ++i) texts.push_back(unescape(fields[i]));

        // In the Languages section only the Name line counts; other keys are dropped without a
        // log, and a later Name line replaces an earlier one.
        if (fold(section) == kLanguagesSection) {
            if (fold(key) == kNamesKey) file.languages_ = std::move(texts);
            continue;
        }
        // The first occurrence of a key wins, with keys compared case-folded; letting set handle a
        // repeat would silently overwrite the first.
        if (file.find(section, key)) {
            logSkipped(lineNumber, "the key appears earlier in its section");
            continue;
        }
        file.set(section, key, std::move(texts));
    }
    return file;
}

std::optional<LanguageFile> LanguageFile::load(const std::filesystem::path& path, std::size_t maxBytes)
{
    // A damaged or hostile file of gigabytes is refused before anything is read.
    QFile file(QString::fromStdString(path.string()));
    if (file.size() > static_cast<qint64>(maxBytes) || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::string LanguageFile::format() const
{
    // The Languages section is always written first, even when it is empty, and forms follow in
    // the order they were first read or set; parse folds the case of the header and of "Name", so
    // this spelling reads back.
    std::string out = "[Languages]\nName";
    for (const auto& name : languages_) out += '\t' + escape(name);
    out += '\n';
    for (const auto& form : forms_) {
        // A blank line separates sections, and parse skips it.
        out += "\n[" + form.name + "]\n";
        for (const auto& [key, texts] : form.entries) {
            out += key;
            for (const auto& text : texts) out += '\t' + escape(text);
            out += '\n';
        }
    }
    return out;
}

const LanguageFile::Form* LanguageFile::findForm(std::string_view name) const
{
    const std::string folded = fold(name);
    for (const auto& form : forms_)
        if (fold(form.name) == folded) return &form;
    return nullptr;
}

LanguageFile::Form* LanguageFile::findForm(std::string_view name)
{
    // The search itself is shared with the const overload; casting away const is sound because
    // *this is non-const in this overload.
    return const_cast<Form*>(std::as_const(*this).findForm(name));
}

LanguageFile::Form& LanguageFile::ensureForm(std::string_view name)
{
    if (Form* found = findForm(name)) return *found;
    // A new form keeps the spelling of its first use. Appending may move every Form, so a Form
    // pointer must not be held across this call.
    forms_.push_back(Form{std::string(name), {}, {}});
    return forms_.back();
}

const LanguageFile::Texts* LanguageFile::find(std::string_view form, std::string_view key) const
{
    const Form* found = findForm(form);
    if (!found) return nullptr;
    // The index holds folded keys, so a lookup of "BTNNEXT.CAPTION" finds "btnNext.Caption".
    auto it = found->index.find(fold(key));
    return it == found->index.end() ? nullptr : &found->entries[it->second].second;
}

void LanguageFile::set(std::string_view form, std::string_view key, Texts texts)
{
    Form& target = ensureForm(form);
    const std::string folded = fold(key);
    auto it = target.index.find(folded);
    if (it != target.index.end()) {
        // An existing key keeps its position and its first spelling; only its texts change.
        target.entries[it->second].second = std::move(texts);
        return;
    }
    // The index gets the position the entry is about to take, before emplace_back grows the
    // entries.
    target.index.emplace(folded, target.entries.size());
    target.entries.emplace_back(std::string(key), std::move(texts));
}

std::vector<std::string> LanguageFile::forms() const
{
    std::vector<std::string> names;
    for (const auto& form : forms_) names.push_back(form.name);
    return names;
}

std::vector<std::string> LanguageFile::keys(std::string_view form) const
{
    std::vector<std::string> names;
    if (const Form* found = findForm(form))
        for (const auto& entry : found->entries) names.push_back(entry.first);
    return names;
}

}  // namespace qorvel::lang
