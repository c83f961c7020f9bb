/*
 * Unbuffered positioned reads of one file whose size is taken once, at opening; the two helpers
 * build integers from bytes in either order.
 */
#include "platform/media/read/FileBytes.h"

#include <algorithm>

namespace qorvel::media {

FileBytes::FileBytes(const std::string& path)
{
    in_.rdbuf()->pubsetbuf(nullptr, 0);
    in_.open(path, std::ios::binary);
    if (!in_) return;
    in_.seekg(0, std::ios::end);
    const std::streamoff end = in_.tellg();
    open_ = end >= 0;
    size_ = uint64_t(std::max<std::streamoff>(end, 0));
}

bool FileBytes::readAt(uint64_t offset, uint8_t* out, size_t count)
{
    // Written as a subtraction, so offset plus count cannot overflow.
    if (!open_ || offset > size_ || count > size_ - offset) return false;
    // Clears the end-of-file or failure state that an earlier short read leaves, which would make
    // later seeks fail.
    in_.clear();
    in_.seekg(std::streamoff(offset));
    return in_.read(reinterpret_cast<char*>(out), std::streamsize(count)) && size_t(in_.gcount()) == count;
}

uint64_t littleEndian(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

uint64_t bigEndian(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

}  // namespace qorvel::media
