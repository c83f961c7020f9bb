#include "platform/media/read/ContainerEnds.h"

namespace qorvel::media {

namespace {

constexpr uint64_t kEbmlHeader = 0x1A45DFA3;
constexpr uint64_t kSegment = 0x18538067;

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
// tell, each sized unless it too was written live.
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
    uint64_t offset = segment.body;
    for (int elements = 0; elements < kMaxElements && offset < file.size(); ++elements) {
        Element element;
        if (!readElement(file, offset, element)) return {};
        if (element.sizeUnknown) return {};
        if (judge(element).kind == FileEnd::Kind::Cut) return end;
        offset = element.body + element.size;
    }
    if (offset != file.size()) return {};
    end.kind = FileEnd::Kind::Clean;
    return end;
}

}  // namespace qorvel::media
