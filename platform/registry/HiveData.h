#pragma once

#include "platform/registry/RegistryValue.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorvel::registry {

// One hive in memory: keys by case-folded path, each keeping the case it was created with.
class HiveData {
public:
    struct NamedValue {
        std::string name;
        Value value;
    };
    struct Key {
        std::string path;  // as first written
        std::vector<NamedValue> values;
    };

    // Normalises "A\\B\\" to "A\\B": repeated and trailing separators are ignored.
    static std::string normalisePath(std::string_view path);
    static std::string fold(std::string_view s);

    bool keyExists(std::string_view path) const;
    Key& createKey(std::string_view path);  // creates missing parents too
    bool deleteKey(std::string_view path);  // with its subkeys
    const Key* findKey(std::string_view path) const;
    Key* findKey(std::string_view path);
    std::vector<std::string> subKeyNames(std::string_view path) const;

    static const NamedValue* findValue(const Key& key, std::string_view name);
    static void setValue(Key& key, std::string_view name, Value value);
    static bool removeValue(Key& key, std::string_view name);

    std::string serialise() const;
    // Reads what it can; a damaged line is skipped so one bad entry never loses the rest.
    static HiveData parse(std::string_view text);

private:
    std::map<std::string, Key> keys_;  // folded path -> key; "" is the hive's root
};

}  // namespace qorvel::registry
