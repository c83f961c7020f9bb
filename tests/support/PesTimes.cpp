#include "tests/support/PesTimes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace testsupport {

namespace {

constexpr size_t kTsPacket = 188;

bool isVideo(uint8_t id) { return id >= 0xE0 && id <= 0xEF; }
bool isSound(uint8_t id) { return id >= 0xC0 && id <= 0xDF; }

const std::string kStartCode("\0\0\1", 3);

// Whether the bytes from `from` to `to` start a key picture: an MPEG-1/2 group of pictures, or an
// H.264 IDR slice (whose codes are MPEG-1/2 slices').
bool startsKeyPicture(const std::string& bytes, size_t from, size_t to, bool mpegVideo)
{
    for (size_t at = bytes.find(kStartCode, from); at != std::string::npos && at + 3 < to;
         at = bytes.find(kStartCode, at + 3)) {
        const uint8_t code = uint8_t(bytes[at + 3]);
        if (mpegVideo ? code == 0xB8 : (code & 0x9F) == 0x05) return true;
    }
    return false;
}

class Unstamper {
public:
    Unstamper(std::string& bytes, StampedPes kept)
        : bytes_(bytes), kept_(kept), mpegVideo_(bytes.find(kStartCode + "\xB3") != std::string::npos)
    {
    }

    uint8_t byte(size_t at) const { return at < bytes_.size() ? uint8_t(bytes_[at]) : uint8_t(0); }

    // The PES header at `at`, whose payload ends at `end` (or its first part, in a transport
    // packet); `key`: a transport packet marked for random access carries it.
    void pes(size_t at, size_t end, bool key)
    {
        const uint8_t id = byte(at + 3);
        if (!isVideo(id) && !isSound(id)) return;
        if (byte(at + 6) >> 6 == 2) {  // MPEG-2: the times, then stuffing, in the header's length
            const size_t payload = at + 9 + byte(at + 8);
            if (!drops(id, key || startsKeyPicture(bytes_, payload, end, mpegVideo_))) return;
            const int flags = byte(at + 7) >> 6;
            const size_t times = flags == 3 ? 10 : flags == 2 ? 5 : 0;
            bytes_[at + 7] = char(byte(at + 7) & 0x3F);
            std::fill_n(bytes_.begin() + std::ptrdiff_t(at + 9), times, '\xFF');
            return;
        }
        size_t field = at + 6;
        while (byte(field) == 0xFF) ++field;           // stuffing
        if ((byte(field) & 0xC0) == 0x40) field += 2;  // the buffer size
        const size_t times = (byte(field) >> 4) == 2 ? 5 : (byte(field) >> 4) == 3 ? 10 : 0;
        if (times == 0 || !drops(id, key || startsKeyPicture(bytes_, field + times, end, mpegVideo_))) return;
        std::fill_n(bytes_.begin() + std::ptrdiff_t(field), times - 1, '\xFF');
        bytes_[field + times - 1] = '\x0F';
    }

private:
    bool drops(uint8_t id, bool key)
    {
        if (kept_ == StampedPes::None) return true;
        if (!isVideo(id)) return false;
        if (kept_ == StampedPes::KeyPictures) return !key;
        return ++videoPes_ % 2 == 0;
    }

    std::string& bytes_;
    StampedPes kept_;
    bool mpegVideo_;  // MPEG-1/2 video, else H.264
    int videoPes_ = 0;
};

}  // namespace

void unstampPes(std::string& bytes, StampedPes kept)
{
    Unstamper unstamper(bytes, kept);
    auto byte = [&](size_t at) { return unstamper.byte(at); };
    if (byte(0) == 0x47) {  // a transport stream: PES headers start the packets that say so
        for (size_t at = 0; at + kTsPacket <= bytes.size(); at += kTsPacket) {
            const bool starts = byte(at + 1) & 0x40;
            const int control = byte(at + 3) >> 4 & 3;
            const bool adaptation = control & 2, payload = control & 1;
            const bool key = adaptation && byte(at + 4) > 0 && (byte(at + 5) & 0x40);
            const size_t from = at + 4 + (adaptation ? 1 + byte(at + 4) : 0);
            if (starts && payload && byte(from) == 0 && byte(from + 1) == 0 && byte(from + 2) == 1)
                unstamper.pes(from, at + kTsPacket, key);
        }
        return;
    }
    size_t at = 0;
    while (at + 4 <= bytes.size() && byte(at) == 0 && byte(at + 1) == 0 && byte(at + 2) == 1) {
        const uint8_t id = byte(at + 3);
        if (id == 0xB9) break;  // the program's end
        if (id == 0xBA) {       // a pack header, MPEG-2's or MPEG-1's
            at += byte(at + 4) >> 6 == 1 ? 14 + (byte(at + 13) & 7) : 12;
            continue;
        }
        const size_t end = at + 6 + (size_t(byte(at + 4)) << 8 | byte(at + 5));
        unstamper.pes(at, end, false);
        at = end;
    }
}

}  // namespace testsupport
