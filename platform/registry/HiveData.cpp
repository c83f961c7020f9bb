/*
 * Keeps a registry hive as a map from case-folded key path to key, and turns it to and from a
 * line-based text form. Paths are normalised before folding, so "A/b\" and "a\B" reach the same
 * entry, while each Key keeps the spelling of its first writer. Values sit in a per-key vector and
 * are matched by folded name. serialise writes a header, then a "k" line per key followed by its
 * "s", "d" or "b" value lines, and parse reads those lines back.
 */
#include "platform/registry/HiveData.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace qorvel::registry {

namespace {

constexpr std::string_view kHeader = "CLIPRUNNER-REGISTRY 1";

// Folds ASCII letters only, one byte for one byte, so a folded string keeps the length of its
// source and offsets taken in one apply to the other.
char foldChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Escapes quote, backslash, newline, carriage return and tab, and writes any other control byte as
// \x with two lowercase hex digits, so byte 0x01 becomes \x01; bytes from 0x80 up pass unchanged.
void appendQuoted(std::string& out, std::string_view s)
{
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string at `pos`, leaving `pos` after it and the following blank.
std::optional<std::string> readQuoted(std::string_view line, size_t& pos)
{
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            if (pos < line.size() && line[pos] == ' ') ++pos;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size()) return std::nullopt;
        switch (line[pos]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                if (pos + 2 >= line.size()) return std::nullopt;
                int hi = hexDigit(line[pos + 1]), lo = hexDigit(line[pos + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += char(hi * 16 + lo);
                pos += 2;
                break;
            }
            default: out += line[pos];
        }
    }
    // The closing quote never came, so a truncated line yields nothing.
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> readHex(std::string_view s)
{
    // Two digits per byte: "0aFF" gives 0x0a, 0xff, while an odd length or any non-hex character
    // rejects the whole value.
    if (s.size() % 2) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(s.size() / 2);
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return out;
}

std::string parentOf(const std::string& path)
{
    // "A\B\C" gives "A\B", and a top-level "A" gives the empty root path.
    auto cut = path.rfind('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

std::string HiveData::normalisePath(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/') c = '\\';
        // A separator at the start or after another one is dropped, so "/A//B/" becomes "A\B" once
        // the trailing one is removed too.
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

std::string HiveData::fold(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), foldChar);
    return out;
}

bool HiveData::keyExists(std::string_view path) const { return findKey(path) != nullptr; }

const HiveData::Key* HiveData::findKey(std::string_view path) const
{
    std::string norm = normalisePath(path);
    // Readers always find the root: the stored root if it exists, else a shared empty Key that is
    // never changed.
    if (norm.empty()) {
        static const Key root;
        auto it = keys_.find("");
        return it == keys_.end() ? &root : &it->second;
    }
    auto it = keys_.find(fold(norm));
    return it == keys_.end() ? nullptr : &it->second;
}

HiveData::Key* HiveData::findKey(std::string_view path)
{
    std::string norm = normalisePath(path);
    // Unlike the const overload, this creates the root entry, which serialise then writes.
    if (norm.empty()) return &createKey("");
    auto it = keys_.find(fold(norm));
    return it == keys_.end() ? nullptr : &it->second;
}

HiveData::Key& HiveData::createKey(std::string_view path)
{
    std::string norm = normalisePath(path);
    std::string folded = fold(norm);
    auto it = keys_.find(folded);
    if (it != keys_.end()) return it->second;
    if (!norm.empty()) {
        // Parents first, so that each keeps the case of its own first writer.
        std::string parent = parentOf(norm);
        // The root is never created as a parent; recursion climbs until it meets an existing
        // ancestor or a top-level key.
        if (!parent.empty() && !keys_.count(fold(parent))) createKey(parent);
    }
    // Keyed by the folded path while Key.path keeps the normalised spelling, so creating "a\b"
    // after "A\B" returns the existing key unchanged.
    return keys_.emplace(folded, Key{norm, {}}).first->second;
}

bool HiveData::deleteKey(std::string_view path)
{
    std::string folded = fold(normalisePath(path));
    // The root cannot be deleted, and a missing key reports false so callers can skip saving.
    if (folded.empty() || !keys_.count(folded)) return false;
    // The trailing separator keeps "ab" from removing its sibling "abc" while still removing
    // "ab\c".
    std::string prefix = folded + '\\';
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (it->first == folded || it->first.starts_with(prefix)) it = keys_.erase(it);
        else ++it;
    }
    return true;
}

std::vector<std::string> HiveData::subKeyNames(std::string_view path) const
{
    std::string folded = fold(normalisePath(path));
    std::string prefix = folded.empty() ? std::string() : folded + '\\';
    std::set<std::string> seen;
    std::vector<std::string> names;
    // The map is sorted, so all descendants follow lower_bound(prefix) in one run; for the root
    // the prefix is empty and the whole map is walked, skipping the root entry.
    for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix); ++it) {
        if (it->first.empty()) continue;
        // Cutting the stored path at the folded prefix's length works because folding keeps
        // lengths; a deeper key "x\y\z" under "x" yields "y", and `seen` lists each child once, in
        // the case of the first key met.
        std::string rest = it->second.path.substr(prefix.size());
        std::string child = rest.substr(0, rest.find('\\'));
        if (seen.insert(fold(child)).second) names.push_back(child);
    }
    return names;
}

