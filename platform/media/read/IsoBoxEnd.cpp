#include "platform/media/read/ContainerEnds.h"

#include <cstring>
#include <string_view>

namespace qorvel::media {

namespace {

// The boxes an MP4, QuickTime or 3GP file can start with.
bool isFirstBox(const uint8_t* type)
{
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    for (std::string_view first : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "styp"})
        if (name == first) return true;
    return false;
}

}  // namespace

// An MP4 is a row of top-level boxes, each sized in its head; a cut file ends inside the last
// one (the media data of a file with its index at the front, the index of one without it, a
// fragment of a fragmented one). A box whose size is 0 runs to the file's end.
FileEnd isoBoxEnd(FileBytes& file)
{
    uint8_t head[16];
    if (!file.readAt(0, head, 8) || !isFirstBox(head + 4)) return {};
    constexpr int kMaxBoxes = 1 << 16;
    FileEnd end;
    uint64_t offset = 0;
    for (int boxes = 0; boxes < kMaxBoxes; ++boxes) {
        if (offset == file.size()) {
            end.kind = FileEnd::Kind::Clean;
            return end;
        }
        if (!file.readAt(offset, head, 8)) return {};  // fewer bytes than a box head: left to the demuxer
        uint64_t size = bigEndian(head, 4);
        if (size == 1) {
            if (!file.readAt(offset + 8, head + 8, 8)) return {};
            size = bigEndian(head + 8, 8);
        } else if (size == 0) {
            end.kind = FileEnd::Kind::Clean;
            return end;
        }
        if (size < 8) return {};  // damaged: the demuxer judges what it can read
        if (size > file.size() - offset) {
            end.kind = FileEnd::Kind::Cut;
            return end;
        }
        offset += size;
    }
    return {};
}

}  // namespace qorvel::media
