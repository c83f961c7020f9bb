#include "platform/media/read/ContainerEnds.h"

#include <cstring>

namespace qorvel::media {

// An AVI is a row of RIFF chunks ("AVI " and, past a gigabyte, "AVIX"), each sized in its
// head. A writer that never finished leaves the size 0: nothing can be told then.
FileEnd riffEnd(FileBytes& file)
{
    uint8_t head[12];
    if (!file.readAt(0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "AVI ", 4) != 0)
        return {};
    constexpr int kMaxChunks = 4096;
    FileEnd end;
    uint64_t offset = 0;
    for (int chunks = 0; chunks < kMaxChunks && offset < file.size(); ++chunks) {
        // Bytes after the last RIFF chunk that are no chunk of their own are a writer's padding.
        if (!file.readAt(offset, head, 8) || std::memcmp(head, "RIFF", 4) != 0) break;
        const uint64_t size = littleEndian(head + 4, 4);
        if (size == 0) return {};
        if (size > file.size() - offset - 8) {
            end.kind = FileEnd::Kind::Cut;
            return end;
        }
        offset += 8 + size + (size & 1);
    }
    end.kind = offset > 0 ? FileEnd::Kind::Clean : FileEnd::Kind::Unknown;
    return end;
}

}  // namespace qorvel::media
