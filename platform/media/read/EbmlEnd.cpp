#include "platform/media/read/ContainerEnds.h"

namespace qorvel::media {

namespace {

constexpr uint64_t kEbmlHeader = 0x1A45DFA3;
constexpr uint64_t kSegment = 0x18538067;

// The elements a segment holds at its top level.
bool isSegmentChild(uint64_t id)
{
    for (uint64_t child : {0x114D9B74u, 0x1549A966u, 0x1654AE6Bu, 0x1F43B675u, 0x1C53BB6Bu, 0x1941A469u, 0x1043A770u,
                           0x1254C367u, 0xECu, 0xBFu})
        if (id == child) return true;
    return false;
}

// An element's head: its id and the size of its body, both variable-length numbers.
struct Element {
    uint64_t id = 0;
    uint64_t size = 0;
    bool sizeUnknown = false;  // all value bits set: a writer that streamed it
    uint64_t body = 0;         // offset of the body
};

// A variable-length number at `offset`: its length is told by the first byte's leading zeros.
bool readNumber(FileBytes& file, uint64_t offset, bool keepMarker, uint64_t& value, int& length, bool& allOnes)
{
    uint8_t bytes[8];
    if (!file.readAt(offset, bytes, 1) || bytes[0] == 0) return false;
    length = 1;
    while (!(bytes[0] & (0x80 >> (length - 1)))) ++length;
    if (length > 1 && !file.readAt(offset + 1, bytes + 1, size_t(length - 1))) return false;
    value = keepMarker ? bytes[0] : bytes[0] & (0xFF >> length);
    allOnes = (bytes[0] & (0xFF >> length)) == (0xFF >> length);
    for (int i = 1; i < length; ++i) {
        value = value << 8 | bytes[i];
        allOnes = allOnes && bytes[i] == 0xFF;
    }
    return true;
}

bool readElement(FileBytes& file, uint64_t offset, Element& out)
{
    int idLength = 0, sizeLength = 0;
    bool ignored = false;
    if (!readNumber(file, offset, true, out.id, idLength, ignored) || idLength > 4) return false;
    if (!readNumber(file, offset + uint64_t(idLength), false, out.size, sizeLength, out.sizeUnknown)) return false;
    out.body = offset + uint64_t(idLength + sizeLength);
    return true;
}

}  // namespace

// A Matroska file is its EBML header and a segment sized in its head; a cut file ends inside
// the segment. A segment written live has no size: then its elements (clusters above all)
// tell, each sized unless it too was written live. Bytes after the last whole element that
// name no element of a segment are no element: a note or padding left after the file.
FileEnd ebmlEnd(FileBytes& file)
{
    Element header, segment;
    if (!readElement(file, 0, header) || header.id != kEbmlHeader || header.sizeUnknown) return {};
    if (!readElement(file, header.body + header.size, segment) || segment.id != kSegment) return {};
    FileEnd end;
    auto judge = [&](const Element& element) {
        const bool inside = element.body <= file.size() && element.size <= file.size() - element.body;
        end.kind = inside ? FileEnd::Kind::Clean : FileEnd::Kind::Cut;
        return end;
    };
    if (!segment.sizeUnknown) return judge(segment);
    constexpr int kMaxElements = 1 << 16;
    constexpr uint64_t kLongestHead = 12;  // an id of 4 bytes and a size of 8
    uint64_t offset = segment.body;
    for (int elements = 0; elements < kMaxElements && offset < file.size(); ++elements) {
        Element element;
        const bool whole = readElement(file, offset, element);
        // A head cut short is left to the demuxer; bytes that start no element of a segment
        // follow the file's end.
        if (!whole && file.size() - offset < kLongestHead) return {};
        if (!whole || !isSegmentChild(element.id)) break;
        if (element.sizeUnknown) return {};
        if (judge(element).kind == FileEnd::Kind::Cut) return end;
        offset = element.body + element.size;
        if (elements + 1 == kMaxElements && offset < file.size()) return {};
    }
    end.kind = FileEnd::Kind::Clean;
    return end;
}

}  // namespace qorvel::media
