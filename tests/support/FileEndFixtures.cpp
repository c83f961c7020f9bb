/*
 * Makes altered copies of media files' bytes for tests: trailing text or zeros, a box head
 * followed by filler, FLV tag sizes dropped or a tag appended, Matroska sizes made unknown, a file
 * cut inside its last cluster, cues removed, the stated duration rewritten, MP4 cut to its last
 * fragments, and an Ogg Skeleton put in front. The Matroska functions walk top-level elements with
 * ebmlHead, and the Ogg ones split pages with oggPages. Several of them rewrite fields in place at
 * the same width, so later offsets stay valid.
 */
#include "tests/support/FileEndFixtures.h"

#include "tests/support/ByteFields.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

void putBigEndian(std::string& out, uint64_t value, int count)
{
    // Writes the low `count` bytes of value, most significant first: 0x0102 with count 2 gives 01
    // 02.
    for (int i = count - 1; i >= 0; --i) out += char(value >> (8 * i));
}

void putLittleEndian(std::string& out, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i) out += char(value >> (8 * i));
}

// An element's id, where its size starts and how long that is, and where its body starts.
struct EbmlHead {
    uint64_t id = 0;
    // Where the size field starts; together with sizeLength, it lets the size be rewritten in
    // place.
    size_t sizeAt = 0;
    int sizeLength = 0;
    uint64_t size = 0;
    size_t body = 0;
};

EbmlHead ebmlHead(const std::string& bytes, size_t at)
{
    EbmlHead head;
    int idLength = 0;
    // The id keeps its marker bits so it can be compared with constants such as kCluster, while
    // the size drops them to give a byte count.
    head.id = ebmlNumber(bytes, at, true, idLength);
    head.sizeAt = at + size_t(idLength);
    head.size = ebmlNumber(bytes, head.sizeAt, false, head.sizeLength);
    head.body = head.sizeAt + size_t(head.sizeLength);
    return head;
}

