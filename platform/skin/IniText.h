#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qorvel::skin {

// An ini-style text held in memory: sections of "key=value" lines, names matched regardless
// of ASCII case, order kept as read so that a text read and written again comes back the same.
// Values are kept byte for byte (no trimming, no quoting); keys and section names are trimmed.
class IniText {
public:
    struct Entry {
        std::string key;
        std::string value;
    };

    IniText();
    ~IniText();
    IniText(const IniText& other);
    IniText& operator=(const IniText& other);
    IniText(IniText&&) noexcept;
    IniText& operator=(IniText&&) noexcept;

    // Reads every line it understands; blank lines, comments (";" or "#") and lines that are
    // neither a header nor hold "=" are dropped. A repeated section header continues the first.
    static IniText fromText(std::string_view text);
    // Nullopt when the file cannot be read or is larger than `maxBytes`.
    static std::optional<IniText> fromFile(const std::filesystem::path& path, std::size_t maxBytes = 32u << 20);

    // Sections in order, each "[name]" then its "key=value" lines, a blank line between sections.
    std::string toText() const;
    bool saveToFile(const std::filesystem::path& path) const;

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> sectionNames() const;
    // The section's entries in order; empty when there is no such section.
    const std::vector<Entry>& entries(std::string_view section) const;

    // The value of the first entry with that key, nullopt when there is none.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;

    // The entries of a list section whose keys are the numbers 0 to count-1 in decimal (no
    // leading zeros), in number order. It walks the keys that exist, so a damaged count of a
    // few billion costs nothing.
    std::vector<std::pair<int, std::string_view>> numberedValues(std::string_view section, int64_t count) const;

    // Replaces the value of the first entry with that key, else appends the entry; creates the
    // section at the end when missing.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    // Appends an entry even when the key exists already, as a file may hold it twice.
    void appendEntry(std::string_view section, std::string_view key, std::string_view value);
    void eraseSection(std::string_view section);
    void clear();

private:
    struct Section;
    Section* findSection(std::string_view name) const;
    Section& ensureSection(std::string_view name);
    void rebuildIndex();

    std::vector<std::unique_ptr<Section>> sections_;
    std::unordered_map<std::string, Section*> index_;  // folded name -> section
};

// ASCII lower case, the folding used for every name comparison of the skin and language layers.
std::string foldCase(std::string_view text);
// `name` without the spaces and tabs around it: a section's or key's name as it reads back.
std::string_view trimName(std::string_view name);

}  // namespace qorvel::skin
