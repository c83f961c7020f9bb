#pragma once

#include "app/RegistryError.h"
#include "platform/registry/RegistryStore.h"

#include <string>
#include <string_view>
#include <vector>

// One registry key, named by a hive and a path, with typed reads that fall back to a default
// and writes that create the key. Nothing is held open between calls, so objects for the same
// key may coexist and be thrown away at any time.
//
// A value of another type than a read expects raises RegistryError ("Invalid data type for
// 'name'"); a missing key or value never does. Refused writes are silent.
class QorvelRegistry {
public:
    using Hive = qorvel::registry::Hive;

    QorvelRegistry(Hive root, std::string_view keyPath);
    // For tests and tools that keep a store of their own; `store` must outlive the object.
    QorvelRegistry(qorvel::registry::RegistryStore& store, Hive root, std::string_view keyPath);

    Hive root() const { return root_; }
    const std::string& keyPath() const { return keyPath_; }

    std::string ReadString(std::string_view name, std::string_view defaultValue) const;
    int ReadInteger(std::string_view name, int defaultValue) const;
    bool ReadBool(std::string_view name, bool defaultValue) const;
    double ReadFloat(std::string_view name, double defaultValue) const;
    // Names of the key's values; empty for a missing key, which is not created.
    std::vector<std::string> ReadNames() const;

    void WriteString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, int value);
    void WriteBool(std::string_view name, bool value);
    void WriteFloat(std::string_view name, double value);

    bool ValueExists(std::string_view name) const;
    bool DeleteValue(std::string_view name);
    // Deletes `subKey` below this key with all its subkeys.
    bool DeleteKey(std::string_view subKey);
    // Names of the subkeys; a missing key is created first (when the store allows).
    std::vector<std::string> ReadSubKeys();
    // An empty `subKey` asks for this key itself.
    bool KeyExists(std::string_view subKey) const;

private:
    qorvel::registry::RegistryStore store() const;
    std::string subKeyPath(std::string_view subKey) const;

    qorvel::registry::RegistryStore* store_ = nullptr;  // null: the standard store of the moment
    Hive root_;
    std::string keyPath_;
};