uint32_t oggCrc(const std::string& page)
{
    // A bitwise CRC, most significant bit first, starting from zero with no final inversion; the
    // page is summed while its checksum field still holds zeros.
    uint32_t crc = 0;
    for (char c : page) {
        crc ^= uint32_t(uint8_t(c)) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// One Ogg page holding one packet of fewer than 255 bytes.
std::string oggPage(uint8_t flags, uint32_t serial, uint32_t sequence, const std::string& packet)
{
    std::string page = "OggS";
    page += char(0);
    page += char(flags);
    putLittleEndian(page, 0, 8);  // granule position
    putLittleEndian(page, serial, 4);
    putLittleEndian(page, sequence, 4);
    putLittleEndian(page, 0, 4);  // the checksum, set below
    // There is one segment, whose lacing value is the packet's length, which is why the packet
    // must stay under 255 bytes.
    page += char(1);
    page += char(packet.size());
    page += packet;
    const uint32_t crc = oggCrc(page);
    // The checksum goes little-endian into bytes 22 to 25, the field written as zeros above.
    for (int i = 0; i < 4; ++i) page[22 + size_t(i)] = char(crc >> (8 * i));
    return page;
}

struct OggPage {
    size_t at = 0;
    size_t length = 0;
    uint8_t flags = 0;
    uint32_t serial = 0;
    size_t body = 0;
};

std::vector<OggPage> oggPages(const std::string& bytes)
{
    std::vector<OggPage> pages;
    for (size_t at = 0; at < bytes.size();) {
        // Each page must start with OggS. Its header is 27 bytes plus one lacing byte per segment,
        // and its body length is the sum of those lacing bytes.
        if (bytes.compare(at, 4, "OggS") != 0) throw std::runtime_error("not an Ogg page");
        OggPage page;
        page.at = at;
        page.flags = uint8_t(bytes.at(at + 5));
        for (int i = 3; i >= 0; --i) page.serial = page.serial << 8 | uint8_t(bytes.at(at + 14 + size_t(i)));
        const auto segments = uint8_t(bytes.at(at + 26));
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += uint8_t(bytes.at(at + 27 + i));
        page.body = at + 27 + segments;
        page.length = 27 + segments + body;
        pages.push_back(page);
        at += page.length;
    }
    return pages;
}

// The Skeleton's bone for the stream whose first page is `page`: its granule rate, header
// count and key frame shift, and its content type.
std::string skeletonBone(const std::string& bytes, const OggPage& page)
{
    uint64_t rateNumerator = 0, rateDenominator = 1;
    uint8_t shift = 0;
    std::string type;
    if (bytes.compare(page.body, 7, "\x80theora") == 0) {
        rateNumerator = bigEndian(bytes, page.body + 22, 4);
        rateDenominator = bigEndian(bytes, page.body + 26, 4);
        // The shift's five bits straddle two bytes: the low two bits of byte 40, then the top
        // three of byte 41, so 0x01 and 0x80 give 12.
        shift = uint8_t((uint8_t(bytes.at(page.body + 40)) & 0x03) << 3 | uint8_t(bytes.at(page.body + 41)) >> 5);
        type = "video/theora";
    } else if (bytes.compare(page.body, 7, "\x01vorbis") == 0) {
        // The Vorbis rate is read little-endian at offset 12, and its denominator stays 1.
        for (int i = 3; i >= 0; --i) rateNumerator = rateNumerator << 8 | uint8_t(bytes.at(page.body + 12 + size_t(i)));
        type = "audio/vorbis";
    } else {
        throw std::runtime_error("a stream the Skeleton is not made for");
    }
    std::string bone("fisbone\0", 8);
    putLittleEndian(bone, 44, 4);  // from here to the message headers
    putLittleEndian(bone, page.serial, 4);
    putLittleEndian(bone, 3, 4);  // header packets
    putLittleEndian(bone, rateNumerator, 8);
    putLittleEndian(bone, rateDenominator, 8);
    putLittleEndian(bone, 0, 8);  // base granule
    putLittleEndian(bone, 2, 4);  // preroll
    bone += char(shift);
    bone += std::string(3, '\0');
    return bone + "Content-Type: " + type + "\r\n";
}

}  // namespace

std::string withNote(std::string bytes)
{
    // Appends six identical CRLF-ended text lines after the media.
    for (int line = 0; line < 6; ++line)
        bytes += "Downloaded by a download manager from http://example.com/clips/clip.bin, resumed 2 times\r\n";
    return bytes;
}

std::string withZeros(std::string bytes) { return bytes + std::string(4096, '\0'); }

std::string withBoxHead(std::string bytes, uint32_t size, const char* type)
{
    putBigEndian(bytes, size, 4);
    bytes.append(type, 4);
    // 600 filler bytes follow, each i*7+1 taken modulo 256, whatever size the head states.
    for (int i = 0; i < 600; ++i) bytes += char(i * 7 + 1);
    return bytes;
}

std::string flvWithoutLastTagSize(std::string bytes)
{
    // Drops the trailing four bytes that state the last tag's size.
    bytes.resize(bytes.size() - 4);
    return bytes;
}

std::string flvWithScriptTagAfter(std::string bytes)
{
    // The last tag's time, from the tag its size leads back to.
    const size_t last = bytes.size() - 4 - bigEndian(bytes, bytes.size() - 4, 4);
    const std::string time = bytes.substr(last + 4, 4);
    std::string data = "\x02";
    putBigEndian(data, 10, 2);
    data += "onMetaData";
    data += "\x08";
    putBigEndian(data, 1, 4);
    putBigEndian(data, 8, 2);
    data += "duration";
    data += '\0';
    // A tag's time is three bytes followed by one extended byte holding the top eight bits: 00 0B
    // B8 00 gives 3000 ms, stored here as 3.0 s.
    double seconds = double(bigEndian(time, 0, 3) | uint64_t(uint8_t(time[3])) << 24) / 1000.0;
    uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    putBigEndian(data, bits, 8);
    data += std::string("\0\0\x09", 3);
    // The new tag has type 18, the data's size in 3 bytes, the last tag's time and a zero stream
    // id.
    std::string tag(1, char(18));
    putBigEndian(tag, data.size(), 3);
    tag += time;
    tag += std::string(3, '\0');  // stream id
    tag += data;
    bytes += tag;
    // The new tag's size follows it, as each earlier tag's size follows that tag.
    putBigEndian(bytes, tag.size(), 4);
    return bytes;
}

namespace {

void makeSizeUnknown(std::string& bytes, const EbmlHead& element)
{
    // Sets every value bit of the size field while keeping its length: a 1-byte size becomes FF,
    // and an 8-byte one becomes 01 followed by seven FF.
    bytes[element.sizeAt] = char(0xFF >> (element.sizeLength - 1));
    for (int i = 1; i < element.sizeLength; ++i) bytes[element.sizeAt + size_t(i)] = char(0xFF);
}

std::string withOpenElements(std::string bytes, bool segmentToo)
{
    constexpr uint64_t kCluster = 0x1F43B675;
    const EbmlHead header = ebmlHead(bytes, 0);
    const EbmlHead segment = ebmlHead(bytes, header.body + size_t(header.size));
    // Walks the segment's top-level elements by their stated sizes; each head is read before its
    // size is overwritten, so the walk still steps by the old size.
    for (size_t at = segment.body; at < bytes.size();) {
        const EbmlHead element = ebmlHead(bytes, at);
        if (element.id == kCluster) makeSizeUnknown(bytes, element);
        at = element.body + size_t(element.size);
    }
    if (segmentToo) makeSizeUnknown(bytes, segment);
    return bytes;
}

}  // namespace

std::string matroskaCrashedInLastCluster(std::string bytes, bool onABlock)
{
    constexpr uint64_t kCluster = 0x1F43B675;
    const EbmlHead header = ebmlHead(bytes, 0);
    const EbmlHead segment = ebmlHead(bytes, header.body + size_t(header.size));
    EbmlHead last;
    for (size_t at = segment.body; at < bytes.size();) {
        const EbmlHead element = ebmlHead(bytes, at);
        if (element.id == kCluster) last = element;
        at = element.body + size_t(element.size);
    }
    // Cuts halfway into the last cluster's body: a body at 1000 with size 400 gives 1200.
    size_t cut = last.body + size_t(last.size) / 2;
    if (onABlock) {
        size_t at = last.body;
        // Steps over children that end at or before the cut, so the cut moves back to the start of
        // the first child that crosses it: with children ending at 1100 and 1250, it becomes 1100.
        for (EbmlHead child = ebmlHead(bytes, at); child.body + child.size <= cut; child = ebmlHead(bytes, at))
            at = child.body + size_t(child.size);
        cut = at;
    }
    // The segment's stated size would reach past the shortened file, so it is made unknown.
    makeSizeUnknown(bytes, segment);
    bytes.resize(cut);
    return bytes;
}

namespace {

// The element whose head is at `at` as an EBML Void of the same length, its body zeros.
void makeVoid(std::string& bytes, size_t at)
{
    const EbmlHead element = ebmlHead(bytes, at);
    const size_t length = element.body + size_t(element.size) - at;
    // A Void head takes nine bytes: its one-byte id, then the size marker byte and seven size
    // bytes.
    if (length < 9) throw std::runtime_error("an element too short to make a Void of");
    std::string padding(1, char(0xEC));
    padding += char(0x01);  // an 8-byte size
    putBigEndian(padding, length - 9, 7);
    // The element's total length is kept, so later offsets stay valid: 20 bytes give a stated size
    // of 11 and 11 zero bytes.
    padding.resize(length, '\0');
    bytes.replace(at, length, padding);
}

}  // namespace

std::string matroskaWithoutCues(std::string bytes, bool asVoid)
{
    constexpr uint64_t kCues = 0x1C53BB6B, kSeekHead = 0x114D9B74, kSeek = 0x4DBB, kSeekId = 0x53AB;
    const EbmlHead header = ebmlHead(bytes, 0);
    const EbmlHead segment = ebmlHead(bytes, header.body + size_t(header.size));
    const size_t segmentEnd = segment.body + size_t(segment.size);
    // The segment must end exactly at the file's end, which the truncation below relies on.
    if (segmentEnd != bytes.size()) throw std::runtime_error("bytes after the segment");
    std::vector<size_t> seeks;  // the seek head's entries that name the cues
    size_t cues = 0, afterCues = 0;
    for (size_t at = segment.body; at < segmentEnd;) {
        const EbmlHead element = ebmlHead(bytes, at);
        if (element.id == kCues) cues = at;
        if (element.id == kCues) afterCues = element.body + size_t(element.size);
        // Inside a seek head, each Seek whose SeekID names the cues is remembered so that its
        // entry can be voided.
        for (size_t child = element.body; element.id == kSeekHead && child < element.body + element.size;) {
            const EbmlHead seek = ebmlHead(bytes, child);
            const EbmlHead id = ebmlHead(bytes, seek.body);
            if (seek.id == kSeek && id.id == kSeekId && bigEndian(bytes, id.body, int(id.size)) == kCues)
                seeks.push_back(child);
            child = seek.body + size_t(seek.size);
        }
        at = element.body + size_t(element.size);
    }
    // The walk starts inside the segment, so a cues offset of 0 means none was found.
    if (cues == 0) throw std::runtime_error("no cues");
    if (asVoid) {
        // The cues become a Void of equal length, and the seek entries still point at it.
        makeVoid(bytes, cues);
        return bytes;
    }
    if (afterCues != segmentEnd) throw std::runtime_error("the cues are not the segment's last element");
    // Voiding the seek entries keeps their lengths, so cutting at the cues' offset removes only
    // the cues.
    for (size_t seek : seeks) makeVoid(bytes, seek);
    bytes.resize(cues);
    // The segment's size, in as many bytes as before.
    const uint64_t size = cues - segment.body;
    for (int i = segment.sizeLength - 1, shift = 0; i >= 0; --i, shift += 8)
        bytes[segment.sizeAt + size_t(i)] = char(size >> shift);
    // The size is written in the same number of bytes, and then the length marker bit is set in
    // the first byte: 8 bytes for size 0x1234 give 01 00 00 00 00 00 12 34.
    bytes[segment.sizeAt] = char(uint8_t(bytes[segment.sizeAt]) | (0x80 >> (segment.sizeLength - 1)));
    return bytes;
}

std::string matroskaDurationAsSpan(std::string bytes, double firstMs)
{
    constexpr uint64_t kInfo = 0x1549A966, kDuration = 0x4489;
    const EbmlHead header = ebmlHead(bytes, 0);
    const EbmlHead segment = ebmlHead(bytes, header.body + size_t(header.size));
    for (size_t at = segment.body; at < bytes.size();) {
        const EbmlHead element = ebmlHead(bytes, at);
        for (size_t child = element.body; element.id == kInfo && child < element.body + element.size;) {
            const EbmlHead field = ebmlHead(bytes, child);
            child = field.body + size_t(field.size);
            if (field.id != kDuration) continue;
            // A float of 4 or 8 bytes, written back in as many.
            const uint64_t bits = bigEndian(bytes, field.body, int(field.size));
            std::string span;
            if (field.size == 8) {
                // The duration becomes the span from the first time stamp: 10040 with firstMs 40
                // becomes 10000.
                putBigEndian(span, std::bit_cast<uint64_t>(std::bit_cast<double>(bits) - firstMs), 8);
            } else {
                const float ms = std::bit_cast<float>(uint32_t(bits)) - float(firstMs);
                putBigEndian(span, std::bit_cast<uint32_t>(ms), 4);
            }
            bytes.replace(field.body, span.size(), span);
            return bytes;
        }
        at = element.body + size_t(element.size);
    }
    throw std::runtime_error("no stated duration");
}

std::filesystem::path spanStatedCopy(const std::filesystem::path& matroska)
{
    // start_time comes in seconds and is scaled by 1000 into firstMs.
    const double firstMs = probeNumber(matroska.string(), "", "start_time") * 1000.0;
    return writeOnce(testMediaDir() / ("span-stated-" + matroska.filename().string()),
                     matroskaDurationAsSpan(readFile(matroska), firstMs));
}

std::string mp4OfLastFragments(const std::string& bytes, int count)
{
    struct Box {
        std::string type;
        size_t at = 0;
        size_t size = 0;
    };
    std::vector<Box> boxes;
    for (size_t at = 0; at + 8 <= bytes.size();) {
        size_t size = bigEndian(bytes, at, 4);
        // A size of 1 means the real size is the 64-bit field after the type, and any size under
        // 8, 0 included, stops with an error.
        if (size == 1) size = bigEndian(bytes, at + 8, 8);
        if (size < 8) throw std::runtime_error("not an MP4 box");
        boxes.push_back({bytes.substr(at + 4, 4), at, size});
        at += size;
    }
    std::string head, fragments;
    int kept = 0;
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        const std::string whole = bytes.substr(box->at, box->size);
        // Walking backwards and prepending keeps ftyp and moov in file order.
        if (box->type == "ftyp" || box->type == "moov") head = whole + head;
        // Each fragment is its moof and the mdat after it.
        if (box->type == "moof" && kept < count && box != boxes.rbegin() && (box - 1)->type == "mdat") {
            fragments = whole + bytes.substr((box - 1)->at, (box - 1)->size) + fragments;
            ++kept;
        }
    }
    // ftyp moov moof mdat moof mdat moof mdat with count 2 gives ftyp moov and the last two
    // moof-mdat pairs; any other box is dropped.
    return head + fragments;
}

