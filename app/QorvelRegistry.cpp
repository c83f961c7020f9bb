/*
 * Implements QorvelRegistry by passing each call to a RegistryStore, together with the object's
 * hive and key path; no handle is held between calls. Reads fetch a Value, return the default when
 * it is missing and throw RegistryError when its type differs from the one expected. Writes wrap
 * the value in the matching Value kind. Integers are stored as a DWord. Floats are stored as the
 * raw bytes of a double in a Binary value, so ReadFloat accepts only a value of exactly that size.
 */
#include "app/QorvelRegistry.h"

#include <cstdint>
#include <cstring>

using qorvel::registry::RegistryStore;
using qorvel::registry::Value;
using qorvel::registry::ValueType;

namespace {
RegistryError typeError(std::string_view name)
{
    return RegistryError("Invalid data type for '" + std::string(name) + "'");
}
}  // namespace

QorvelRegistry::QorvelRegistry(Hive root, std::string_view keyPath) : root_(root), keyPath_(keyPath) {}

QorvelRegistry::QorvelRegistry(RegistryStore& store, Hive root, std::string_view keyPath)
    : store_(&store), root_(root), keyPath_(keyPath)
{
}

// The store is chosen on every call: the injected one when given, otherwise the standard store of
// that moment.
RegistryStore QorvelRegistry::store() const { return store_ ? *store_ : RegistryStore::standard(); }

std::string QorvelRegistry::subKeyPath(std::string_view subKey) const
{
    // The store ignores repeated separators, so a key path with its trailing "\" joins cleanly.
    return keyPath_ + "\\" + std::string(subKey);
}

std::string QorvelRegistry::ReadString(std::string_view name, std::string_view defaultValue) const
{
    auto value = store().readValue(root_, keyPath_, name);
    if (!value) return std::string(defaultValue);
    if (value->type != ValueType::String) throw typeError(name);
    return value->text;
}

int QorvelRegistry::ReadInteger(std::string_view name, int defaultValue) const
{
    auto value = store().readValue(root_, keyPath_, name);
    if (!value) return defaultValue;
    if (value->type != ValueType::DWord) throw typeError(name);
    // The DWord is read back as signed, so WriteInteger(-1), stored as 0xFFFFFFFF, reads back as
    // -1.
    return static_cast<int32_t>(value->dword);
}

bool QorvelRegistry::ReadBool(std::string_view name, bool defaultValue) const
{
    // Any nonzero DWord reads as true. A value of another type still throws, because ReadInteger
    // does the check.
    return ReadInteger(name, defaultValue ? 1 : 0) != 0;
}

double QorvelRegistry::ReadFloat(std::string_view name, double defaultValue) const
{
    auto value = store().readValue(root_, keyPath_, name);
    if (!value) return defaultValue;
    double result = 0;
    // The type and size are checked before memcpy, so exactly sizeof(double) bytes are copied; a
    // Binary value of any other length throws.
    if (value->type != ValueType::Binary || value->binary.size() != sizeof result) throw typeError(name);
    std::memcpy(&result, value->binary.data(), sizeof result);
    return result;
}

std::vector<std::string> QorvelRegistry::ReadNames() const { return store().valueNames(root_, keyPath_); }

void QorvelRegistry::WriteString(std::string_view name, std::string_view value)
{
    store().writeValue(root_, keyPath_, name, Value::fromString(std::string(value)));
}

void QorvelRegistry::WriteInteger(std::string_view name, int value)
{
    store().writeValue(root_, keyPath_, name, Value::fromDWord(static_cast<uint32_t>(value)));
}

void QorvelRegistry::WriteBool(std::string_view name, bool value) { WriteInteger(name, value ? 1 : 0); }

void QorvelRegistry::WriteFloat(std::string_view name, double value)
{
    std::vector<uint8_t> bytes(sizeof value);
    // The bytes are in machine order, the same layout ReadFloat copies back.
    std::memcpy(bytes.data(), &value, sizeof value);
    store().writeValue(root_, keyPath_, name, Value::fromBinary(std::move(bytes)));
}

bool QorvelRegistry::ValueExists(std::string_view name) const
{
    return store().readValue(root_, keyPath_, name).has_value();
}

bool QorvelRegistry::DeleteValue(std::string_view name) { return store().deleteValue(root_, keyPath_, name); }

bool QorvelRegistry::DeleteKey(std::string_view subKey)
{
    // An empty name would address this key itself; deleting it is not what the name asks for.
    if (subKey.empty() || !store().keyExists(root_, keyPath_)) return false;
    // The parent key is checked first, so a missing key gives false without calling deleteKey.
    return store().deleteKey(root_, subKeyPath(subKey));
}

std::vector<std::string> QorvelRegistry::ReadSubKeys()
{
    // The key is created first, so a missing key gives an empty list and exists afterwards
    // wherever the store allows.
    store().createKey(root_, keyPath_);
    return store().subKeyNames(root_, keyPath_);
}

bool QorvelRegistry::KeyExists(std::string_view subKey) const
{
    // An empty name tests this key itself rather than the path "keyPath\".
    return store().keyExists(root_, subKey.empty() ? keyPath_ : subKeyPath(subKey));
}
