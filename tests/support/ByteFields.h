#pragma once

// Numbers as container formats store them, read from a file's bytes: the byte surgery of the
// file fixtures shares them.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace testsupport {

inline uint64_t bigEndian(const std::string& bytes, size_t at, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | uint8_t(bytes.at(at + size_t(i)));
    return value;
}

// An EBML variable-length number at `at`: an element's id (`keepMarker`) or size. `length` is
// its length in bytes; `allOnes` tells a size left unknown.
inline uint64_t ebmlNumber(const std::string& bytes, size_t at, bool keepMarker, int& length, bool& allOnes)
{
    const auto first = uint8_t(bytes.at(at));
    if (first == 0) throw std::runtime_error("not an EBML number");
    length = 1;
    while (!(first & (0x80 >> (length - 1)))) ++length;
    uint64_t value = keepMarker ? first : first & (0xFF >> length);
    allOnes = value == uint64_t(0xFF >> length);
    for (int i = 1; i < length; ++i) {
        const auto byte = uint8_t(bytes.at(at + size_t(i)));
        allOnes = allOnes && byte == 0xFF;
        value = value << 8 | byte;
    }
    return value;
}

inline uint64_t ebmlNumber(const std::string& bytes, size_t at, bool keepMarker, int& length)
{
    bool allOnes = false;
    return ebmlNumber(bytes, at, keepMarker, length, allOnes);
}

}  // namespace testsupport
