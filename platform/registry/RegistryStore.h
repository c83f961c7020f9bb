#pragma once

#include "platform/registry/RegistryValue.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorvel::registry {

// The registry as one file per hive in a folder. Every call reads the hive under a file
// lock and every change replaces the file atomically, so several processes may share it.
// Key paths use "\" (a "/" is taken as one too); names match regardless of ASCII case.
// A folder that another user owns or may write is refused: it reads as empty and takes no
// change, since a hive names the libraries the program loads.
class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path folder);

    // The store of this user: $CLIPRUNNER_REGISTRY_DIR, else $XDG_CONFIG_HOME/Telvix/registry,
    // else .config/Telvix/registry in $HOME or, without it, in the account's home; empty (a
    // store that refuses everything) when there is no home at all.
    // A small value object: take a fresh one for each use.
    static RegistryStore standard();
    static std::filesystem::path standardFolder();

    const std::filesystem::path& folder() const { return folder_; }
    // The folder exists, and is owned by this user (or the administrator) and writable by no
    // one else.
    bool isTrusted() const;

    bool keyExists(Hive hive, std::string_view key) const;
    bool createKey(Hive hive, std::string_view key);
    bool deleteKey(Hive hive, std::string_view key);  // with every subkey
    std::vector<std::string> subKeyNames(Hive hive, std::string_view key) const;

    // An empty name is the key's default value.
    std::optional<Value> readValue(Hive hive, std::string_view key, std::string_view name) const;
    bool writeValue(Hive hive, std::string_view key, std::string_view name, const Value& value);
    bool deleteValue(Hive hive, std::string_view key, std::string_view name);
    std::vector<std::string> valueNames(Hive hive, std::string_view key) const;

private:
    std::filesystem::path hivePath(Hive hive) const;
    std::filesystem::path lockPath(Hive hive) const;

    std::filesystem::path folder_;
};

}  // namespace qorvel::registry
