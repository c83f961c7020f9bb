#include "platform/media/read/AsfObjects.h"
#include "platform/media/read/ContainerEnds.h"

#include <algorithm>
#include <cstring>

namespace qorvel::media {

namespace {

// What the file properties object says of the data: packets written, the fixed packet size
// (0 when packets vary), and whether the writer was broadcasting, when neither is final.
struct FileProperties {
    bool found = false;
    bool broadcast = false;
    uint64_t packets = 0;
    uint64_t packetSize = 0;
};

asf::Guid guidAt(const uint8_t* p)
{
    asf::Guid id;
    std::memcpy(id.data(), p, id.size());
    return id;
}

FileProperties filePropertiesOf(FileBytes& file, uint64_t headerSize)
{
    // The header's objects follow its 30-byte head; the file properties sit among the first.
    constexpr int kMaxObjects = 64;
    FileProperties out;
    uint64_t offset = 30;
    for (int objects = 0; objects < kMaxObjects && offset + asf::kObjectHead <= headerSize; ++objects) {
        uint8_t head[104];
        if (!file.readAt(offset, head, asf::kObjectHead)) return out;
        const uint64_t size = littleEndian(head + 16, 8);
        if (size < asf::kObjectHead || size > headerSize - offset) return out;
        if (guidAt(head) == asf::kFilePropertiesObject && size >= sizeof head &&
            file.readAt(offset, head, sizeof head)) {
            out.found = true;
            out.packets = littleEndian(head + 56, 8);
            out.broadcast = littleEndian(head + 88, 4) & 1;
            const uint64_t smallest = littleEndian(head + 92, 4), largest = littleEndian(head + 96, 4);
            out.packetSize = smallest == largest ? smallest : 0;
            return out;
        }
        offset += size;
    }
    return out;
}

// Whether the first `count` bytes of an object's head start the id of an object that stands at
// the top level of an ASF file: its header, its data or one of its indexes.
bool startsTopLevelObject(const uint8_t* head, size_t count)
{
    for (const asf::Guid& top : {asf::kHeaderObject, asf::kDataObject, asf::kSimpleIndexObject, asf::kIndexObject,
                                 asf::kMediaObjectIndexObject, asf::kTimecodeIndexObject})
        if (std::memcmp(head, top.data(), std::min(count, top.size())) == 0) return true;
    return false;
}

}  // namespace

// An ASF file is its header, its data object and its indexes, each sized in its head. A cut
// file ends inside one of them, or holds fewer data packets than the header counts. Bytes after
// the last whole object that start with no object's id and do not form an object of their own
// are no object: a note or padding left after the file.
FileEnd asfEnd(FileBytes& file)
{
    uint8_t head[50];
    if (!file.readAt(0, head, 30) || guidAt(head) != asf::kHeaderObject) return {};
    const uint64_t headerSize = littleEndian(head + 16, 8);
    const FileProperties properties = filePropertiesOf(file, std::min(headerSize, file.size()));
    // A broadcast's sizes and counts are not final.
    if (!properties.found || properties.broadcast) return {};
    FileEnd end;
    end.kind = FileEnd::Kind::Cut;
    constexpr int kMaxObjects = 64;
    uint64_t offset = 0;
    bool dataSeen = false;
    for (int objects = 0; objects < kMaxObjects && offset < file.size(); ++objects) {
        const uint64_t left = file.size() - offset;
        const auto got = size_t(std::min<uint64_t>(left, asf::kObjectHead));
        if (!file.readAt(offset, head, got)) return end;
        const uint64_t size = got == asf::kObjectHead ? littleEndian(head + 16, 8) : 0;
        const bool fits = size >= asf::kObjectHead && size <= left;
        if (!fits && dataSeen && !startsTopLevelObject(head, got)) break;
        if (got == asf::kObjectHead && size < asf::kObjectHead) return {};
        if (!fits) return end;
        if (guidAt(head) == asf::kDataObject) {
            if (size < sizeof head || !file.readAt(offset, head, sizeof head)) return end;
            const uint64_t packets = littleEndian(head + 40, 8);
            if (packets < properties.packets) return end;
            if (properties.packetSize > 0 && (size - sizeof head) / properties.packetSize < packets) return end;
            dataSeen = true;
        }
        offset += size;
    }
    end.kind = FileEnd::Kind::Clean;
    return end;
}

}  // namespace qorvel::media