const HiveData::NamedValue* HiveData::findValue(const Key& key, std::string_view name)
{
    std::string folded = fold(name);
    for (const auto& v : key.values)
        if (fold(v.name) == folded) return &v;
    return nullptr;
}

void HiveData::setValue(Key& key, std::string_view name, Value value)
{
    // An existing value keeps its name spelling and its place; new names are appended, so values
    // stay in the order first written.
    if (auto* existing = const_cast<NamedValue*>(findValue(key, name))) {
        existing->value = std::move(value);
        return;
    }
    key.values.push_back({std::string(name), std::move(value)});
}

bool HiveData::removeValue(Key& key, std::string_view name)
{
    std::string folded = fold(name);
    auto it =
        std::find_if(key.values.begin(), key.values.end(), [&](const NamedValue& v) { return fold(v.name) == folded; });
    if (it == key.values.end()) return false;
    key.values.erase(it);
    return true;
}

std::string HiveData::serialise() const
{
    static const char* hex = "0123456789abcdef";
    std::string out(kHeader);
    out += '\n';
    // Keys come out in folded-path order, so each parent line precedes its children and parse
    // creates parents with their own stored case.
    for (const auto& [folded, key] : keys_) {
        out += "k ";
        appendQuoted(out, key.path);
        out += '\n';
        for (const auto& v : key.values) {
            switch (v.value.type) {
                case ValueType::String:
                    out += "s ";
                    appendQuoted(out, v.name);
                    out += ' ';
                    appendQuoted(out, v.value.text);
                    break;
                case ValueType::DWord:
                    out += "d ";
                    appendQuoted(out, v.name);
                    // DWords go out in decimal and binary data as unquoted lowercase hex pairs,
                    // the forms from_chars and readHex accept.
                    out += ' ' + std::to_string(v.value.dword);
                    break;
                case ValueType::Binary:
                    out += "b ";
                    appendQuoted(out, v.name);
                    out += ' ';
                    for (uint8_t b : v.value.binary) {
                        out += hex[b >> 4];
                        out += hex[b & 15];
                    }
                    break;
            }
            out += '\n';
        }
    }
    return out;
}

HiveData HiveData::parse(std::string_view text)
{
    HiveData hive;
    Key* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Every useful line is a one-letter tag, a blank and a quoted string; the header and empty
        // lines fail this test and are skipped.
        if (line.size() < 3 || line[1] != ' ') continue;
        size_t pos = 2;
        auto first = readQuoted(line, pos);
        if (!first) continue;
        if (line[0] == 'k') {
            current = &hive.createKey(*first);
            continue;
        }
        // Value lines before the first key line have no key and are dropped; a repeated key line
        // reuses its key, merging the values.
        if (!current) continue;
        std::string_view rest = line.substr(std::min(pos, line.size()));
        if (line[0] == 's') {
            size_t p = 0;
            if (auto value = readQuoted(rest, p)) setValue(*current, *first, Value::fromString(*value));
        } else if (line[0] == 'd') {
            uint32_t v = 0;
            // The whole rest must be the number: trailing text, a sign or a value above 4294967295
            // makes the line be skipped.
            auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
            if (ec == std::errc() && ptr == rest.data() + rest.size()) setValue(*current, *first, Value::fromDWord(v));
        } else if (line[0] == 'b') {
            if (auto bytes = readHex(rest)) setValue(*current, *first, Value::fromBinary(*bytes));
        }
    }
    return hive;
}

}  // namespace qorvel::registry
