#include "platform/media/read/ContainerEnds.h"
#include "platform/media/read/EbmlElements.h"
#include "platform/media/read/MatroskaIndexedEnd.h"
#include "platform/media/read/MatroskaLastBlocks.h"

namespace qorvel::media {

// A Matroska file is its EBML header and a segment sized in its head; a cut file ends inside
// the segment, and a whole one names its last clusters in its index. A segment written live has
// no size: then its elements tell, its head's up to the first cluster, and its last clusters
// (each sized unless it too was written live) where it ends, which such a file states nowhere
// else. Bytes after the last whole element that name no element of a segment are no element: a
// note or padding left after the file.
FileEnd ebmlEnd(FileBytes& file)
{
    EbmlElement header, segment;
    if (!readEbmlElement(file, 0, header) || header.id != ebml::kHeader || header.sizeUnknown) return {};
    if (!readEbmlElement(file, header.body + header.size, segment) || segment.id != ebml::kSegment) return {};
    FileEnd end;
    auto judge = [&](const EbmlElement& element) {
        const bool inside = element.body <= file.size() && element.size <= file.size() - element.body;
        end.kind = inside ? FileEnd::Kind::Clean : FileEnd::Kind::Cut;
        return end;
    };
    if (!segment.sizeUnknown) {
        if (judge(segment).kind == FileEnd::Kind::Clean) readIndexedLastBlocks(file, segment, end);
        return end;
    }
    MatroskaLastBlocks lastBlocks(file);
    bool clusters = false;
    constexpr int kMaxElements = 1 << 16;
    uint64_t offset = segment.body;
    for (int elements = 0; elements < kMaxElements && offset < file.size(); ++elements) {
        EbmlElement element;
        const bool whole = readEbmlElement(file, offset, element);
        // A head cut short is left to the demuxer; bytes that start no element of a segment
        // follow the file's end.
        if (!whole && file.size() - offset < ebml::kLongestHead) return {};
        if (!whole || !isSegmentChild(element.id)) break;
        if (element.id == ebml::kCluster && !clusters) {
            clusters = true;
            // Where the last clusters are not found, the walk goes on through every cluster.
            if (const FileEnd found = lastBlocks.fromClusters(offset); found.kind != FileEnd::Kind::Unknown)
                return found;
        }
        if (element.sizeUnknown) return {};
        // A cluster cut where its last ones were not found is left to the demuxer too: the
        // segment states no length it could be short of.
        if (judge(element).kind == FileEnd::Kind::Cut) return element.id == ebml::kCluster ? FileEnd{} : end;
        lastBlocks.readHead(element);
        offset = element.body + element.size;
        if (elements + 1 == kMaxElements && offset < file.size()) return {};
    }
    end.kind = FileEnd::Kind::Clean;
    return end;
}

}  // namespace qorvel::media
