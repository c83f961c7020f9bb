/*
 * Typed registry values and hive identifiers shared by the in-memory hive and the file store.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorvel::registry {

enum class Hive { CurrentUser, LocalMachine, ClassesRoot };

enum class ValueType { String, DWord, Binary };

// A typed registry value. Only the member that matches `type` is meaningful.
struct Value {
    ValueType type = ValueType::String;
    std::string text;
    uint32_t dword = 0;
    std::vector<uint8_t> binary;

    static Value fromString(std::string s) { return {ValueType::String, std::move(s), 0, {}}; }
    static Value fromDWord(uint32_t v) { return {ValueType::DWord, {}, v, {}}; }
    static Value fromBinary(std::vector<uint8_t> b) { return {ValueType::Binary, {}, 0, std::move(b)}; }

    // Compares every member; the factories leave unused members empty, so values they build
    // compare by their meaningful member.
    bool operator==(const Value&) const = default;
};

const char* hiveName(Hive hive);

}  // namespace qorvel::registry
