/*
 * Keeps an ini text as owned Sections in file order, plus a folded-name index that points into
 * them. Each Section keeps its own entries and folded-key map. fromText and the write methods add
 * to both through ensureSection and Section::append, readers look things up through findSection
 * and the key maps, and toText writes sections_ back out in order. Any change to sections_ must
 * keep index_ in step, as the copy, erase and clear code does.
 */
#include "platform/skin/IniText.h"

#include <QFile>

#include <algorithm>
#include <fstream>

namespace qorvel::skin {

// entries keeps the file's order, repeated keys included. keys maps each folded key to the index
// of its first entry, and the emplace in append leaves an existing mapping alone, so the first
// entry keeps winning.
struct IniText::Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> keys;  // folded key -> first entry

    const Entry* find(std::string_view key) const
    {
        auto it = keys.find(foldCase(key));
        return it == keys.end() ? nullptr : &entries[it->second];
    }
    void append(std::string key, std::string value)
    {
        keys.emplace(foldCase(key), entries.size());
        entries.push_back({std::move(key), std::move(value)});
    }
};

namespace {

// A static empty list lets entries() return a reference for a missing section.
const std::vector<IniText::Entry>& noEntries()
{
    static const std::vector<IniText::Entry> empty;
    return empty;
}

}  // namespace

std::string_view trimName(std::string_view name)
{
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

// Only ASCII letters change; bytes outside A to Z pass through as they are.
std::string foldCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

IniText::IniText() = default;
IniText::~IniText() = default;
// A default move is enough, since unique_ptr keeps each Section at its address and the moved index
// still points at the right sections.
IniText::IniText(IniText&&) noexcept = default;
IniText& IniText::operator=(IniText&&) noexcept = default;

IniText::IniText(const IniText& other) { *this = other; }

// Sections are copied deeply and the index is rebuilt, because the other object's index points at
// its own sections. The self check keeps clear() from destroying the source.
IniText& IniText::operator=(const IniText& other)
{
    if (this == &other) return *this;
    sections_.clear();
    for (const auto& section : other.sections_) sections_.push_back(std::make_unique<Section>(*section));
    rebuildIndex();
    return *this;
}

void IniText::rebuildIndex()
{
    index_.clear();
    for (const auto& section : sections_) index_.emplace(foldCase(section->name), section.get());
}

IniText IniText::fromText(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    IniText ini;
    Section* current = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Every CR before the LF belongs to the line end: the writer ends lines with LF alone,
        // so a value ending in CR would lose one CR at each save.
        while (line.ends_with('\r')) line.remove_suffix(1);

        const std::string_view trimmed = trimName(line);
        if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') continue;
        // Example: "  [ Colors ] " trims to "[ Colors ]" and opens section "Colors". A repeated
        // header finds the existing section through the folded index.
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            current = &ini.ensureSection(trimName(trimmed.substr(1, trimmed.size() - 2)));
            continue;
        }
        const auto eq = line.find('=');
        // Lines before the first header are dropped.
        if (eq == std::string_view::npos || !current) continue;
        // The key is trimmed, but the value is everything after the first "=": " Color = red "
        // gives key "Color" and value " red ".
        const std::string_view key = trimName(line.substr(0, eq));
        // The first entry of a key wins, as every reader looks it up; later ones stay for the writer.
        current->append(std::string(key), std::string(line.substr(eq + 1)));
    }
    return ini;
}

std::optional<IniText> IniText::fromFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    // A damaged or hostile file of gigabytes is refused before anything is read.
    QFile file(QString::fromStdString(path.string()));
    // The size is checked before the file is opened; a file that cannot be opened also gives
    // nullopt.
    if (file.size() > static_cast<qint64>(maxBytes) || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return fromText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::string IniText::toText() const
{
    std::string out;
    bool first = true;
    for (const auto& section : sections_) {
        // A blank line goes between sections, none after the last, and every line ends in LF
        // alone.
        if (!first) out += '\n';
        first = false;
        out += '[';
        out += section->name;
        out += "]\n";
        for (const auto& entry : section->entries) {
            out += entry.key;
            out += '=';
            out += entry.value;
            out += '\n';
        }
    }
    return out;
}

bool IniText::saveToFile(const std::filesystem::path& path) const
{
    // Binary mode writes the LF endings unchanged; success is the stream state after the flush.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string text = toText();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out.flush());
}

IniText::Section* IniText::findSection(std::string_view name) const
{
    auto it = index_.find(foldCase(name));
    return it == index_.end() ? nullptr : it->second;
}

// A new section goes at the end under the name as given, indexed by its folded form.
IniText::Section& IniText::ensureSection(std::string_view name)
{
    if (Section* found = findSection(name)) return *found;
    sections_.push_back(std::make_unique<Section>());
    Section& added = *sections_.back();
    added.name = std::string(name);
    index_.emplace(foldCase(name), &added);
    return added;
}

bool IniText::sectionExists(std::string_view section) const { return findSection(section) != nullptr; }

bool IniText::valueExists(std::string_view section, std::string_view key) const
{
    return find(section, key).has_value();
}

std::vector<std::string> IniText::sectionNames() const
{
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& section : sections_) names.push_back(section->name);
    return names;
}

const std::vector<IniText::Entry>& IniText::entries(std::string_view section) const
{
    const Section* found = findSection(section);
    return found ? found->entries : noEntries();
}

std::optional<std::string_view> IniText::find(std::string_view section, std::string_view key) const
{
    const Section* found = findSection(section);
    if (!found) return std::nullopt;
    const Entry* entry = found->find(key);
    if (!entry) return std::nullopt;
    return std::string_view(entry->value);
}

std::string IniText::readString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    return std::string(find(section, key).value_or(fallback));
}

std::vector<std::pair<int, std::string_view>> IniText::numberedValues(std::string_view section, int64_t count) const
{
    std::vector<std::pair<int, std::string_view>> found;
    const Section* list = findSection(section);
    if (!list || count <= 0) return found;
    // keys is unordered, so matches are sorted afterwards. Example: keys "0", "2", "01", "x" and
    // "7" with count 3 give 0 and 2, because "01" has a leading zero and 7 is not below 3. At most
    // ten digits keeps stoll in range.
    for (const auto& [folded, position] : list->keys) {
        if (folded.empty() || folded.size() > 10 || (folded.size() > 1 && folded.front() == '0')) continue;
        if (folded.find_first_not_of("0123456789") != std::string::npos) continue;
        const int64_t number = std::stoll(folded);
        if (number < count) found.emplace_back(static_cast<int>(number), list->entries[position].value);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

void IniText::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    Section& target = ensureSection(section);
    auto it = target.keys.find(foldCase(key));
    // Only the first entry of the key changes; later duplicates keep their values.
    if (it != target.keys.end()) target.entries[it->second].value = std::string(value);
    else target.append(std::string(key), std::string(value));
}

void IniText::appendEntry(std::string_view section, std::string_view key, std::string_view value)
{
    // When the key exists, append keeps the old mapping, so the new entry is seen only through
    // entries() and the writer.
    ensureSection(section).append(std::string(key), std::string(value));
}

void IniText::eraseSection(std::string_view section)
{
    const Section* found = findSection(section);
    if (!found) return;
    // The index entry is removed by folded name, then the section is removed by matching the found
    // pointer.
    index_.erase(foldCase(section));
    std::erase_if(sections_, [found](const auto& s) { return s.get() == found; });
}

void IniText::clear()
{
    sections_.clear();
    index_.clear();
}

}  // namespace qorvel::skin
