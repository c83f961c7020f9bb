/*
 * Defines the 128-bit identifier type with a constexpr parser, a _guid literal checked at compile
 * time and a hash so identifiers can key unordered maps. Parsing checks the length and hyphen
 * positions first, then reads each field in hexadecimal; any bad digit gives nullopt.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A 128-bit class or interface identifier, printed as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};

    constexpr bool operator==(const GUID& o) const
    {
        if (Data1 != o.Data1 || Data2 != o.Data2 || Data3 != o.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (Data4[i] != o.Data4[i]) return false;
        return true;
    }

    // Accepts the text with or without braces; nullopt when it is not a GUID.
    static constexpr std::optional<GUID> parse(std::string_view text);
    std::string toString() const;
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

namespace com::detail {
constexpr int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Does no bounds check; parse has already fixed the text at 36 characters, so every position it
// passes is in range.
constexpr bool readHex(std::string_view s, size_t pos, size_t digits, uint64_t& out)
{
    out = 0;
    for (size_t i = 0; i < digits; ++i) {
        int v = hexValue(s[pos + i]);
        if (v < 0) return false;
        out = out * 16 + uint64_t(v);
    }
    return true;
}
}  // namespace com::detail

constexpr std::optional<GUID> GUID::parse(std::string_view text)
{
    // Braces are removed only when both are present and the length is exactly 38, so text with a
    // single brace fails the length check below.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    GUID g;
    uint64_t v = 0;
    if (!com::detail::readHex(text, 0, 8, v)) return std::nullopt;
    g.Data1 = uint32_t(v);
    if (!com::detail::readHex(text, 9, 4, v)) return std::nullopt;
    g.Data2 = uint16_t(v);
    if (!com::detail::readHex(text, 14, 4, v)) return std::nullopt;
    g.Data3 = uint16_t(v);
    // The first two bytes sit between the third and fourth hyphens, at 19 and 21; the other six
    // follow the hyphen at 23, starting at 24.
    const size_t pos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!com::detail::readHex(text, pos[i], 2, v)) return std::nullopt;
        g.Data4[i] = uint8_t(v);
    }
    return g;
}

// "{...}"_guid: a compile-time identifier; a malformed literal does not compile.
consteval GUID operator""_guid(const char* text, size_t size)
{
    auto g = GUID::parse(std::string_view(text, size));
    // A throw during consteval evaluation is not a constant expression, which is what turns a
    // malformed literal into a compile error.
    if (!g) throw "malformed GUID literal";
    return *g;
}

constexpr GUID GUID_NULL{};
constexpr GUID IID_NULL{};

template <>
struct std::hash<GUID> {
    size_t operator()(const GUID& g) const noexcept
    {
        // The first word packs Data1, Data2 and Data3 (32 + 16 + 16 bits), and the second packs
        // the eight Data4 bytes; multiplying by a large odd constant spreads b's bits before the
        // two are combined.
        uint64_t a = (uint64_t(g.Data1) << 32) | (uint64_t(g.Data2) << 16) | g.Data3;
        uint64_t b = 0;
        for (int i = 0; i < 8; ++i) b = (b << 8) | g.Data4[i];
        return std::hash<uint64_t>()(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};