std::string matroskaWithOpenClusters(std::string bytes) { return withOpenElements(std::move(bytes), false); }

std::string matroskaOfUnknownSizes(std::string bytes) { return withOpenElements(std::move(bytes), true); }

std::string oggWithSkeleton(const std::string& bytes)
{
    constexpr uint32_t kSerial = 0x5E1E7057;
    const std::vector<OggPage> pages = oggPages(bytes);
    size_t firstPages = 0;
    while (firstPages < pages.size() && (pages[firstPages].flags & 0x02)) ++firstPages;
    std::string head("fishead\0", 8);
    putLittleEndian(head, 3, 2);  // version 3.0
    putLittleEndian(head, 0, 2);
    for (uint64_t field : {0, 1000, 0, 1000}) putLittleEndian(head, field, 8);  // presentation and base time
    head += std::string(20, '\0');
    uint32_t sequence = 0;
    // The output holds the Skeleton's head page, the streams' first pages, one bone page per
    // stream, a closing Skeleton page with an empty packet, and then the rest of the input
    // unchanged.
    std::string out = oggPage(0x02, kSerial, sequence++, head);
    for (size_t i = 0; i < firstPages; ++i) out += bytes.substr(pages[i].at, pages[i].length);
    for (size_t i = 0; i < firstPages; ++i) out += oggPage(0, kSerial, sequence++, skeletonBone(bytes, pages[i]));
    out += oggPage(0x04, kSerial, sequence, {});
    return out + bytes.substr(firstPages < pages.size() ? pages[firstPages].at : bytes.size());
}

}  // namespace testsupport
