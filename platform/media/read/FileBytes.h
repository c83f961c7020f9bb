#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace qorvel::media {

// Small positioned reads of a file's own structures, for the checks the demuxers do not make.
// Unbuffered: each read takes only the bytes asked for, so walking a large file's headers
// never reads its data.
class FileBytes {
public:
    explicit FileBytes(const std::string& path);

    bool isOpen() const { return open_; }
    uint64_t size() const { return size_; }
    // Exactly `count` bytes at `offset`, or false.
    bool readAt(uint64_t offset, uint8_t* out, size_t count);

private:
    std::ifstream in_;
    bool open_ = false;
    uint64_t size_ = 0;
};

uint64_t littleEndian(const uint8_t* p, int bytes);
uint64_t bigEndian(const uint8_t* p, int bytes);

}  // namespace qorvel::media
