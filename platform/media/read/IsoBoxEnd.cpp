#include "platform/media/read/ContainerEnds.h"

#include <cstring>
#include <string_view>

namespace qorvel::media {

namespace {

std::string_view typeOf(const uint8_t* head) { return {reinterpret_cast<const char*>(head + 4), 4}; }

// The boxes an MP4, QuickTime or 3GP file can start with.
bool isFirstBox(std::string_view type)
{
    for (std::string_view first : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "styp"})
        if (type == first) return true;
    return false;
}

// The boxes that stand at the top level of such a file: the first ones, fragments and their
// indexes, and what writers add beside the movie.
bool isTopLevelBox(std::string_view type)
{
    if (isFirstBox(type)) return true;
    for (std::string_view top : {"moof", "mfra", "sidx", "ssix", "prft", "emsg", "meta", "uuid", "udta", "pdin"})
        if (type == top) return true;
    return false;
}

}  // namespace

// An MP4 is a row of top-level boxes, each sized in its head; a cut file ends inside the last
// one (the media data of a file with its index at the front, the index of one without it, a
// fragment of a fragmented one). A box whose size is 0 runs to the file's end. Bytes after the
// last whole box whose head names no top-level box and whose size runs past the end are no box:
// a note or padding left after the file, not a box cut short.
FileEnd isoBoxEnd(FileBytes& file)
{
    uint8_t head[16];
    if (!file.readAt(0, head, 8) || !isFirstBox(typeOf(head))) return {};
    constexpr int kMaxBoxes = 1 << 16;
    FileEnd end;
    end.kind = FileEnd::Kind::Clean;
    uint64_t offset = 0;
    for (int boxes = 0; boxes < kMaxBoxes; ++boxes) {
        if (offset == file.size()) return end;
        if (!file.readAt(offset, head, 8)) return {};  // fewer bytes than a box head: left to the demuxer
        const bool known = isTopLevelBox(typeOf(head));
        uint64_t size = bigEndian(head, 4);
        if (size == 1) {
            if (!file.readAt(offset + 8, head + 8, 8)) return known ? FileEnd{} : end;
            size = bigEndian(head + 8, 8);
        } else if (size == 0) {
            return end;
        }
        if (size < 8) return known ? FileEnd{} : end;  // damaged: the demuxer judges what it can read
        if (size > file.size() - offset) {
            if (known) end.kind = FileEnd::Kind::Cut;
            return end;
        }
        offset += size;
    }
    return {};
}

}  // namespace qorvel::media
